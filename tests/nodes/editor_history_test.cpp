// The node editor's undo history and its copies: each graph edit is one step
// and nothing else is, undo and redo walk one straight timeline that a new
// edit cuts, the last 200 steps are kept; the selection, copy, paste,
// duplicate and delete; and random sequences where as many undos as edits
// give the starting graph back and redo replays every step exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "nodes/action_source.hpp"
#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"

namespace glintvale::nodes {
namespace {

using graph::NodeIndex;
using graph::Vec2f;
using testing::EditorDriver;

// The starting graph's nodes and the world points of their parts.
constexpr NodeIndex k_output = 0, k_in_x = 1, k_in_y = 2, k_time = 3, k_step = 4;
// These points are fixed numbers, a node's position plus the offset of one of its parts, so they
// hold only while the node stands where the starting graph puts it. The step node stands at (1,
// 0), which puts its grab strip at (1, 0 + 0.8). Once a test has moved a node, it needs grab_of
// instead.
constexpr Vec2f k_step_grab{1.0f, 0.8f};
// Inputs lie 1.1 to the left of their node's position and outputs 1.1 to the right. The threshold
// is therefore at (1 - 1.1, 0.2) = (-0.1, 0.2), and the signal, field 1 of the step, 0.4 below it.
constexpr Vec2f k_step_threshold{1.0f - 1.1f, 0.2f};
constexpr Vec2f k_step_signal{1.0f - 1.1f, -0.2f};
constexpr Vec2f k_step_output{1.0f + 1.1f, 0.3f};
constexpr Vec2f k_step_signal_handle{1.0f + 0.35f, -0.2f};
constexpr Vec2f k_time_output{-2.0f + 1.1f, -2.0f + 0.3f};
constexpr Vec2f k_output_grab{4.0f, 0.8f};
constexpr Vec2f k_in_x_grab{-2.0f, 2.8f};
constexpr Vec2f k_time_grab{-2.0f, -1.2f};
// Must stay clear of every node, in the starting graph and in graph_with_pair alike: the tests
// drop links here and click here to hit nothing. The highest grab strip they place is at y 2.8.
constexpr Vec2f k_empty{0.0f, 5.0f};

// Reads the node's position at the time of the call, so the point is right after drags too. The
// index must name a node of the graph, as the lookup is dereferenced unchecked.
Vec2f grab_of(const NodeEditor& editor, NodeIndex node) {
    return editor.graph().node(node)->position + Vec2f{0.0f, 0.8f};
}

// Applies `event` to the code editor's text, as the application does.
void follow(const std::optional<EditorEvent>& event, std::string& code) {
    // No event, or an event of another kind, leaves the text as it was. A test that passes every
    // result through here therefore ends with the right text only if each change of the shader was
    // announced.
    if (event && std::holds_alternative<ShaderChanged>(*event)) {
        code = std::get<ShaderChanged>(*event).text;
    }
}

// --- One step per edit -------------------------------------------------------

TEST(EditorHistory, EachGraphEditIsOneStepAndNothingElseIsAny) {
    // A table of gestures, each played on a fresh driver so that no case sees the history of
    // another. A gesture that edits is also undone and redone, with the graph and the shader text
    // checked each way.
    struct Case {
        const char* name;
        std::function<void(EditorDriver&)> gesture;
        // The undo depth expected after the whole gesture. Zero also demands that the graph still
        // equals the starting one.
        std::size_t steps;
    };
    const auto drag_in_moves = [](EditorDriver& d, Vec2f from, Vec2f to) {
        d.move_to(from);
        d.press_left();
        // Ten moves, each a tenth of the way: from (1, 0.8) to (2, 1.8) the pointer passes (1.1,
        // 0.9), (1.2, 1.0) and so on. An editor that recorded a step per move would show a depth
        // of 10 here.
        for (int i = 1; i <= 10; ++i) d.move_to(from + (0.1f * static_cast<float>(i)) * (to - from));
        d.release_left();
    };
    const Case cases[] = {
        {"a node from the menu", [](EditorDriver& d) { d.add_from_menu({0, -5}, graph::Add{}); },
         1},
        {"a new link", [](EditorDriver& d) { d.drag(k_time_output, k_step_signal); }, 1},
        {"a link cut", [](EditorDriver& d) { d.drag(k_step_threshold, k_empty); }, 1},
        {"a link moved to another input",
         [](EditorDriver& d) { d.drag(k_step_threshold, k_step_signal); }, 1},
        {"a node dragged through ten moves",
         [&](EditorDriver& d) { drag_in_moves(d, k_step_grab, k_step_grab + Vec2f{1, 1}); }, 1},
        {"a slider dragged through ten moves",
         [&](EditorDriver& d) {
             drag_in_moves(d, k_step_signal_handle, k_step_signal_handle + Vec2f{0.3f, 0});
         },
         1},
        {"a slider drag ended by the menu",
         [](EditorDriver& d) {
             d.move_to(k_step_signal_handle);
             d.press_left();
             d.move_to(k_step_signal_handle + Vec2f{0.3f, 0});
             // The right press comes while the left button is still down, so the drag ends without
             // its release. The release that follows must not record the same drag a second time.
             d.press_right();
             d.release_left();
         },
         1},
        {"the step node deleted",
         [](EditorDriver& d) {
             // Delete and duplicate work on the selection, so the click has to come first. It adds
             // no step of its own, which leaves the single one expected.
             d.click(k_step_grab);
             d.act(DeleteSelection{});
         },
         1},
        {"the step node duplicated",
         [](EditorDriver& d) {
             d.click(k_step_grab);
             d.act(Duplicate{});
         },
         1},
        {"pointer moves, pans and zooms",
         [](EditorDriver& d) {
             d.move_to(k_step_grab);
             // With the middle button held, the next move shifts the view. The view is no part of
             // the graph, so it must leave no step behind.
             d.act(MiddlePressed{});
             d.move_to(k_empty);
             d.act(MiddleReleased{});
             d.act(Scrolled{true, 0, 1});
         },
         0},
        {"a click on a node", [](EditorDriver& d) { d.click(k_step_grab); }, 0},
        {"a refused link", [](EditorDriver& d) { d.drag(k_step_output, k_step_signal); }, 0},
        {"a link dropped on nothing", [](EditorDriver& d) { d.drag(k_step_output, k_empty); }, 0},
        {"the menu opened and closed",
         [](EditorDriver& d) {
             d.press_right();
             d.press_right();
         },
         0},
        {"the fixed nodes selected and deleted",
         [](EditorDriver& d) {
             // The second click extends the selection, so both nodes are chosen when the delete
             // arrives. Neither can be removed, and a delete that removes nothing must not leave
             // an empty step.
             d.click(k_output_grab);
             d.click(k_in_x_grab, true);
             d.act(DeleteSelection{});
         },
         0},
        {"copies taken, nothing pasted",
         [](EditorDriver& d) {
             d.click(k_step_grab);
             d.act(CopySelection{});
         },
         0},
        {"a paste with nothing copied", [](EditorDriver& d) { d.act(Paste{d.hw}); }, 0},
        {"undo with nothing to undo", [](EditorDriver& d) { d.act(Undo{}); }, 0},
    };
    const NodeEditor start;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDriver driver;
        c.gesture(driver);
        // Stops the test at the first wrong count, with the case named by the trace; undoing from
        // a wrong depth would only give misleading failures after it.
        ASSERT_EQ(driver.editor.undo_depth(), c.steps);
        if (c.steps == 0) {
            EXPECT_EQ(driver.editor.graph(), start.graph());
            continue;
        }
        EXPECT_NE(driver.editor.graph(), start.graph());
        // Kept before the undo, as the text that the redo has to bring back.
        const std::string text = driver.editor.shader();
        const auto undone = driver.act(Undo{});
        EXPECT_EQ(driver.editor.graph(), start.graph());
        // The event carries the shader exactly when the text changed.
        std::string code = text;
        follow(undone, code);
        EXPECT_EQ(code, start.shader());
        // A gesture may change the graph and not the text, as when a node that feeds nothing is
        // added. Its undo then returns no event, though the graph did go back.
        EXPECT_EQ(undone.has_value(), text != start.shader());
        const auto redone = driver.act(Redo{});
        EXPECT_EQ(driver.editor.shader(), text);
        // The text the undo left is the starting one, so it can only become the edited text again
        // through the event of the redo.
        follow(redone, code);
        EXPECT_EQ(code, text);
    }
}

TEST(EditorHistory, KeysDoNothingWhileADragIsInProgress) {
    EditorDriver driver;
    // Gives the history a step, so that the undo tried during the drag has something it could take
    // back. With an empty history it would do nothing anyway, and the check would prove nothing.
    driver.add_from_menu({0, -5}, graph::Add{});
    driver.move_to(k_step_grab);
    driver.press_left();
    driver.move_to(k_step_grab + Vec2f{1, 0});
    const graph::ShaderNodeGraph moving = driver.editor.graph();
    for (const EditorAction key : {EditorAction{Undo{}}, EditorAction{DeleteSelection{}},
                                   EditorAction{Duplicate{}}, EditorAction{Redo{}}}) {
        // A key pressed during the drag must give no event and also leave the half-moved graph
        // alone; the two are checked apart because an edit can happen without an event.
        EXPECT_FALSE(driver.act(key));
        EXPECT_EQ(driver.editor.graph(), moving);
    }
    driver.release_left();
    EXPECT_EQ(driver.editor.undo_depth(), 2u) << "the node added and the drag";
}

TEST(EditorHistory, ResetAndAReplacedGraphAreStepsToo) {
    EditorDriver driver;
    driver.drag(k_time_output, k_step_signal);
    const graph::ShaderNodeGraph linked = driver.editor.graph();
    driver.editor.reset();
    EXPECT_EQ(driver.editor.graph(), NodeEditor().graph());
    // The graph is already the starting one, so this second reset changes nothing. The depth stays
    // at 2: the link and the first reset.
    driver.editor.reset();
    EXPECT_EQ(driver.editor.undo_depth(), 2u) << "a reset of the starting graph is no step";
    driver.act(Undo{});
    EXPECT_EQ(driver.editor.graph(), linked);

    graph::ShaderNodeGraph other{graph::ValueType::Float};
    // After the undo above, one step could still be redone. Replacing the graph is a new edit and
    // must drop it, which the redo depth of 0 shows.
    driver.editor.replace_graph(other);
    EXPECT_EQ(driver.editor.graph(), other);
    EXPECT_EQ(driver.editor.redo_depth(), 0u);
    driver.act(Undo{});
    EXPECT_EQ(driver.editor.graph(), linked);
}

// --- The bound and the timeline ------------------------------------------------

TEST(EditorHistory, KeepsTheLastTwoHundredSteps) {
    EditorDriver driver;
    // Entry n is the graph after n edits, with the starting graph at 0, so an entry's index can be
    // compared directly with the number of steps undone.
    std::vector<graph::ShaderNodeGraph> graphs{driver.editor.graph()};
    for (int edit = 0; edit < 250; ++edit) {
        // Back and forth, so that every drag changes the graph.
        const Vec2f grab = grab_of(driver.editor, k_step);
        driver.drag(grab, grab + Vec2f{edit % 2 == 0 ? 0.5f : -0.5f, 0.0f});
        graphs.push_back(driver.editor.graph());
        // A drag that changed nothing would record no step, and from there on the entries would no
        // longer match the history.
        ASSERT_NE(graphs.back(), graphs[graphs.size() - 2]);
    }
    EXPECT_EQ(driver.editor.undo_depth(), History::k_limit);
    for (std::size_t undo = 1; undo <= History::k_limit; ++undo) driver.act(Undo{});
    // With 250 edits and a limit of 200, undoing everything kept leads to entry 50, not to the
    // starting graph.
    EXPECT_EQ(driver.editor.graph(), graphs[250 - History::k_limit]);
    EXPECT_FALSE(driver.act(Undo{}));
    EXPECT_EQ(driver.editor.graph(), graphs[250 - History::k_limit]) << "the oldest steps are gone";
    EXPECT_EQ(driver.editor.redo_depth(), History::k_limit);
}

TEST(EditorHistory, ANewEditAfterUndoDropsWhatCouldBeRedone) {
    EditorDriver driver;
    driver.drag(k_time_output, k_step_signal);
    driver.add_from_menu({0, -5}, graph::Mult{});
    // Two undos bring the depth from 2 to 0 and leave two steps to redo. The cut below is then the
    // first step of a new line, which is why the depth ends at 1.
    driver.act(Undo{});
    driver.act(Undo{});
    ASSERT_EQ(driver.editor.redo_depth(), 2u);
    driver.drag(k_step_threshold, k_empty);
    const graph::ShaderNodeGraph cut = driver.editor.graph();
    EXPECT_EQ(driver.editor.redo_depth(), 0u);
    EXPECT_FALSE(driver.act(Redo{}));
    EXPECT_EQ(driver.editor.graph(), cut);
    EXPECT_EQ(driver.editor.undo_depth(), 1u);
}

// --- Selection, copies and deletion ------------------------------------------

// The starting graph with an Add (5) feeding a Mult's second input (6), the
// Add fed by "in.xy.y", the Mult feeding the step's signal.
graph::ShaderNodeGraph graph_with_pair() {
    // The starting graph fills indices 0 to 4, so the nodes added here become 5 and 6 in this
    // order. k_add and k_mult depend on it, as do the tests that expect copies from index 7 on.
    graph::ShaderNodeGraph graph = NodeEditor::starting_graph();
    const NodeIndex add = graph.add_node(-1.0f, -5.0f, graph::Add{});
    const NodeIndex mult = graph.add_node(2.0f, -5.0f, graph::Mult{});
    // Links go from source to target, with the target's input last, counted from 0. EXPECT is used
    // since ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(graph.add_link(add, mult, 1));
    EXPECT_TRUE(graph.add_link(k_in_y, add, 0));
    EXPECT_TRUE(graph.add_link(mult, k_step, 1));
    return graph;
}
constexpr NodeIndex k_add = 5, k_mult = 6;

std::vector<std::tuple<NodeIndex, NodeIndex, graph::FieldIndex>> links_of(
    const graph::ShaderNodeGraph& graph) {
    // Each row is source, target and input. Link indices are left out and the rows sorted, so two
    // graphs compare equal here when they join the same nodes, in whatever order the links were
    // made.
    std::vector<std::tuple<NodeIndex, NodeIndex, graph::FieldIndex>> rows;
    for (const graph::LinkIndex link : graph.dag().link_indices()) {
        const auto& slot = *graph.dag().link(link);
        rows.emplace_back(slot.source, slot.target, slot.weight.input);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(EditorSelection, ClicksChooseNodesAndShiftClicksAddOrTakeAway) {
    EditorDriver driver{0.5f, NodeEditor(graph_with_pair())};
    driver.click(grab_of(driver.editor, k_mult));
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_mult}));
    driver.click(grab_of(driver.editor, k_add), true);
    driver.click(k_step_grab, true);
    // The selection is reported by rising index, 4, 5, 6, though the clicks came in the order 6,
    // 5, 4.
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_step, k_add, k_mult}));
    driver.click(grab_of(driver.editor, k_add), true);
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_step, k_mult}));
    driver.click(k_step_signal_handle);
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_step, k_mult}))
        << "a slider leaves the selection alone";
    driver.click(k_empty, true);
    EXPECT_EQ(driver.editor.selection().size(), 2u);
    // The step is one of two selected nodes at this point. Pressing it must keep both, in case a
    // drag follows, so the selection can shrink only once the button is released without one.
    driver.click(k_step_grab);
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_step}))
        << "a click without a drag keeps the clicked node alone";
    driver.click(grab_of(driver.editor, k_mult), true);
    driver.click(k_empty);
    EXPECT_TRUE(driver.editor.selection().empty());
}

