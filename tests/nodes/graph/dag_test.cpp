// The stable DAG container: slot indices, incoming order, slot reuse, cycle check.
#include <gtest/gtest.h>

#include <random>
#include <ranges>
#include <utility>
#include <vector>

#include "nodes/graph/dag.hpp"

namespace glintvale::nodes::graph {
namespace {

using Dag = StableDag<char, int>;

// Nodes get indices 0 to count - 1 in the order they are added, and the tests rely on that when
// they name nodes by number.
Dag with_nodes(int count) {
    Dag dag;
    for (int i = 0; i < count; ++i) dag.add_node(static_cast<char>('a' + i));
    return dag;
}

// Copies the links into a vector, keeping the container's order, so that a comparison checks the
// order as well as the contents.
std::vector<IncomingLink> incoming_of(const Dag& dag, NodeIndex node) {
    std::vector<IncomingLink> out;
    for (const IncomingLink incoming : dag.incoming(node)) out.push_back(incoming);
    return out;
}

// Lists the used link slots in slot order, not in the order the links were added: a link that
// reuses slot 1 appears between slots 0 and 2.
std::vector<LinkIndex> occupied(const Dag& dag) {
    std::vector<LinkIndex> out;
    for (const LinkIndex link : dag.link_indices()) out.push_back(link);
    return out;
}

// Each entry pairs the link's index with its source. The removed link is the middle of three, so
// its neighbours have to be joined up again without losing the older one.
TEST(StableDag, IncomingLinksComeMostRecentFirstAndForgetRemovedOnes) {
    Dag dag = with_nodes(4);
    const LinkIndex l0 = *dag.add_link(0, 3, 10);
    const LinkIndex l1 = *dag.add_link(1, 3, 11);
    const LinkIndex l2 = *dag.add_link(2, 3, 12);
    EXPECT_EQ(incoming_of(dag, 3), (std::vector<IncomingLink>{{l2, 2}, {l1, 1}, {l0, 0}}));
    dag.remove_link(l1);
    EXPECT_EQ(incoming_of(dag, 3), (std::vector<IncomingLink>{{l2, 2}, {l0, 0}}));
    EXPECT_TRUE(incoming_of(dag, 0).empty());
}

// Callers keep link indices across edits, so a removal must not shift the others. Slot b is empty
// after the removal, goes to the next link added, and must then show the new ends while c keeps
// its weight.
TEST(StableDag, RemovedLinkSlotIsReusedAndOtherIndicesStay) {
    Dag dag = with_nodes(4);
    const LinkIndex a = *dag.add_link(0, 1, 1);
    const LinkIndex b = *dag.add_link(1, 2, 2);
    const LinkIndex c = *dag.add_link(2, 3, 3);
    dag.remove_link(b);
    EXPECT_EQ(occupied(dag), (std::vector<LinkIndex>{a, c}));
    EXPECT_EQ(dag.link(b), nullptr);
    const LinkIndex d = *dag.add_link(0, 3, 4);
    EXPECT_EQ(d, b);
    EXPECT_EQ(dag.link(c)->weight, 3);
    EXPECT_EQ(dag.link(d)->source, 0u);
    EXPECT_EQ(dag.link(d)->target, 3u);
    EXPECT_EQ(occupied(dag), (std::vector<LinkIndex>{a, b, c}));
}

// Link 99 was never handed out, and a is removed twice. The two links added at the end both run
// from 0 to 1, which is allowed, and must land in different slots.
TEST(StableDag, RemovingAFreeOrUnknownSlotChangesNothing) {
    Dag dag = with_nodes(2);
    const LinkIndex a = *dag.add_link(0, 1, 1);
    dag.remove_link(a);
    dag.remove_link(a);
    dag.remove_link(99);
    EXPECT_TRUE(occupied(dag).empty());
    // A double removal must not put the slot on the free list twice.
    EXPECT_NE(*dag.add_link(0, 1, 2), *dag.add_link(0, 1, 3));
}

// The links in present are added first and must all be accepted; then candidate is tried, and
// refused tells whether it would close a cycle.
struct CycleCase {
    const char* name;
    std::vector<std::pair<NodeIndex, NodeIndex>> present;
    std::pair<NodeIndex, NodeIndex> candidate;
    bool refused;
};

class StableDagCycles : public ::testing::TestWithParam<CycleCase> {};

// A link is refused exactly when its target already leads to its source. In LongWayRound 0 reaches
// 3 through 1 and 2, so 3 to 0 is refused, while the branch to 4 is a dead end. Diamond only joins
// two paths at 3 and passes.
TEST_P(StableDagCycles, RefusesExactlyTheLinksThatCloseACycle) {
    const CycleCase& c = GetParam();
    Dag dag = with_nodes(5);
    for (auto [from, to] : c.present) ASSERT_TRUE(dag.add_link(from, to, 0));
    const auto before = occupied(dag);
    const auto added = dag.add_link(c.candidate.first, c.candidate.second, 0);
    EXPECT_EQ(!added.has_value(), c.refused);
    if (c.refused) {
        // A refused link must not leave a slot behind.
        EXPECT_EQ(occupied(dag), before);
    }
}

// Nodes 0 = A, 1 = B, 2 = C, 3 = D, 4 = E.
INSTANTIATE_TEST_SUITE_P(
    Links, StableDagCycles,
    ::testing::Values(CycleCase{"SelfLink", {}, {2, 2}, true},
                      CycleCase{"BackEdge", {{0, 1}}, {1, 0}, true},
                      CycleCase{"LoopOfThree", {{0, 1}, {1, 3}}, {3, 0}, true},
                      CycleCase{"LongWayRound", {{0, 1}, {1, 2}, {2, 3}, {0, 4}}, {3, 0}, true},
                      CycleCase{"ParallelLink", {{0, 1}}, {0, 1}, false},
                      CycleCase{"Diamond", {{0, 1}, {0, 2}, {1, 3}}, {2, 3}, false},
                      CycleCase{"ShortcutForward", {{0, 1}, {1, 3}}, {0, 3}, false},
                      CycleCase{"SiblingBranches", {{0, 1}, {0, 2}}, {1, 2}, false}),
    [](const auto& test) { return test.param.name; });

// Valid indices here are 0 and 1. Index 2 is the first past the end, and the check has to cover
// the source as well as the target.
TEST(StableDag, RefusesLinksToMissingNodes) {
    Dag dag = with_nodes(2);
    EXPECT_FALSE(dag.add_link(0, 2, 0));
    EXPECT_FALSE(dag.add_link(7, 1, 0));
    EXPECT_TRUE(occupied(dag).empty());
}

// Adding links all at once ends where adding them one by one first refuses
// one: with no cycle every link is in, in the same order; otherwise the first
// link that closes a cycle is named and nothing at all is added.
TEST(StableDag, AddingLinksAtOnceRefusesTheFirstLinkThatClosesACycleAndAddsNone) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 500; ++round) {
        const int count = 2 + static_cast<int>(rng() % 12);
        Dag batch = with_nodes(count);
        // Some links there already, added the usual way.
        for (int i = 0; i < count; ++i) {
            (void)batch.add_link(static_cast<NodeIndex>(rng() % count),
                                 static_cast<NodeIndex>(rng() % count), -1);
        }
        // The copy is taken after the first links are in, so both graphs start with the same
        // slots. Links refused while filling are simply left out of both.
        Dag one_by_one = batch;
        std::vector<Dag::LinkSlot> links;
        const int link_count = static_cast<int>(rng() % 20);
        for (int i = 0; i < link_count; ++i) {
            links.push_back(
                {static_cast<NodeIndex>(rng() % count), static_cast<NodeIndex>(rng() % count), i});
        }
        // The loop stops at the first refusal, which leaves the earlier links inside one_by_one.
        // That graph is therefore the right model only when nothing was refused.
        std::optional<std::size_t> first_refused;
        for (std::size_t i = 0; i < links.size() && !first_refused; ++i) {
            if (!one_by_one.add_link(links[i].source, links[i].target, links[i].weight)) {
                first_refused = i;
            }
        }
        const Dag before = batch;
        // add_links returns the position of the first refused link, or nothing on success. For 0
        // to 1, 1 to 2, 2 to 0 on an empty graph that is 2, and none of the three may stay. An
        // empty list succeeds and changes nothing.
        EXPECT_EQ(batch.add_links(links), first_refused) << "round " << round;
        const Dag& expected = first_refused ? before : one_by_one;
        EXPECT_EQ(occupied(batch), occupied(expected)) << "round " << round;
        // Equal slots do not prove equal incoming lists, whose order depends on the order of
        // insertion, so these are compared node by node.
        for (int node = 0; node < count; ++node) {
            EXPECT_EQ(incoming_of(batch, static_cast<NodeIndex>(node)),
                      incoming_of(expected, static_cast<NodeIndex>(node)))
                << "round " << round;
        }
    }
}

}  // namespace
}  // namespace glintvale::nodes::graph
