// Ownership rules of Handle, checked with a fake release function.
#include "gpu/handle.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace glintvale::gpu {
namespace {

// Tests a reference-counting handle without any GPU object. The fake traits change a plain counter
// and log each release in a global list, so a test can see both how many references remain and
// which objects were released, in order. Inner blocks end a handle's life early so that its
// destructor's effect can be checked.
struct FakeObject {
    int refs = 1;
};

std::vector<FakeObject*> g_released;

struct FakeTraits {
    static void release(FakeObject* raw) {
        // Nothing is freed when the count reaches zero, so tests can still read the object
        // afterwards.
        --raw->refs;
        g_released.push_back(raw);
    }
    static void add_ref(FakeObject* raw) { ++raw->refs; }
};

using FakeHandle = Handle<FakeObject*, FakeTraits>;

class HandleTest : public ::testing::Test {
  protected:
    // The list is global and outlives each fixture, so entries from an earlier test must be
    // dropped first.
    void SetUp() override { g_released.clear(); }
    FakeObject object;
};

TEST_F(HandleTest, AdoptTakesOverTheReferenceAndReleasesItOnce) {
    {
        FakeHandle handle = FakeHandle::adopt(&object);
        EXPECT_EQ(object.refs, 1);
        EXPECT_EQ(handle.get(), &object);
    }
    EXPECT_EQ(object.refs, 0);
    // Comparing the whole list also proves that the release happened once; a second one would add
    // another entry.
    EXPECT_EQ(g_released, std::vector<FakeObject*>{&object});
}

TEST_F(HandleTest, ShareAddsAReferenceThatItReleases) {
    {
        FakeHandle handle = FakeHandle::share(&object);
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);  // the caller's reference is still there
}

TEST_F(HandleTest, CloneGivesASecondOwner) {
    FakeHandle first = FakeHandle::adopt(&object);
    {
        FakeHandle second = first.clone();
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);
}

TEST_F(HandleTest, MovingTransfersOwnershipWithoutReleasing) {
    FakeHandle first = FakeHandle::adopt(&object);
    FakeHandle second = std::move(first);
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_TRUE(second);
    EXPECT_TRUE(g_released.empty());

    FakeHandle third;
    third = std::move(second);
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(third.get(), &object);
}

TEST_F(HandleTest, AssigningOverAHandleReleasesWhatItHeld) {
    // Declared before the handle, so it is still alive when the handle's destructor releases it.
    FakeObject other;
    FakeHandle handle = FakeHandle::adopt(&object);
    handle = FakeHandle::adopt(&other);
    EXPECT_EQ(g_released, std::vector<FakeObject*>{&object});
    EXPECT_EQ(handle.get(), &other);
}

TEST_F(HandleTest, SelfMoveAssignmentKeepsTheObject) {
    FakeHandle handle = FakeHandle::adopt(&object);
    FakeHandle& alias = handle;
    // Source and target are the same handle here: releasing the old object before taking the new
    // one would log a release and lose the object.
    handle = std::move(alias);
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(handle.get(), &object);
}

TEST_F(HandleTest, DetachHandsTheReferenceBack) {
    FakeHandle handle = FakeHandle::adopt(&object);
    FakeObject* raw = handle.detach();
    EXPECT_EQ(raw, &object);
    EXPECT_FALSE(handle);
    // After detach the handle is empty, so reset must not release the reference that the raw
    // pointer now carries.
    handle.reset();
    EXPECT_TRUE(g_released.empty());
}

TEST_F(HandleTest, EmptyHandlesReleaseNothing) {
    {
        FakeHandle empty;
        FakeHandle null = nullptr;
        FakeHandle shared = FakeHandle::share(nullptr);
        EXPECT_FALSE(empty || null || shared);
    }
    EXPECT_TRUE(g_released.empty());
}

}  // namespace
}  // namespace glintvale::gpu