TEST(EditorSelection, DraggingASelectedNodeTakesTheSelectionAlongInOneStep) {
    EditorDriver driver{0.5f, NodeEditor(graph_with_pair())};
    driver.click(grab_of(driver.editor, k_add));
    driver.click(grab_of(driver.editor, k_mult), true);
    const graph::ShaderNodeGraph before = driver.editor.graph();
    // Both points are worked out before the drag begins, so the target is two above the place
    // where the node stood at the start.
    driver.drag(grab_of(driver.editor, k_add), grab_of(driver.editor, k_add) + Vec2f{0, 2});
    for (const NodeIndex node : {k_add, k_mult}) {
        const Vec2f moved = driver.editor.graph().node(node)->position;
        const Vec2f was = before.node(node)->position;
        // Near, not equal: the points go from world to mouse units and back through float
        // arithmetic, which may round. The step node is not dragged, so its position is compared
        // exactly.
        EXPECT_NEAR(moved.x, was.x, 1e-4f);
        EXPECT_NEAR(moved.y, was.y + 2.0f, 1e-4f);
    }
    EXPECT_EQ(driver.editor.graph().node(k_step)->position, before.node(k_step)->position);
    // The pair was in the graph before the editor got it, and the clicks are no steps, so the drag
    // of two nodes is the only one.
    EXPECT_EQ(driver.editor.undo_depth(), 1u);
    driver.act(Undo{});
    EXPECT_EQ(driver.editor.graph(), before);
}

