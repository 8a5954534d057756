// The editor's frame as instance lists, without a device: which list each
// node kind lands in, the starting editor's handles, sockets and link
// segments, the highlights each hover or drag gives, the link being drawn or
// re-routed, the radial menu, the uniform block, and the capacity check.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "heap_counter.hpp"
#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"
#include "nodes/pipeline/instances.hpp"
#include "nodes/pipeline/snapshot.hpp"

namespace glintvale::nodes::pipeline {
namespace {

using graph::Vec2f;
using nodes::testing::EditorDriver;

constexpr float k_hw = 0.5f;  // an 800 x 400 widget
constexpr float k_tolerance = 1e-5f;

void expect_near(Vec2f actual, Vec2f expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, k_tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, k_tolerance) << what;
}

std::vector<float> selections(const std::vector<GrabbableInstance>& list) {
    std::vector<float> out;
    for (const auto& instance : list) out.push_back(instance.selected);
    return out;
}

// --- Nodes by mesh ---------------------------------------------------------

TEST(Snapshot, EachKindLandsInTheListOfItsMesh) {
    struct Case {
        graph::NodeKind kind;
        std::vector<GrabbableInstance> NodeVariants::*member;
    };
    const Case cases[] = {
        {graph::Add{}, &NodeVariants::add},
        {graph::Mult{}, &NodeVariants::mult},
        {graph::Sub{}, &NodeVariants::default_nodes},
        {graph::Step{}, &NodeVariants::step},
    };
    for (const Case& c : cases) {
        NodeEditor editor;
        graph::ShaderNodeGraph g = editor.graph();
        g.add_node(7.0f, -3.0f, c.kind);
        const GraphSnapshot frame = snapshot(NodeEditor(std::move(g)), k_hw);
        const auto& list = frame.nodes.*c.member;
        ASSERT_FALSE(list.empty()) << "kind " << c.kind.index();
        EXPECT_EQ(list.back(), (GrabbableInstance{{7.0f, -3.0f}, 0.0f}))
            << "kind " << c.kind.index();
        const std::size_t total = frame.nodes.add.size() + frame.nodes.mult.size() +
                                  frame.nodes.step.size() + frame.nodes.input.size() +
                                  frame.nodes.output.size() + frame.nodes.default_nodes.size();
        EXPECT_EQ(total, 6u) << "kind " << c.kind.index();
    }
}

TEST(Snapshot, StartingEditorNodesHandlesAndSockets) {
    const GraphSnapshot frame = snapshot(NodeEditor{}, k_hw);
    // Inputs in slot order: x, y, time; they are drawn with the X, Y and T cards.
    EXPECT_EQ(frame.nodes.input,
              (std::vector<GrabbableInstance>{{{-2, 2}, 0}, {{-2, 0}, 0}, {{-2, -2}, 0}}));
    EXPECT_EQ(frame.nodes.step, (std::vector<GrabbableInstance>{{{1, 0}, 0}}));
    EXPECT_EQ(frame.nodes.output, (std::vector<GrabbableInstance>{{{4, 0}, 0}}));
    EXPECT_TRUE(frame.nodes.add.empty() && frame.nodes.mult.empty() &&
                frame.nodes.default_nodes.empty());

    // Only the Step node's unlinked "signal" (0.5) has a handle.
    ASSERT_EQ(frame.handles.size(), 1u);
    expect_near(frame.handles[0].position, {1.35f, -0.2f}, "handle");

    // Input sockets in slot and field order, then output sockets in slot order.
    const Vec2f sockets[] = {{2.9f, 0.2f},  {-0.1f, 0.2f},  {-0.1f, -0.2f}, {-0.9f, 2.3f},
                             {-0.9f, 0.3f}, {-0.9f, -1.7f}, {2.1f, 0.3f}};
    ASSERT_EQ(frame.sockets.size(), std::size(sockets));
    for (std::size_t i = 0; i < std::size(sockets); ++i) {
        expect_near(frame.sockets[i].position, sockets[i], "socket " + std::to_string(i));
    }
    EXPECT_EQ(frame.pan, (Vec2f{0, 0}));
    EXPECT_EQ(frame.zoom, 5.0f);
    EXPECT_FALSE(frame.radial_menu);
}

// --- Links -----------------------------------------------------------------

TEST(Snapshot, StartingEditorLinksAreChainsOfSegments) {
    const GraphSnapshot frame = snapshot(NodeEditor{}, k_hw);
    // Both links span sqrt(0.8^2 + 0.1^2) = 0.806 units: four segments each.
    ASSERT_EQ(frame.links.size(), 8u);
    expect_near(frame.links[0].start_position, {-0.9f, 0.3f}, "first link start");
    expect_near(frame.links[3].end_position, {-0.1f, 0.2f}, "first link end");
    expect_near(frame.links[4].start_position, {2.1f, 0.3f}, "second link start");
    expect_near(frame.links[7].end_position, {2.9f, 0.2f}, "second link end");
    for (std::size_t i = 0; i < frame.links.size(); ++i) {
        const LinkInstance& link = frame.links[i];
        EXPECT_EQ(link.radius, 0.05f) << i;
        // Curves leave and enter their sockets horizontally.
        EXPECT_NEAR(std::hypot(link.start_direction.x, link.start_direction.y), 1.0f, 1e-5f) << i;
        if (i % 4 != 3) expect_near(link.end_position, frame.links[i + 1].start_position, "chain");
    }
    expect_near(frame.links[0].start_direction, {1, 0}, "leaves horizontally");
    expect_near(frame.links[7].end_direction, {1, 0}, "enters horizontally");
}

TEST(Snapshot, LinkDrawnOutOfASocketComesFirst) {
    struct Case {
        const char* name;
        Vec2f press;    // a socket of the Step node
        Vec2f pointer;  // where the pointer is now
        Vec2f first;    // the new link's start
        Vec2f last;     // the new link's end
        std::size_t new_segments;
    };
    const Case cases[] = {
        // From the output socket (2.1, 0.3) to (3.1, -1.7): 2.236 units.
        {"from output", {2.1f, 0.3f}, {3.1f, -1.7f}, {2.1f, 0.3f}, {3.1f, -1.7f}, 11},
        // From the pointer into the unlinked "signal" socket (-0.1, -0.2): 1.063 units.
        {"into input", {-0.1f, -0.2f}, {-1.0f, -0.765f}, {-1.0f, -0.765f}, {-0.1f, -0.2f}, 5},
        // Ends closer than 0.2: no segments, nothing drawn.
        {"too short", {2.1f, 0.3f}, {2.15f, 0.3f}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        EditorDriver driver;
        driver.move_to(c.press);
        driver.press_left();
        driver.move_to(c.pointer);
        const GraphSnapshot frame = snapshot(driver.editor, driver.hw);
        ASSERT_EQ(frame.links.size(), 8u + c.new_segments) << c.name;
        // The existing links follow, starting at the "in.xy.y" output socket.
        expect_near(frame.links[c.new_segments].start_position, {-0.9f, 0.3f}, c.name);
        if (c.new_segments > 0) {
            expect_near(frame.links[0].start_position, c.first, c.name);
            expect_near(frame.links[c.new_segments - 1].end_position, c.last, c.name);
        }
    }
}

TEST(Snapshot, ReroutedLinkKeepsItsPlaceAndFollowsThePointer) {
    EditorDriver driver;
    const GraphSnapshot before = snapshot(driver.editor, driver.hw);
    driver.move_to({-0.1f, 0.2f});  // the linked "threshold" input of the Step node
    driver.press_left();
    driver.move_to({0.5f, -1.5f});
    ASSERT_TRUE(std::holds_alternative<MovingLink>(driver.editor.state()));
    const GraphSnapshot frame = snapshot(driver.editor, driver.hw);
    // (-0.9, 0.3) to (0.5, -1.5) is 2.28 units: eleven segments, then the
    // other link's four as before.
    ASSERT_EQ(frame.links.size(), 15u);
    expect_near(frame.links[0].start_position, {-0.9f, 0.3f}, "start stays");
    expect_near(frame.links[10].end_position, {0.5f, -1.5f}, "end follows");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(frame.links[11 + i], before.links[4 + i]) << i;
}

// --- Highlights ------------------------------------------------------------

TEST(Snapshot, HighlightsFollowTheHoveredPart) {
    struct Case {
        const char* name;
        Vec2f pointer;
        bool press = false;
        float step_node;
        std::vector<float> handles;
        std::vector<float> sockets;
    };
    const std::vector<float> none{0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"grab strip", {1.0f, 0.8f}, false, 1, {0}, none},
        {"moving node", {1.0f, 0.8f}, true, 1, {0}, none},
        {"handle", {1.35f, -0.2f}, false, 0, {1}, none},
        {"input socket 1", {-0.1f, -0.2f}, false, 0, {0}, {0, 0, 1, 0, 0, 0, 0}},
        {"output socket", {2.1f, 0.3f}, false, 0, {0}, none},
        {"empty plane", {0.0f, -2.0f}, false, 0, {0}, none},
    };
    for (const Case& c : cases) {
        EditorDriver driver;
        driver.move_to(c.pointer);
        Vec2f last_pointer = c.pointer;
        if (c.press) {
            driver.press_left();
            last_pointer = c.pointer + Vec2f{0.5f, 0.0f};
            driver.move_to(last_pointer);
        }
        const GraphSnapshot frame = snapshot(driver.editor, driver.hw);
        ASSERT_EQ(frame.nodes.step.size(), 1u) << c.name;
        EXPECT_EQ(frame.nodes.step[0].selected, c.step_node) << c.name;
        EXPECT_EQ(selections(frame.handles), c.handles) << c.name;
        EXPECT_EQ(selections(frame.sockets), c.sockets) << c.name;
        EXPECT_EQ(selections(frame.nodes.input), (std::vector<float>{0, 0, 0})) << c.name;
        expect_near(frame.mouse_position, last_pointer, c.name);
    }
}

// --- Radial menu and uniforms ----------------------------------------------

TEST(Snapshot, RadialMenuIsPresentOnlyWhileOpen) {
    EditorDriver driver;
    driver.move_to({0.5f, -1.5f});
    driver.press_right();
    const GraphSnapshot open = snapshot(driver.editor, driver.hw);
    ASSERT_TRUE(open.radial_menu);
    expect_near(*open.radial_menu, {0.5f, -1.5f}, "menu position");
    driver.move_to({1.5f, -1.5f});  // highlights Add: the menu stays where it was
    const GraphSnapshot choosing = snapshot(driver.editor, driver.hw);
    ASSERT_TRUE(choosing.radial_menu);
    expect_near(*choosing.radial_menu, {0.5f, -1.5f}, "menu position while choosing");
    driver.press_right();
    EXPECT_FALSE(snapshot(driver.editor, driver.hw).radial_menu);
}

TEST(NodeUniformsTest, CameraBecomesTheUniformBlock) {
    struct Case {
        const char* name;
        Rect bounds;
        Vec2f pan;
        float zoom;
        std::optional<Vec2f> menu;
        NodeUniforms expected;
    };
    const Case cases[] = {
        {"twice as wide as high",
         {10, 20, 800, 400},
         {0, 0},
         5.0f,
         std::nullopt,
         {0.2f, 2.0f, {0, 0}, {3, -1}, {0, 0}}},
        {"menu open, panned",
         {0, 0, 300, 600},
         {0.25f, -0.5f},
         0.5f,
         Vec2f{1.5f, -2.0f},
         {2.0f, 0.5f, {0.25f, -0.5f}, {3, -1}, {1.5f, -2.0f}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(node_uniforms(c.bounds, c.pan, c.zoom, {3, -1}, c.menu), c.expected) << c.name;
    }
}

// --- Capacities ------------------------------------------------------------

TEST(Capacities, EveryListIsCheckedAgainstItsBuffer) {
    struct Case {
        const char* name;
        std::size_t default_nodes = 0, add = 0, mult = 0, step = 0, input = 0, output = 0;
        std::size_t links = 0, handles = 0, sockets = 0;
        bool fits;
    };
    const Case cases[] = {
        {.name = "all full",
         .default_nodes = 64,
         .add = 64,
         .mult = 64,
         .step = 64,
         .input = 64,
         .output = 64,
         .links = 32768,
         .handles = 64,
         .sockets = 256,
         .fits = true},
        {.name = "65 default", .default_nodes = 65, .fits = false},
        {.name = "65 add", .add = 65, .fits = false},
        {.name = "65 mult", .mult = 65, .fits = false},
        {.name = "65 step", .step = 65, .fits = false},
        {.name = "65 input", .input = 65, .fits = false},
        {.name = "65 output", .output = 65, .fits = false},
        {.name = "32769 link segments", .links = 32769, .fits = false},
        {.name = "65 handles, though the buffer holds 256", .handles = 65, .fits = false},
        {.name = "257 sockets", .sockets = 257, .fits = false},
    };
    for (const Case& c : cases) {
        NodeVariants nodes;
        nodes.default_nodes.resize(c.default_nodes);
        nodes.add.resize(c.add);
        nodes.mult.resize(c.mult);
        nodes.step.resize(c.step);
        nodes.input.resize(c.input);
        nodes.output.resize(c.output);
        const std::vector<LinkInstance> links(c.links);
        const std::vector<GrabbableInstance> handles(c.handles);
        const std::vector<GrabbableInstance> sockets(c.sockets);
        const auto checked = check_capacities(nodes, links, handles, sockets);
        EXPECT_EQ(checked.has_value(), c.fits) << c.name;
    }
}

// --- The snapshot at its capacities -----------------------------------------

// A graph of `inputs` Input nodes and `fed` Add (then Mult) nodes whose three
// fields are all fed by the first input: every node adds sockets, only the
// output's own field has a handle. `open` Step nodes with both fields
// unlinked add two handles each; `feed_output` links the first input into the
// output, taking its handle away.
graph::ShaderNodeGraph graph_of(int inputs, int fed, int open, bool feed_output) {
    graph::ShaderNodeGraph g(graph::ValueType::Float);
    graph::NodeIndex first = 0;
    for (int i = 0; i < inputs; ++i) {
        const auto node = g.add_node(-3.0f, 0.0f, graph::Input{"in.xy.x"});
        if (i == 0) first = node;
    }
    for (int i = 0; i < fed; ++i) {
        const graph::NodeKind kind = i < 64 ? graph::NodeKind{graph::Add{}} : graph::Mult{};
        const auto node = g.add_node(0.0f, 0.0f, kind);
        for (graph::FieldIndex field = 0; field < 3; ++field) {
            EXPECT_TRUE(g.add_link(first, node, field).has_value());
        }
    }
    for (int i = 0; i < open; ++i) g.add_node(0.0f, 3.0f, graph::Step{});
    if (feed_output) {
        EXPECT_TRUE(g.add_link(first, g.output(), 0).has_value());
    }
    return g;
}

TEST(SnapshotCapacity, AtTheEdgeTheFrameFitsAndOneMoreIsRefused) {
    struct Case {
        const char* name;
        int inputs, fed, open;
        bool feed_output;
        bool over;
        std::size_t inputs_drawn, handles, sockets;
    };
    // Output field: 1 handle and 1 socket; each input: 1 socket; each fed
    // node: 4 sockets; each open Step node: 2 handles and 3 sockets.
    const Case cases[] = {
        {"64 input nodes", 64, 0, 0, false, false, 64, 1, 65},
        {"65 input nodes", 65, 0, 0, false, true, 64, 1, 66},
        {"64 handles", 1, 0, 32, true, false, 1, 64, 98},
        {"65 handles", 1, 0, 32, false, true, 1, 64, 98},
        {"256 sockets", 3, 63, 0, false, false, 3, 1, 256},
        {"257 sockets", 4, 63, 0, false, true, 4, 1, 256},
    };
    for (const Case& c : cases) {
        const GraphSnapshot frame =
            snapshot(NodeEditor(graph_of(c.inputs, c.fed, c.open, c.feed_output)), k_hw);
        EXPECT_EQ(frame.over_capacity, c.over) << c.name;
        EXPECT_EQ(frame.nodes.input.size(), c.inputs_drawn) << c.name;
        EXPECT_EQ(frame.handles.size(), c.handles) << c.name;
        EXPECT_EQ(frame.sockets.size(), c.sockets) << c.name;
        // No list ever holds room past its buffer's capacity.
        EXPECT_LE(frame.nodes.input.capacity(), k_node_capacity) << c.name;
        EXPECT_LE(frame.handles.capacity(), k_handle_capacity) << c.name;
        EXPECT_LE(frame.sockets.capacity(), k_socket_capacity) << c.name;
    }
}

TEST(SnapshotCapacity, LinkSegmentsUpToTheBufferAndNotOneMore) {
    struct Case {
        const char* name;
        float length;  // of the link drawn out of the Step node's output
        bool over;
        std::size_t segments;
    };
    // The starting links have 8 segments; one segment per 0.2 units.
    const Case cases[] = {
        {"32768 segments", 6552.1f, false, 32768},
        {"32769 segments", 6552.3f, true, 0},
        {"a million units away", 1.0e6f, true, 0},
    };
    for (const Case& c : cases) {
        EditorDriver driver;
        driver.move_to({2.1f, 0.3f});  // the Step node's output socket
        driver.press_left();
        driver.move_to({2.1f + c.length, 0.3f});
        ASSERT_TRUE(std::holds_alternative<LinkingFromOutput>(driver.editor.state())) << c.name;
        const GraphSnapshot frame = snapshot(driver.editor, driver.hw);
        EXPECT_EQ(frame.over_capacity, c.over) << c.name;
        EXPECT_EQ(frame.links.size(), c.segments) << c.name;
        EXPECT_LE(frame.links.capacity(), k_link_capacity) << c.name;
    }
}

TEST(SnapshotCapacity, ANodeDraggedAMillionUnitsAwayStretchesNoList) {
    EditorDriver driver;
    driver.move_to({1.0f, 0.8f});  // the Step node's grab strip
    driver.press_left();
    driver.move_to({1.0e6f, 0.8f});
    driver.release_left();
    const GraphSnapshot frame = snapshot(driver.editor, driver.hw);
    ASSERT_EQ(frame.nodes.step.size(), 1u);
    EXPECT_GT(frame.nodes.step[0].position.x, 9.0e5f);
    EXPECT_TRUE(frame.over_capacity);
    EXPECT_TRUE(frame.links.empty());
    EXPECT_EQ(frame.links.capacity(), 0u);
}

// However large the graph, a frame asks the heap for no more than its full
// buffers: every node kind's list, the link segments, the handles and the
// sockets at capacity. Here every list is far past its capacity: 50,000 Step
// nodes in one chain of links, each link 8 segments long.
TEST(SnapshotCapacity, AGraphOfAnySizeCostsNoMoreThanFullBuffers) {
    constexpr std::size_t k_full_buffers =
        6 * k_node_capacity * sizeof(GrabbableInstance) + k_link_capacity * sizeof(LinkInstance) +
        (k_handle_capacity + k_socket_capacity) * sizeof(GrabbableInstance);
    graph::ShaderNodeGraph g(graph::ValueType::Float);
    graph::NodeIndex previous = g.add_node(0.0f, 0.0f, graph::Step{});
    for (int i = 1; i < 50'000; ++i) {
        const graph::NodeIndex next = g.add_node(2.0f * static_cast<float>(i), 0.0f, graph::Step{});
        ASSERT_TRUE(g.add_link(previous, next, 0).has_value());
        previous = next;
    }
    const NodeEditor editor(std::move(g));
    std::size_t bytes = 0;
    GraphSnapshot frame;
    {
        const glintvale::testing::HeapCount count;
        frame = snapshot(editor, k_hw);
        bytes = count.bytes();
    }
    EXPECT_TRUE(frame.over_capacity);
    EXPECT_EQ(frame.nodes.step.size(), k_node_capacity);
    EXPECT_LE(bytes, k_full_buffers);
}

TEST(Capacities, ErrorPrintsItsName) {
    std::ostringstream out;
    out << TooManyInstancesError{};
    EXPECT_EQ(out.str(), "TooManyInstancesError");
}

}  // namespace
}  // namespace glintvale::nodes::pipeline
