// Per-type storage for the GPU resources of custom widgets.
//
// A custom widget type keeps its pipelines here, created on the first frame
// that needs them and kept for as long as the renderer lives. At most one
// value of each type is stored; values may be move-only (GPU handle owners).
// Depends on nothing but the standard library; the custom widget protocol
// (widget.hpp) hands it to every prepare and render step.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace glintvale::gpu {

class RendererStorage {
  public:
    template <typename T>
    [[nodiscard]] bool has() const {
        return values_.contains(std::type_index(typeid(T)));
    }

    // The stored value of type T, or nullptr when there is none.
    template <typename T>
    [[nodiscard]] T* get() {
        auto found = values_.find(std::type_index(typeid(T)));
        return found == values_.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    // Stores `value`, replacing (and destroying) any value of the same type.
    template <typename T>
    T& store(T value) {
        auto* owned = new T(std::move(value));
        values_.insert_or_assign(std::type_index(typeid(T)), Erased(owned, &destroy<T>));
        return *owned;
    }

    // The stored value of type T, made by `make()` when there is none yet.
    template <typename T, typename Make>
    T& get_or_create(Make&& make) {
        if (T* found = get<T>()) return *found;
        return store<T>(std::forward<Make>(make)());
    }

  private:
    using Erased = std::unique_ptr<void, void (*)(void*)>;

    template <typename T>
    static void destroy(void* value) {
        delete static_cast<T*>(value);
    }

    std::unordered_map<std::type_index, Erased> values_;
};

}  // namespace glintvale::gpu