TEST(EditorCopies, PasteKeepsTheLinksAmongTheCopiesAndCentresThemOnThePointer) {
    EditorDriver driver{0.5f, NodeEditor(graph_with_pair())};
    driver.click(grab_of(driver.editor, k_add));
    driver.click(grab_of(driver.editor, k_mult), true);
    driver.click(k_output_grab, true);  // fixed: never copied
    driver.act(CopySelection{});
    ASSERT_EQ(driver.editor.clipboard().nodes.size(), 2u);
    const graph::ShaderNodeGraph before = driver.editor.graph();
    const std::string text = driver.editor.shader();

    driver.move_to({0.0f, 4.0f});
    EXPECT_FALSE(driver.act(Paste{driver.hw})) << "the copies feed nothing: the text stays";
    const graph::ShaderNodeGraph& after = driver.editor.graph();
    ASSERT_EQ(after.node_count(), 9u);
    EXPECT_EQ(after.node(7)->kind, graph::NodeKind{graph::Add{}});
    EXPECT_EQ(after.node(8)->kind, graph::NodeKind{graph::Mult{}});
    // The pair's centre, (0.5, -5), lands on the pointer.
    EXPECT_NEAR(after.node(7)->position.x, -1.5f, 1e-4f);
    // The pointer is at (0, 4), so each copy is shifted by (0 - 0.5, 4 + 5) = (-0.5, 9): the Add
    // goes from (-1, -5) to (-1.5, 4), the Mult from (2, -5) to (1.5, 4).
    EXPECT_NEAR(after.node(7)->position.y, 4.0f, 1e-4f);
    EXPECT_NEAR(after.node(8)->position.x, 1.5f, 1e-4f);
    auto expected = links_of(before);
    expected.emplace_back(7, 8, 1);  // the inner link; the outer ones stay behind
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(links_of(after), expected);
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{7, 8}));
    EXPECT_EQ(driver.editor.shader(), text);

    driver.act(Undo{});
    EXPECT_EQ(driver.editor.graph(), before);
    // Undo brings back the selection from before the paste as well, with the fixed output node in
    // it, and not the copies, which no longer exist.
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_output, k_add, k_mult}));
}

