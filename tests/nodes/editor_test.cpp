// The node editor's state machine: the starting editor, view conversions,
// hovering, the radial menu, node, handle and link drags, panning and zoom.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"

namespace glintvale::nodes {
namespace {

using graph::Vec2f;
using testing::EditorDriver;

// Unlike a complete text, this has no trailing line break: each body line in the expected texts
// brings its own leading one.
const std::string k_header = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {";

// The starting graph's nodes and the world points of their parts.
constexpr graph::NodeIndex k_output = 0, k_in_x = 1, k_in_y = 2, k_time = 3, k_step = 4;
// The points are the node's centre plus a part's offset. Step is centred at (1, 0); an output
// socket lies at (1.1, 0.3) from the centre, input i at (-1.1, 0.2 - 0.4 * i), and the grab strip
// is hit at 0.8 above it.
constexpr Vec2f k_step_grab{1.0f, 0.8f};
constexpr Vec2f k_step_threshold{1.0f - 1.1f, 0.2f};
constexpr Vec2f k_step_signal{1.0f - 1.1f, -0.2f};
constexpr Vec2f k_step_output{1.0f + 1.1f, 0.3f};
// A handle sits 0.7 world units from the centre line per unit of its literal. Input 1 of Step
// starts at 0.5, hence 0.35 to the right.
constexpr Vec2f k_step_signal_handle{1.0f + 0.35f, -0.2f};
constexpr Vec2f k_in_x_output{-2.0f + 1.1f, 2.0f + 0.3f};
constexpr Vec2f k_output_input{4.0f - 1.1f, 0.2f};
constexpr Vec2f k_empty{0.0f, 5.0f};

using LinkRow = std::tuple<graph::NodeIndex, graph::NodeIndex, graph::FieldIndex>;

// Rows leave out the link index but keep slot order, so expected lists must name the links in the
// order of their slots, not in the order they were made.
std::vector<LinkRow> links_of(const NodeEditor& editor) {
    std::vector<LinkRow> rows;
    const auto& dag = editor.graph().dag();
    for (const graph::LinkIndex link : dag.link_indices()) {
        rows.emplace_back(dag.link(link)->source, dag.link(link)->target,
                          dag.link(link)->weight.input);
    }
    return rows;
}

// Slot 0 feeds Step from in.xy.y and slot 1 feeds the output from Step. Nodes k_in_x and k_time
// start without links.
const std::vector<LinkRow> k_starting_links{{k_in_y, k_step, 0}, {k_step, k_output, 0}};

// Wraps body lines, each starting with a line break, into the event a complete shader text would
// give. The optional return type lets it be compared directly with what the driver returns.
std::optional<EditorEvent> shader_changed(const std::string& body_lines) {
    return EditorEvent{ShaderChanged{k_header + body_lines + "\n}"}};
}

// Names in the text count the emitted nodes, not the graph's indices: in.xy.y is node 2 of the
// graph but node_1 here, and the unlinked in.xy.x and time nodes do not appear. Input 1 of Step is
// printed as the first argument and input 0 as the second.
TEST(StartingEditor, GeneratesTheWorkedExample) {
    const NodeEditor editor;
    EXPECT_EQ(editor.shader(), k_header +
                                   "\n    let node_1 = in.xy.y;"
                                   "\n    let node_2 = step(0.50,node_1);"
                                   "\n    return vec4(vec3(node_2),1.0);"
                                   "\n}");
    const auto& graph = editor.graph();
    EXPECT_EQ(graph.output(), k_output);
    EXPECT_EQ(graph.node(k_in_x)->kind, graph::NodeKind{graph::Input{"in.xy.x"}});
    EXPECT_EQ(graph.node(k_time)->position, (Vec2f{-2.0f, -2.0f}));
    EXPECT_EQ(links_of(editor), k_starting_links);
    EXPECT_EQ(editor.state(), EditorState{Idle{}});
    EXPECT_EQ(editor.pan(), (Vec2f{0, 0}));
    EXPECT_EQ(editor.zoom(), 5.0f);
    EXPECT_FALSE(editor.panning());
    EXPECT_FALSE(editor.mouse_in_bounds());
}

// Mouse positions are in half-heights with y from 0 down to -2, so at height over width 0.5 the
// widget is 4 wide. World x is (mouse.x * 0.5 - 1) * 5 and world y is (mouse.y + 1) * 5 * 0.5. The
// bottom-right corner (4, -2) gives (5, -2.5).
TEST(WorldMousePosition, MapsAnEightHundredByFourHundredWidget) {
    const std::vector<std::pair<Vec2f, Vec2f>> mouse_to_world{
        {{2.0f, -1.0f}, {0.0f, 0.0f}},    // centre
        {{0.0f, 0.0f}, {-5.0f, 2.5f}},    // top-left corner
        {{4.0f, -2.0f}, {5.0f, -2.5f}}};  // bottom-right corner
    NodeEditor editor;
    for (const auto& [mouse, world] : mouse_to_world) {
        editor.update_mouse(mouse.x, mouse.y, 0.5f);
        EXPECT_EQ(editor.world_mouse_position(0.5f), world);
    }
}

// Draws a world point forward by hand and expects the editor to map the resulting mouse position
// back to it. The ratio 0.75, the moved pan and the changed zoom are all in play, so a term
// dropped from or misplaced in either direction shows up.
TEST(WorldMousePosition, InvertsTheDrawingTransformUnderPanAndZoom) {
    EditorDriver driver{0.75f};
    driver.move_mouse({1.0f, -1.0f});
    driver.editor.handle_action(MiddlePressed{});
    driver.move_mouse({1.4f, -0.7f});
    driver.editor.handle_action(MiddleReleased{});
    driver.editor.handle_action(Scrolled{true, 0.0f, 3.0f});
    const Vec2f world{1.7f, -0.9f};
    // Drawing: clip = world / zoom * (1, W / H) + pan; mouse = ((clip.x + 1) W / H, clip.y - 1).
    const float zoom = driver.editor.zoom();
    const Vec2f pan = driver.editor.pan();
    const Vec2f clip{world.x / zoom + pan.x, world.y / zoom / 0.75f + pan.y};
    // Undoes the clip mapping: clip.x + 1 runs from 0 to 2 across the widget, and dividing by 0.75
    // gives mouse x from 0 to about 2.67 half-heights.
    driver.move_mouse({(clip.x + 1.0f) / 0.75f, clip.y - 1.0f});
    const Vec2f back = driver.editor.world_mouse_position(0.75f);
    EXPECT_NEAR(back.x, world.x, 1e-5f);
    EXPECT_NEAR(back.y, world.y, 1e-5f);
}

// Hovering holds the node, its position and the part under the pointer. Each move inside the
// widget works it out anew.
TEST(Hover, FollowsThePointerOnlyInsideTheWidget) {
    EditorDriver driver;
    driver.move_to(k_step_grab);
    EXPECT_EQ(driver.editor.state(), EditorState{(Hovering{k_step, {1, 0}, graph::Grab{}})});
    EXPECT_TRUE(driver.editor.mouse_in_bounds());
    // The pointer is now over empty space but out of bounds, so the old hover has to stay. The
    // same point in bounds then clears it.
    driver.move_to(k_empty, false);
    EXPECT_EQ(driver.editor.state(), EditorState{(Hovering{k_step, {1, 0}, graph::Grab{}})});
    EXPECT_FALSE(driver.editor.mouse_in_bounds());
    driver.move_to(k_empty);
    EXPECT_EQ(driver.editor.state(), EditorState{Idle{}});
}

// One pointer offset from the menu's centre and the node kind it selects, or none. The cases put
// the outer edge between 1.38, which still selects, and 1.42, which does not. The centre and the
// downward direction select nothing.
struct MenuCase {
    const char* name;
    Vec2f offset;
    std::optional<graph::NodeKind> choice;
};

class RadialMenuChoice : public ::testing::TestWithParam<MenuCase> {};

// Runs the whole life of the menu: right press opens it, moving selects, left press adds the node,
// left release closes it.
TEST_P(RadialMenuChoice, FollowsThePointerAndAddsTheChosenNodeAtTheCentre) {
    const MenuCase& c = GetParam();
    EditorDriver driver;
    const Vec2f centre{-2.5f, -5.0f};  // exact under the starting view
    driver.move_to(centre);
    EXPECT_EQ(driver.press_right(), std::nullopt);
    driver.move_to(centre + c.offset);
    // The menu keeps the point where it was opened, not the current pointer, and the new node is
    // placed there. The exact comparison works because this centre converts without rounding.
    EXPECT_EQ(driver.editor.state(), EditorState{(RadialMenu{c.choice, centre})});
    const std::string before = driver.editor.shader();
    EXPECT_EQ(driver.press_left(), std::nullopt);
    // The starting graph has five nodes, so an added one gets index 5.
    ASSERT_EQ(driver.editor.graph().node_count(), c.choice ? 6u : 5u);
    if (c.choice) {
        const graph::Node& added = *driver.editor.graph().node(5);
        EXPECT_EQ(added.kind, *c.choice);
        EXPECT_EQ(added.position, centre);
        EXPECT_EQ(added.value_type, graph::ValueType::Float);
    }
    // The press adds the node but leaves the menu open until the button is released. Closing it on
    // the press would let the same click act on whatever lies underneath.
    EXPECT_TRUE(std::holds_alternative<RadialMenu>(driver.editor.state()));
    EXPECT_EQ(driver.release_left(), std::nullopt);
    EXPECT_FALSE(std::holds_alternative<RadialMenu>(driver.editor.state()));
    // The new node has no links, so it cannot reach the output and the text stays as it was.
    EXPECT_EQ(driver.editor.shader(), before);
}

INSTANTIATE_TEST_SUITE_P(Offsets, RadialMenuChoice,
                         ::testing::Values(MenuCase{"Right", {1.0f, 0.0f}, graph::Add{}},
                                           MenuCase{"Up", {0.0f, 1.0f}, graph::Mult{}},
                                           MenuCase{"Left", {-1.0f, 0.0f}, graph::Step{}},
                                           MenuCase{"NearLeftEdge", {-1.38f, 0.0f}, graph::Step{}},
                                           MenuCase{"Down", {0.0f, -1.0f}, std::nullopt},
                                           MenuCase{"Centre", {0.0f, 0.0f}, std::nullopt},
                                           MenuCase{"BeyondRight", {1.42f, 0.0f}, std::nullopt}),
                         [](const auto& test) { return test.param.name; });

// The menu still offers a choice when the graph is full; it is the press that must add nothing.
// The filler nodes sit at (50, 50), far from the pointer.
TEST(RadialMenuChoice, AGraphOfTheMostNodesTakesNoMore) {
    graph::ShaderNodeGraph full = NodeEditor().graph();
    while (full.node_count() < graph::k_max_nodes) full.add_node(50.0f, 50.0f, graph::Add{});
    EditorDriver driver(0.5f, NodeEditor(full));
    const Vec2f centre{-2.5f, -5.0f};
    driver.move_to(centre);
    driver.press_right();
    driver.move_to(centre + Vec2f{1.0f, 0.0f});
    ASSERT_EQ(driver.editor.state(), EditorState{(RadialMenu{graph::Add{}, centre})});
    driver.press_left();
    EXPECT_EQ(driver.editor.graph().node_count(), graph::k_max_nodes);
}

// The pointer does not move between the two presses, so closing the menu has to look up the hover
// itself instead of waiting for the next move.
TEST(RadialMenuChoice, ASecondRightPressClosesTheMenu) {
    EditorDriver driver;
    driver.move_to(k_step_grab);
    driver.press_right();
    EXPECT_TRUE(std::holds_alternative<RadialMenu>(driver.editor.state()));
    EXPECT_EQ(driver.press_right(), std::nullopt);
    EXPECT_EQ(driver.editor.state(), EditorState{(Hovering{k_step, {1, 0}, graph::Grab{}})});
}

// The drag is relative. The pointer holds the node 0.8 above its centre, yet y stays 0, so the
// node moves by the pointer's change and does not jump to it. No event comes from the move or the
// release, as positions are not part of the text.
TEST(MovingNode, TheNodeFollowsThePointerAndTheShaderStays) {
    EditorDriver driver;
    driver.move_to(k_step_grab);
    driver.press_left();
    const Vec2f pressed = driver.editor.mouse();
    EXPECT_EQ(driver.move_mouse(pressed + Vec2f{0.2f, 0.0f}), std::nullopt);
    // 0.2 half-height units at height_over_width 0.5 and zoom 5: 0.5 world units.
    const Vec2f moved = driver.editor.graph().node(k_step)->position;
    EXPECT_NEAR(moved.x, 1.5f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
    EXPECT_EQ(driver.release_left(), std::nullopt);
}

// The button may come up while the pointer is out of bounds. If that release were ignored, the
// later move would still carry the node away from dropped.
TEST(MovingNode, ReleasingOutsideTheWidgetEndsTheDrag) {
    EditorDriver driver;
    driver.move_to(k_step_grab);
    driver.press_left();
    driver.move_mouse({9.0f, 3.0f}, false);
    const Vec2f dropped = driver.editor.graph().node(k_step)->position;
    EXPECT_EQ(driver.release_left(), std::nullopt);
    EXPECT_FALSE(std::holds_alternative<MovingNode>(driver.editor.state()));
    driver.move_mouse({-3.0f, 1.0f}, false);
    EXPECT_EQ(driver.editor.graph().node(k_step)->position, dropped);
}

// A horizontal drag of the handle on input 1 of Step, which starts at 0.5, and the literal it must
// end at.
struct HandleCase {
    const char* name;
    float mouse_dx;  // half-height units
    float literal;
};

class DraggingHandleTo : public ::testing::TestWithParam<HandleCase> {};

// Moving 0.07 half-heights left is 0.07 * 5 * 0.5 = 0.175 world units, and 0.175 / 0.7 = 0.25 off
// the literal, leaving 0.25. A move of 10 to the right would give about 36.2 and is held at 1.
TEST_P(DraggingHandleTo, SetsTheLiteralWithinMinusOneToOne) {
    EditorDriver driver;
    driver.move_to(k_step_signal_handle);
    EXPECT_EQ(driver.editor.state(), EditorState{(Hovering{k_step, {1, 0}, graph::Handle{1}})});
    driver.press_left();
    EXPECT_EQ(driver.move_mouse(driver.editor.mouse() + Vec2f{GetParam().mouse_dx, 0.0f}),
              std::nullopt);
    const auto released = driver.release_left();
    const graph::Literal literal = driver.editor.graph().field_literal(k_step, 1);
    EXPECT_NEAR(literal.values[0], GetParam().literal, 1e-5f);
    // The release reports the text even in the NotMoved case, where the literal is still 0.5. The
    // moves before it returned nothing.
    EXPECT_EQ(released, EditorEvent{ShaderChanged{driver.editor.shader()}});
}

// From 0.5: v = 0.5 * (dx * 5) / 0.7 + 0.5.
INSTANTIATE_TEST_SUITE_P(Drags, DraggingHandleTo,
                         ::testing::Values(HandleCase{"SlightlyLeft", -0.07f, 0.25f},
                                           HandleCase{"NotMoved", 0.0f, 0.5f},
                                           HandleCase{"FarRight", 10.0f, 1.0f},
                                           HandleCase{"FarLeft", -10.0f, -1.0f}),
                         [](const auto& test) { return test.param.name; });

// Opening the menu ends the handle drag, so the right press has to deliver the text that the left
// release would have brought. Otherwise the changed literal would go unreported.
TEST(DraggingHandle, ARightPressMidDragReportsTheChangedLiteral) {
    EditorDriver driver;
    driver.move_to(k_step_signal_handle);
    driver.press_left();
    driver.move_mouse(driver.editor.mouse() + Vec2f{-10.0f, 0.0f});
    const auto opened = driver.press_right();
    EXPECT_TRUE(std::holds_alternative<RadialMenu>(driver.editor.state()));
    EXPECT_EQ(opened, shader_changed("\n    let node_1 = in.xy.y;"
                                     "\n    let node_2 = step(-1.00,node_1);"
                                     "\n    return vec4(vec3(node_2),1.0);"));
    // The drag is already over and its text reported, so the release must not report it again.
    EXPECT_EQ(driver.release_left(), std::nullopt);
}

// A left press on a linked input picks up its link instead of starting a new one. MovingLink holds
// the link's slot, 0, and the source node that stays attached.
TEST(MovingLink, DroppingAPickedLinkOnEmptySpaceDeletesIt) {
    EditorDriver driver;
    driver.move_to(k_step_threshold);
    driver.press_left();
    EXPECT_EQ(driver.editor.state(), EditorState{(MovingLink{0, k_in_y})});
    driver.move_to(k_empty);
    // With its link gone, input 0 of Step prints its own literal, 0.00. Since in.xy.y is no longer
    // used, Step becomes node_1.
    EXPECT_EQ(driver.release_left(), shader_changed("\n    let node_1 = step(0.50,0.00);"
                                                    "\n    return vec4(vec3(node_1),1.0);"));
    EXPECT_EQ(links_of(driver.editor), (std::vector<LinkRow>{{k_step, k_output, 0}}));
}

// Ending a link move reports the text even when the link lands where it was and nothing differs,
// so listeners must accept an event with an unchanged text.
TEST(MovingLink, DroppingAPickedLinkBackOnItsInputKeepsTheGraph) {
    EditorDriver driver;
    const std::string before = driver.editor.shader();
    EXPECT_EQ(driver.drag(k_step_threshold, k_step_threshold), EditorEvent{ShaderChanged{before}});
    EXPECT_EQ(links_of(driver.editor), k_starting_links);
}

TEST(MovingLink, APickedLinkRefusedAsACycleIsGoneAndTheShaderSaysSo) {
    // Step -> output picked off the output and dropped on Step's own input.
    EditorDriver driver;
    const auto released = driver.drag(k_output_input, k_step_signal);
    // The picked link is lost and not put back, so the event is a changed shader and not a
    // refusal. The output falls back to its literal 0.00. The link from in.xy.y to Step remains,
    // but neither node reaches the output, so neither is printed.
    EXPECT_EQ(released, shader_changed("\n    return vec4(vec3(0.00),1.0);"));
    EXPECT_EQ(links_of(driver.editor), (std::vector<LinkRow>{{k_in_y, k_step, 0}}));
}

// Here the link is new, so refusing it costs nothing: the event is LinkRefused and the starting
// links stay. Compare the picked link above, whose refusal does change the graph.
TEST(LinkingFromOutput, ALinkIntoTheNodesOwnInputIsRefused) {
    EditorDriver driver;
    driver.move_to(k_step_output);
    driver.press_left();
    EXPECT_EQ(driver.editor.state(), EditorState{LinkingFromOutput{k_step}});
    driver.move_to(k_step_signal);
    EXPECT_EQ(driver.release_left(),
              EditorEvent{LinkRefused{graph::LinkWouldCycle{graph::Link{1}}}});
    EXPECT_EQ(links_of(driver.editor), k_starting_links);
}

TEST(LinkingFromOutput, DroppingOnAFedInputReplacesItsLink) {
    EditorDriver driver;
    EXPECT_EQ(driver.drag(k_in_x_output, k_step_threshold),
              shader_changed("\n    let node_1 = in.xy.x;"
                             "\n    let node_2 = step(0.50,node_1);"
                             "\n    return vec4(vec3(node_2),1.0);"));
    // The new link is listed after the one from Step to the output, so it did not take slot 0.
    // That slot was still held by the old link when the new one was added; removing the old link
    // first would have freed it for reuse and changed this order.
    EXPECT_EQ(links_of(driver.editor),
              (std::vector<LinkRow>{{k_step, k_output, 0}, {k_in_x, k_step, 0}}));
}

// Drags the other way round, from an unfed input to a source. The state holds the node and its
// input, and the link must still run from the output socket to that input.
TEST(LinkingFromInput, DroppingOnAnOutputSocketLinksIt) {
    EditorDriver driver;
    driver.move_to(k_step_signal);
    driver.press_left();
    EXPECT_EQ(driver.editor.state(), EditorState{(LinkingFromInput{k_step, 1})});
    driver.move_to(k_in_x_output);
    // The numbering does not follow the graph's indices: in.xy.y is node 2 but is emitted before
    // in.xy.x, which is node 1.
    EXPECT_EQ(driver.release_left(), shader_changed("\n    let node_1 = in.xy.y;"
                                                    "\n    let node_2 = in.xy.x;"
                                                    "\n    let node_3 = step(node_2,node_1);"
                                                    "\n    return vec4(vec3(node_3),1.0);"));
}

// A drop that finds no socket of the opposite kind gives no event at all, unlike a refused link or
// a picked link dropped on nothing.
TEST(Linking, DropsWithoutAMatchingSocketChangeNothing) {
    const std::vector<std::pair<Vec2f, Vec2f>> drags{
        {k_step_output, {-2.0f, 0.0f}},        // onto the in.xy.y node: no inputs
        {k_step_output, k_empty},              // onto nothing
        {k_step_signal, {4.0f + 1.1f, 0.3f}},  // the output node has no output socket
        {k_step_signal, k_step_threshold}};    // an input onto an input
    // Each drag gets a fresh editor, so one that wrongly left a link behind could not hide or
    // cause a failure in the next.
    for (const auto& [from, to] : drags) {
        EditorDriver driver;
        EXPECT_EQ(driver.drag(from, to), std::nullopt);
        EXPECT_EQ(links_of(driver.editor), k_starting_links);
    }
}

// The pan takes the mouse change as it is, without the zoom or the ratio: from (1, -1) to (1.3,
// -1.1) adds (0.3, -0.1). After the release the same kind of move must leave it alone.
TEST(Panning, MovesThePanByTheMouseChangeWhileTheMiddleButtonIsHeld) {
    EditorDriver driver;
    driver.move_mouse({1.0f, -1.0f});
    driver.editor.handle_action(MiddlePressed{});
    driver.move_mouse({1.3f, -1.1f});
    EXPECT_NEAR(driver.editor.pan().x, 0.3f, 1e-6f);
    EXPECT_NEAR(driver.editor.pan().y, -0.1f, 1e-6f);
    driver.editor.handle_action(MiddleReleased{});
    const Vec2f pan = driver.editor.pan();
    driver.move_mouse({0.0f, 0.0f});
    EXPECT_EQ(driver.editor.pan(), pan);
}

// A scroll, how often it is sent, and the zoom expected afterwards. The flag in Scrolled tells
// line scrolls from pixel scrolls, and the last number is the vertical amount.
struct ScrollCase {
    const char* name;
    Scrolled scroll;
    int times;
    float zoom;
};

class Zoom : public ::testing::TestWithParam<ScrollCase> {};

// One line up takes 0.5 off the starting 5. Forty would lead to -15, so the zoom stops at 0.2,
// whether reached in many steps or one huge turn. The floor must stay above zero because drawing
// divides by the zoom. Pixel scrolls leave it at 5.
TEST_P(Zoom, FollowsLineScrollsDownToItsFloor) {
    NodeEditor editor;
    for (int i = 0; i < GetParam().times; ++i) {
        EXPECT_EQ(editor.handle_action(GetParam().scroll), std::nullopt);
    }
    EXPECT_FLOAT_EQ(editor.zoom(), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Scrolls, Zoom,
                         ::testing::Values(ScrollCase{"OneLineUp", {true, 0.0f, 1.0f}, 1, 4.5f},
                                           ScrollCase{"TwoLinesDown", {true, 0.0f, -2.0f}, 1, 6.0f},
                                           ScrollCase{"FarUp", {true, 0.0f, 1.0f}, 40, 0.2f},
                                           ScrollCase{
                                               "OneHugeTurn", {true, 0.0f, 1000.0f}, 1, 0.2f},
                                           ScrollCase{"Pixels", {false, 3.0f, 30.0f}, 5, 5.0f}),
                         [](const auto& test) { return test.param.name; });

// A press with nothing under the pointer must not start a drag, so the release that follows has
// nothing to end or report.
TEST(LeftPressed, DoesNothingOverEmptySpace) {
    EditorDriver driver;
    driver.move_to(k_empty);
    EXPECT_EQ(driver.press_left(), std::nullopt);
    EXPECT_EQ(driver.editor.state(), EditorState{Idle{}});
    EXPECT_EQ(driver.release_left(), std::nullopt);
}

}  // namespace
}  // namespace glintvale::nodes
