// Counts the bytes this thread asks the heap for through operator new while
// a HeapCount is alive. The test program that links heap_counter.cpp
// replaces the global operator new and delete for it; nothing else changes.
#pragma once

#include <cstddef>

namespace glintvale::testing {

class HeapCount {
  public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    // Bytes requested since this count started.
    [[nodiscard]] std::size_t bytes() const;
};

}  // namespace glintvale::testing