TEST(EditorCopies, DuplicatePutsTheCopiesBesideTheOriginalsAndSelectsThem) {
    EditorDriver driver{0.5f, NodeEditor(graph_with_pair())};
    driver.click(grab_of(driver.editor, k_add));
    driver.act(Duplicate{});
    // The first duplicate selects its copy, so this one copies node 7, not the Add again. That is
    // why node 8 lies two offsets from the original.
    driver.act(Duplicate{});
    const graph::ShaderNodeGraph& graph = driver.editor.graph();
    ASSERT_EQ(graph.node_count(), 9u);
    const Vec2f origin = graph.node(k_add)->position;
    EXPECT_EQ(graph.node(7)->position, origin + NodeEditor::k_duplicate_offset);
    EXPECT_EQ(graph.node(8)->position,
              origin + NodeEditor::k_duplicate_offset + NodeEditor::k_duplicate_offset);
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{8}));
    EXPECT_TRUE(driver.editor.clipboard().empty()) << "duplicating copies nothing";
    EXPECT_EQ(driver.editor.undo_depth(), 2u);
}

TEST(EditorCopies, DeleteTakesTheSelectionWithItsLinksAndUndoBringsItBack) {
    EditorDriver driver{0.5f, NodeEditor(graph_with_pair())};
    const graph::ShaderNodeGraph before = driver.editor.graph();
    driver.click(grab_of(driver.editor, k_add));
    driver.click(grab_of(driver.editor, k_mult), true);
    driver.click(k_time_grab, true);  // fixed: it stays

    // The expected result is made by removing the two nodes from a copy of the graph directly, so
    // the editor's delete must match it in nodes, links and shader text.
    graph::ShaderNodeGraph expected = before;
    ASSERT_TRUE(expected.remove_node(k_mult));
    ASSERT_TRUE(expected.remove_node(k_add));
    const auto deleted = driver.act(DeleteSelection{});
    EXPECT_EQ(driver.editor.graph(), expected);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(std::get<ShaderChanged>(*deleted).text, expected.shader())
        << "the step's signal is its literal again";
    EXPECT_TRUE(driver.editor.selection().empty());
    // The deleted nodes must not live on in the editor's state, where a later action could still
    // refer to them.
    EXPECT_EQ(driver.editor.state(), EditorState{Idle{}});

    const auto undone = driver.act(Undo{});
    EXPECT_EQ(driver.editor.graph(), before);
    ASSERT_TRUE(undone);
    EXPECT_EQ(std::get<ShaderChanged>(*undone).text, before.shader());
    // The time node was selected but not deleted. It is back in the selection too, since undo
    // restores the whole selection and not just the nodes it revives.
    EXPECT_EQ(driver.editor.selection(), (std::vector<NodeIndex>{k_time, k_add, k_mult}));
}

