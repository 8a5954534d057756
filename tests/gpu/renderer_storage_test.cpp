// Renderer storage: one value per type, replaced values are destroyed, values
// made on first use only, move-only values kept, everything destroyed with
// the storage.
#include "gpu/renderer_storage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace glintvale::gpu {
namespace {

// Counts how many of its instances are alive.
struct Tracked {
    // Counting is done through a pointer to the test's own integer, which must outlive every
    // instance.
    explicit Tracked(int* alive_count, int tag) : alive(alive_count), value(tag) { ++*alive; }
    Tracked(Tracked&& other) noexcept : alive(other.alive), value(other.value) {
        // The count moves along with the value: the moved-from object is left with null, so its
        // destructor subtracts nothing and the total stays the same.
        other.alive = nullptr;
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() {
        if (alive != nullptr) --*alive;
    }
    int* alive;
    int value;
};

TEST(RendererStorageTest, KeepsOneValuePerType) {
    RendererStorage storage;
    EXPECT_FALSE(storage.has<int>());
    EXPECT_EQ(storage.get<int>(), nullptr);
    storage.store(7);
    storage.store(std::string("pipeline"));
    // A second int replaces the 7, while the string stored in between is untouched.
    storage.store(9);
    ASSERT_NE(storage.get<int>(), nullptr);
    EXPECT_EQ(*storage.get<int>(), 9);
    EXPECT_EQ(*storage.get<std::string>(), "pipeline");
    EXPECT_FALSE(storage.has<long>());
}

TEST(RendererStorageTest, ReplacingOrDroppingTheStorageDestroysValues) {
    int alive = 0;
    {
        RendererStorage storage;
        storage.store(Tracked(&alive, 1));
        EXPECT_EQ(alive, 1);
        // The new value briefly raises the count to 2; it returns to 1 only if the replaced value
        // is destroyed.
        storage.store(Tracked(&alive, 2));
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(storage.get<Tracked>()->value, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(RendererStorageTest, GetOrCreateMakesTheValueOnlyOnce) {
    RendererStorage storage;
    int made = 0;
    auto make = [&] {
        ++made;
        // The value records which call made it, so a second call would show up as 2. The
        // unique_ptr also shows that the storage accepts types that cannot be copied.
        return std::make_unique<int>(made);
    };
    auto& first = storage.get_or_create<std::unique_ptr<int>>(make);
    auto& second = storage.get_or_create<std::unique_ptr<int>>(make);
    EXPECT_EQ(made, 1);
    // Equal addresses show that both calls return a reference to the one stored object.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(*second, 1);
}

}  // namespace
}  // namespace glintvale::gpu
