// The replaced global operator new behind HeapCount: malloc, plus a
// per-thread tally while a count is running.
#include "heap_counter.hpp"

#include <cstdlib>
#include <new>

namespace {

// Both variables are per thread, so allocations made by other threads never enter this thread's
// tally.
thread_local bool t_counting = false;
thread_local std::size_t t_bytes = 0;

void* allocate(std::size_t size) {
    if (t_counting) t_bytes += size;
    // malloc(0) may return null, which would look like exhaustion here, so an empty request takes
    // one byte but adds 0 to the tally.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

namespace glintvale::testing {

HeapCount::HeapCount() {
    // The tally belongs to the thread, not the object: starting a second count resets the first,
    // so keep one alive at a time.
    t_bytes = 0;
    t_counting = true;
}

HeapCount::~HeapCount() {
    t_counting = false;
}

std::size_t HeapCount::bytes() const {
    return t_bytes;
}

}  // namespace glintvale::testing

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