// --- Random sequences -----------------------------------------------------------

bool is_history_key(const EditorAction& action) {
    return std::holds_alternative<Undo>(action) || std::holds_alternative<Redo>(action);
}

struct Step {
    // Graph and text are both kept because a step may change the graph and leave the text alone;
    // comparing only the text would miss such a step.
    graph::ShaderNodeGraph graph;
    std::string shader;
};

// `length` random actions, undo and redo left out; the graph after each
// step the history recorded, the starting graph first.
std::vector<Step> edit_at_random(unsigned seed, int length, EditorDriver& driver,
                                 std::string& code) {
    testing::ActionSource source{seed};
    std::vector<Step> steps{{driver.editor.graph(), driver.editor.shader()}};
    // One action more than `length`, the last being the release. With a length of 150 that is at
    // most 151 steps, under the limit of 200. At the limit the depth would stop growing, and the
    // test below would miss steps.
    for (int i = 0; i <= length; ++i) {
        EditorAction action = source.next_with_keys(driver, 8);
        while (is_history_key(action)) action = source.next_with_keys(driver, 8);
        // The last action ends any drag, so that undo may act.
        if (i == length) action = LeftReleased{driver.hw};
        const std::size_t depth = driver.editor.undo_depth();
        follow(driver.act(action), code);
        EXPECT_LE(driver.editor.undo_depth(), depth + 1) << "one action, at most one step";
        // Without undo in the sequence, a deeper history is the sign of a new step. Actions in the
        // middle of a drag change the graph but not the depth, so those graphs are not kept.
        if (driver.editor.undo_depth() > depth) {
            steps.push_back({driver.editor.graph(), driver.editor.shader()});
        }
    }
    return steps;
}

