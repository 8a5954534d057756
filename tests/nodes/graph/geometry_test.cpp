// Node geometry and hit testing, the graph's sockets, handles and link curves,
// and the cutting of curves into segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph {
namespace {

// The node sits away from the origin, so a hit test that forgot to subtract its position would
// fail.
constexpr float k_x = 3.0f;
constexpr float k_y = -2.0f;

// A point given as an offset from the node's centre, and the part expected there, or none.
struct HitCase {
    const char* name;
    NodeKind kind;
    float dx;
    float dy;
    std::optional<HitTarget> target;
};

class NodeHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(NodeHit, FindsThePartUnderThePoint) {
    const HitCase& c = GetParam();
    Node node = Node::create(k_x, k_y, ValueType::Float, c.kind);
    // Only nodes with a second field get the literal, as set_field would have no field 1 to set on
    // the others. The value 0.5 moves that handle 0.7 * 0.5 = 0.35 to the right. The cases show
    // that it reaches at least 0.24 to the right of that point but less than 0.21 to the left.
    if (node.fields.size() > 1) {
        ASSERT_TRUE(node.set_field(1, Literal::scalar(0.5f)));
    }
    EXPECT_EQ(node.hit(k_x + c.dx, k_y + c.dy), c.target);
}

// Field 1, when present, holds 0.5: its handle is centred at (0.35, -0.2).
INSTANTIATE_TEST_SUITE_P(
    Points, NodeHit,
    ::testing::Values(HitCase{"OutputSocket", Add{}, 1.1f, 0.3f, OutputSocket{}},
                      HitCase{"OutputSocketEdge", Add{}, 1.1f, 0.39f, OutputSocket{}},
                      HitCase{"NoOutputSocketOnOutput", Output{}, 1.1f, 0.3f, std::nullopt},
                      HitCase{"GrabStrip", Add{}, 0.0f, 0.8f, Grab{}},
                      HitCase{"GrabWinsOverSocketAbove", Add{}, 0.95f, 0.6f, Grab{}},
                      HitCase{"BesideGrabStrip", Add{}, 1.05f, 0.8f, std::nullopt},
                      HitCase{"OutsideHitBox", Add{}, 1.25f, 0.3f, std::nullopt},
                      HitCase{"BelowHitBox", Add{}, 0.0f, -1.0f, std::nullopt},
                      HitCase{"FirstInput", Add{}, -1.1f, 0.2f, InputSocket{0}},
                      HitCase{"ThirdInput", Add{}, -1.1f, -0.6f, InputSocket{2}},
                      HitCase{"NoThirdInputOnSub", Sub{}, -1.1f, -0.6f, std::nullopt},
                      HitCase{"InputNodeHasNoInputs", Input{"in.xy.x"}, -1.1f, 0.2f, std::nullopt},
                      HitCase{"HandleAtZero", Add{}, 0.0f, 0.2f, Handle{0}},
                      HitCase{"HandleRightEdge", Step{}, 0.35f + 0.24f, -0.2f, Handle{1}},
                      HitCase{"PastHandleLeftEdge", Step{}, 0.35f - 0.21f, -0.2f, std::nullopt},
                      HitCase{"PastHandleTop", Step{}, 0.35f, -0.2f + 0.16f, std::nullopt}),
    [](const auto& test) { return test.param.name; });

// For a Vec2 field there is no handle to find, not even at (0, 0.2), where a scalar of zero would
// have one. The sockets keep their places, each 0.4 below the one before.
TEST(NodeGeometry, VectorLiteralsHaveNoHandle) {
    const Node node = Node::create(0, 0, ValueType::Vec2, Add{});
    EXPECT_EQ(node.handle_position(0), std::nullopt);
    EXPECT_EQ(node.hit(0.0f, 0.2f), std::nullopt);
    EXPECT_EQ(node.input_position(1), (Vec2f{-1.1f, 0.2f - 0.4f}));
}

// The graph brings its output node, at (4, 0) in the first slot; x and step follow at (-2, 0) and
// (1, 0). Members are initialised in the order they are declared, so graph must stay first and x
// before step, or the slot orders expected below change.
class GraphGeometry : public ::testing::Test {
  protected:
    ShaderNodeGraph graph{ValueType::Float};
    NodeIndex x = graph.insert_node(Node::create(-2, 0, ValueType::Float, Input{"in.xy.x"}));
    NodeIndex step = graph.add_node(1, 0, Step{});
};

TEST_F(GraphGeometry, TheLowestSlotWinsAHitOnOverlappingNodes) {
    const NodeIndex top = graph.add_node(1.5f, 0.5f, Add{});
    (void)top;
    // Seen from step, the point is at (0.2, 0.7), inside its grab strip. The hit also returns the
    // node's own position, not the point.
    const auto hit = graph.hit(1.2f, 0.7f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, step);
    EXPECT_EQ(hit->position, (Vec2f{1, 0}));
    EXPECT_EQ(hit->target, HitTarget{Grab{}});
    EXPECT_EQ(graph.hit(20.0f, 20.0f), std::nullopt);
}

// Field 0 is linked and keeps its socket but loses its handle, since its literal is not in use.
// Field 1 holds -0.5, so its handle lies 0.35 left of the centre. An unknown node gives an empty
// list.
TEST_F(GraphGeometry, FieldsHaveSocketsAndHandlesOnlyWhereUnlinked) {
    ASSERT_TRUE(graph.set_literal(step, 1, Literal::scalar(-0.5f)));
    ASSERT_TRUE(graph.add_link(x, step, 0));
    const std::vector<FieldGeometry> step_fields{
        {step, 0, {1 - 1.1f, 0.2f}, std::nullopt},
        {step, 1, {1 - 1.1f, 0.2f - 0.4f}, Vec2f{1 - 0.35f, 0.2f - 0.4f}}};
    EXPECT_EQ(graph.node_fields(step), step_fields);
    EXPECT_TRUE(graph.node_fields(graph.node_count()).empty());
    // The full list follows node slots, so the output's field comes first. Node x adds nothing
    // because an input node has no fields.
    std::vector<FieldGeometry> all{{graph.output(), 0, {4 - 1.1f, 0.2f}, Vec2f{4, 0.2f}}};
    all.insert(all.end(), step_fields.begin(), step_fields.end());
    EXPECT_EQ(graph.fields(), all);
}

TEST_F(GraphGeometry, OutputSocketsSkipTheOutputNode) {
    EXPECT_EQ(graph.output_sockets(), (std::vector<Vec2f>{{-2 + 1.1f, 0.3f}, {1 + 1.1f, 0.3f}}));
}

// The link into the output is added first and so comes first, although x lies further left. Each
// curve carries its link's index, which lets the remaining one be recognised after the removal.
TEST_F(GraphGeometry, LinkSplinesRunFromOutputSocketToInputSocketInSlotOrder) {
    const LinkIndex into_output = graph.add_link(step, graph.output(), 0).value();
    const LinkIndex into_step = graph.add_link(x, step, 1).value();
    const std::vector<LinkSpline> expected{
        {into_output, Spline::create(1 + 1.1f, 0.3f, 4 - 1.1f, 0.2f, 0.05f)},
        {into_step, Spline::create(-2 + 1.1f, 0.3f, 1 - 1.1f, -0.2f, 0.05f)}};
    EXPECT_EQ(graph.link_splines(), expected);
    graph.remove_link(into_output);
    EXPECT_EQ(graph.link_splines(), std::vector<LinkSpline>{expected[1]});
}

// One end is fixed to a socket of the node and the other is the given point; link_to still puts
// the pointer at the start, so the curve runs from source to target. An unknown node gives no
// curve.
TEST_F(GraphGeometry, DraggedLinksEndAtThePointer) {
    EXPECT_EQ(graph.link_from(step, 5, 6), Spline::create(1 + 1.1f, 0.3f, 5, 6, 0.05f));
    EXPECT_EQ(graph.link_to(5, 6, step, 1), Spline::create(5, 6, 1 - 1.1f, -0.2f, 0.05f));
    EXPECT_EQ(graph.link_from(graph.node_count(), 0, 0), std::nullopt);
    EXPECT_EQ(graph.link_to(0, 0, graph.node_count(), 0), std::nullopt);
}

TEST(GraphGeometryDeathTest, VectorLiteralFieldsStopTheProgram) {
    ShaderNodeGraph graph{ValueType::Float};
    graph.insert_node(Node::create(0, 0, ValueType::Vec2, Sub{}));
    EXPECT_DEATH((void)graph.fields(), "not yet implemented");
}

void expect_near(Vec2f actual, Vec2f expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(Spline, IsTheCubicThroughItsEndsLeavingAndEnteringHorizontally) {
    const Spline spline = Spline::create(0, 0, 2, 1, 0.05f);
    // Control points (0.8, 0) and (1.2, 1).
    expect_near(spline.linear, {2.4f, 0.0f});
    // With ends P0 and P3 and control points P1 and P2, linear is 3(P1 - P0), quadratic is 3(P0 -
    // 2 P1 + P2) and cubic is P3 - 3 P2 + 3 P1 - P0. For x that is 2.4, 3(-1.6 + 1.2) = -1.2 and 2
    // - 3.6 + 2.4 = 0.8.
    expect_near(spline.quadratic, {-1.2f, 3.0f});
    expect_near(spline.cubic, {0.8f, -2.0f});
    // The count is the straight distance between the ends over 0.2, rounded down: 2.236 / 0.2 =
    // 11.18 gives 11.
    EXPECT_EQ(spline.segments, 11.0f);
    EXPECT_EQ(spline.segment_count(), 11u);
    EXPECT_EQ(spline.radius, 0.05f);
    expect_near(spline.point(0), {0, 0});
    expect_near(spline.point(1), {2, 1});
    expect_near(spline.direction(0), {1, 0});
    expect_near(spline.direction(1), {1, 0});
}

TEST(Spline, SegmentsChainAlongTheCurveWithUnitDirections) {
    const Spline spline = Spline::create(-1, 2, 1.5f, -0.5f, 0.05f);
    std::vector<Segment> segments;
    spline.append_segments(segments);
    ASSERT_EQ(segments.size(), spline.segment_count());
    ASSERT_EQ(segments.size(), 17u);  // 3.5355 / 0.2
    expect_near(segments.front().start_position, {-1, 2});
    expect_near(segments.back().end_position, {1.5f, -0.5f});
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (k > 0) {
            // The joints are compared exactly, not within a tolerance, so neighbouring segments
            // must get the very same point.
            EXPECT_EQ(segments[k].start_position, segments[k - 1].end_position);
        }
        EXPECT_NEAR(std::hypot(segments[k].start_direction.x, segments[k].start_direction.y), 1,
                    1e-5f);
        EXPECT_EQ(segments[k].radius, 0.05f);
    }
}

// The ends are 0.05 apart, and 0.05 / 0.2 rounds down to 0.
TEST(Spline, EndsCloserThanASegmentGiveNoSegments) {
    EXPECT_EQ(Spline::create(1.1f, 0.3f, 1.1f, 0.35f, 0.05f).segment_count(), 0u);
}

TEST(Spline, AVerticalCurveHasTheChordAsItsEndDirections) {
    // Both ends at one x: the tangent vanishes at t = 0 and t = 1.
    const Spline spline = Spline::create(2, 1, 2, -1, 0.05f);
    ASSERT_EQ(spline.segment_count(), 10u);
    // The chord from (2, 1) to (2, -1) points straight down, so both end directions are (0, -1).
    expect_near(spline.segment(0).start_direction, {0, -1});
    expect_near(spline.segment(9).end_direction, {0, -1});
    // When both ends coincide there is no chord either. The direction then falls back to (1, 0);
    // normalising a zero vector would divide by zero.
    expect_near(Spline::create(1, 1, 1, 1, 0.05f).direction(0), {1, 0});
}

// The moved curve must equal one created afresh, so the coefficients and the segment count are
// worked out again and not carried over.
TEST(Spline, WithEndpointKeepsStartAndRadius) {
    const Spline moved = Spline::create(0, 0, 2, 1, 0.3f).with_endpoint(-3, 4);
    EXPECT_EQ(moved, Spline::create(0, 0, -3, 4, 0.3f));
}

// The count is stored as a float, and converting a negative, too large or NaN value to an unsigned
// integer is undefined in C++. Such values must be caught before the conversion: NaN and negatives
// give 0, too large ones give the maximum.
TEST(Spline, SegmentCountSaturates) {
    Spline spline;
    const float huge = 1e12f;
    const std::vector<std::pair<float, std::uint32_t>> cases{
        {-3.0f, 0u},
        {std::numeric_limits<float>::quiet_NaN(), 0u},
        {huge, std::numeric_limits<std::uint32_t>::max()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint32_t>::max()},
        {7.0f, 7u}};
    for (const auto& [segments, count] : cases) {
        spline.segments = segments;
        EXPECT_EQ(spline.segment_count(), count) << segments;
    }
}

}  // namespace
}  // namespace glintvale::nodes::graph