TEST(EditorHistoryProperty, AsManyUndosGiveTheStartAndRedoReplaysEveryStep) {
    // The most edits any one seed produced, checked at the end so that the test cannot pass on
    // sequences that hardly edit.
    int longest = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // A failure names its seed, which is enough to play the same sequence again with the same
        // standard library.
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        EditorDriver driver{0.5f};
        std::string code = driver.editor.shader();
        const std::vector<Step> steps = edit_at_random(seed, 150, driver, code);
        const std::size_t edits = steps.size() - 1;
        ASSERT_EQ(driver.editor.undo_depth(), edits);
        longest = std::max(longest, static_cast<int>(edits));
        for (std::size_t back = 1; back <= edits; ++back) {
            follow(driver.act(Undo{}), code);
            // With 20 edits, the first undo must give entry 19 and the twentieth entry 0, the
            // starting graph.
            const Step& expected = steps[edits - back];
            ASSERT_EQ(driver.editor.graph(), expected.graph) << "undo " << back;
            ASSERT_EQ(driver.editor.shader(), expected.shader);
            ASSERT_EQ(code, expected.shader) << "the code editor follows the undo";
        }
        ASSERT_FALSE(driver.act(Undo{}));
        ASSERT_EQ(driver.editor.graph(), NodeEditor().graph());
        // Starts at 1 because entry 0 is the graph the editor already shows; each redo leads to
        // the next entry.
        for (std::size_t again = 1; again <= edits; ++again) {
            follow(driver.act(Redo{}), code);
            ASSERT_EQ(driver.editor.graph(), steps[again].graph) << "redo " << again;
            ASSERT_EQ(code, steps[again].shader) << "the code editor follows the redo";
        }
        ASSERT_FALSE(driver.act(Redo{}));
    }
    EXPECT_GT(longest, 15) << "the sequences must edit, not idle around";
}

// Undo, redo and edits mixed: the editor walks one straight timeline, and an
// edit after an undo cuts off what lay ahead.
TEST(EditorHistoryProperty, UndoAndRedoWalkOneTimelineThatANewEditCuts) {
    int cuts = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        testing::ActionSource source{seed};
        EditorDriver driver{0.5f};
        std::string code = driver.editor.shader();
        // A plain model of the history to hold the editor against: every graph on the current
        // line, with `at` the index of the one the editor should show.
        std::vector<graph::ShaderNodeGraph> timeline{driver.editor.graph()};
        std::size_t at = 0;
        for (int i = 0; i < 200; ++i) {
            const EditorAction action = source.next_with_keys(driver, 4);
            const std::size_t depth = driver.editor.undo_depth();
            follow(driver.act(action), code);
            // The kind of action is not enough: an undo with nothing left, or during a drag, does
            // nothing. Only a change of depth moves `at`.
            if (std::holds_alternative<Undo>(action) && driver.editor.undo_depth() < depth) {
                --at;
            } else if (std::holds_alternative<Redo>(action) && driver.editor.undo_depth() > depth) {
                ++at;
            } else if (driver.editor.undo_depth() > depth) {
                // Counted only when something lay ahead. With four graphs and `at` 1, entries 2
                // and 3 are erased and the new graph becomes entry 2, the last.
                if (at + 1 < timeline.size()) ++cuts;
                timeline.erase(timeline.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                               timeline.end());
                timeline.push_back(driver.editor.graph());
                ++at;
            } else {
                // No step was made or walked. The graph may be halfway through a drag and differ
                // from the timeline, so it is not compared.
                continue;
            }
            ASSERT_EQ(driver.editor.graph(), timeline[at]) << "action " << i;
            ASSERT_EQ(driver.editor.undo_depth(), at);
            // With three graphs and `at` 1, there is one step to undo and one to redo. At most 200
            // actions run per seed, so the limit never drops a step and the depth stays equal to
            // `at`.
            ASSERT_EQ(driver.editor.redo_depth(), timeline.size() - 1 - at);
            if (is_history_key(action)) {
                // The text has been built from events alone since the start, so this also catches
                // an undo or redo that changed the shader without an event.
                ASSERT_EQ(code, driver.editor.shader());
            }
        }
    }
    EXPECT_GT(cuts, 100) << "edits after undos must happen";
}

}  // namespace
}  // namespace glintvale::nodes
