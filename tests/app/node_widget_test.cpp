// The node editor panel's pointer glue without a window: which pointer events
// become which editor actions (presses and wheel turns only while in bounds,
// releases of the left and middle buttons always, right releases never), the
// half-height units and height over width, the half-open bounds, and the
// pointer shape asked for in each editor state; which keys become which
// editor actions.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/node_widget.hpp"

namespace glintvale::app {
namespace {

using nodes::EditorAction;
using ui::ButtonPressed;
using ui::ButtonReleased;
using ui::MouseButton;
using ui::MouseEvent;
using ui::PointerMoved;
using ui::WheelScrolled;

// 800 x 400 at (100, 50): twice as wide as high.
constexpr Rect k_bounds{100.0f, 50.0f, 800.0f, 400.0f};
// With a height of 400 the half-height unit is 200 pixels, so this point becomes x = (500 - 100) /
// 200 = 2 and y = -(250 - 50) / 200 = -1: the origin is the top left corner and y is negative
// going down.
constexpr PointerMoved k_in{500.0f, 250.0f};   // the centre
// The right edge is at 100 + 800 = 900, so 950 is past it and maps to x = 850 / 200 = 4.25. The
// height is the same as for k_in, so x alone puts the point outside.
constexpr PointerMoved k_out{950.0f, 250.0f};  // right of the widget

// Two actions are the same when they hold the same alternative and the same data. The index test
// must come first: after it, each std::get on b names the alternative b really holds and cannot
// throw. A kind of action that gains a field needs a branch here, or the tables below will not
// notice a wrong value in it.
bool same(const EditorAction& a, const EditorAction& b) {
    if (a.index() != b.index()) return false;
    if (const auto* m = std::get_if<nodes::MouseMoved>(&a)) {
        // The floats are compared exactly, with no tolerance. The expected positions and ratios,
        // such as 4.25 and 0.5, have exact binary values, and a new row should use numbers that
        // divide as evenly.
        const auto& n = std::get<nodes::MouseMoved>(b);
        return m->in_bounds == n.in_bounds && m->x == n.x && m->y == n.y &&
               m->height_over_width == n.height_over_width;
    }
    if (const auto* r = std::get_if<nodes::LeftReleased>(&a)) {
        return r->height_over_width == std::get<nodes::LeftReleased>(b).height_over_width;
    }
    if (const auto* r = std::get_if<nodes::RightPressed>(&a)) {
        return r->height_over_width == std::get<nodes::RightPressed>(b).height_over_width;
    }
    if (const auto* p = std::get_if<nodes::LeftPressed>(&a)) {
        return p->extend == std::get<nodes::LeftPressed>(b).extend;
    }
    if (const auto* p = std::get_if<nodes::Paste>(&a)) {
        return p->height_over_width == std::get<nodes::Paste>(b).height_over_width;
    }
    // The flag tells a line wheel from a pixel wheel. Both rows of the table expect the amounts
    // unchanged, so a conversion between the two units would show up here.
    if (const auto* s = std::get_if<nodes::Scrolled>(&a)) {
        const auto& t = std::get<nodes::Scrolled>(b);
        return s->lines == t.lines && s->dx == t.dx && s->dy == t.dy;
    }
    // The kinds without a branch above, such as MiddlePressed or Undo, are told apart by their
    // index alone.
    return true;
}

TEST(NodeWidgetEvents, EachEventFollowsTheTable) {
    struct Case {
        const char* name;
        // Where the pointer was before the first event of the frame. A press or a wheel turn
        // carries no position of its own, so in a row without a move this alone decides whether it
        // counts.
        bool mouse_in_bounds;
        std::vector<MouseEvent> events;
        // Empty when the events must produce nothing at all.
        std::vector<EditorAction> expected;
    };
    // The last field is height over width, 400 / 800 = 0.5, the same ratio that left releases and
    // right presses must carry.
    const nodes::MouseMoved centre{true, 2.0f, -1.0f, 0.5f};
    // A move outside the bounds still yields a MouseMoved, with its flag false and its position
    // not clamped: x = 900 gives (900 - 100) / 200 = 4.0.
    const Case cases[] = {
        {"move to the centre", false, {k_in}, {centre}},
        {"move to the top left corner",
         false,
         {PointerMoved{100, 50}},
         {nodes::MouseMoved{true, 0, 0, 0.5f}}},
        {"right edge is outside",
         true,
         {PointerMoved{900, 250}},
         {nodes::MouseMoved{false, 4.0f, -1.0f, 0.5f}}},
        {"bottom edge is outside",
         true,
         {PointerMoved{500, 450}},
         {nodes::MouseMoved{false, 2.0f, -2.0f, 0.5f}}},
        {"left press inside", true, {ButtonPressed{MouseButton::Left}}, {nodes::LeftPressed{}}},
        {"left press outside", false, {ButtonPressed{MouseButton::Left}}, {}},
        {"shift-press extends the selection",
         true,
         {ButtonPressed{MouseButton::Left, GLFW_MOD_SHIFT}},
         {nodes::LeftPressed{true}}},
        {"ctrl-press extends the selection",
         true,
         {ButtonPressed{MouseButton::Left, GLFW_MOD_CONTROL}},
         {nodes::LeftPressed{true}}},
        {"alt-press does not", true, {ButtonPressed{MouseButton::Left, GLFW_MOD_ALT}},
         {nodes::LeftPressed{false}}},
        {"left release outside",
         false,
         {ButtonReleased{MouseButton::Left}},
         {nodes::LeftReleased{0.5f}}},
        {"middle press inside",
         true,
         {ButtonPressed{MouseButton::Middle}},
         {nodes::MiddlePressed{}}},
        {"middle press outside", false, {ButtonPressed{MouseButton::Middle}}, {}},
        {"middle release outside",
         false,
         {ButtonReleased{MouseButton::Middle}},
         {nodes::MiddleReleased{}}},
        {"right press inside",
         true,
         {ButtonPressed{MouseButton::Right}},
         {nodes::RightPressed{0.5f}}},
        {"right press outside", false, {ButtonPressed{MouseButton::Right}}, {}},
        {"right release inside", true, {ButtonReleased{MouseButton::Right}}, {}},
        {"other button",
         true,
         {ButtonPressed{MouseButton::Other}, ButtonReleased{MouseButton::Other}},
         {}},
        {"pixel wheel inside, as delivered",
         true,
         {WheelScrolled{false, 3.0f, -12.0f}},
         {nodes::Scrolled{false, 3.0f, -12.0f}}},
        {"line wheel inside",
         true,
         {WheelScrolled{true, 0.0f, 1.0f}},
         {nodes::Scrolled{true, 0.0f, 1.0f}}},
        {"wheel outside", false, {WheelScrolled{true, 0.0f, 1.0f}}, {}},
        // The flag follows the moves of the same frame, as the editor's will.
        {"move in, then press",
         false,
         {k_in, ButtonPressed{MouseButton::Left}},
         {centre, nodes::LeftPressed{}}},
        {"move out, then press",
         true,
         {k_out, ButtonPressed{MouseButton::Left}},
         {nodes::MouseMoved{false, 4.25f, -1.0f, 0.5f}}},
    };
    for (const Case& c : cases) {
        // The flag is only a starting value. "move out, then press" starts with true, yet the move
        // turns it false, so the press is dropped and one action is left.
        const auto actions = editor_actions(c.events, k_bounds, c.mouse_in_bounds);
        // The sizes must agree before the loop indexes both lists. A mismatch ends the whole test,
        // while a wrong action below is reported and the loop goes on.
        ASSERT_EQ(actions.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            EXPECT_TRUE(same(actions[i], c.expected[i])) << c.name << ", action " << i;
        }
    }
}

// Modifiers must match exactly: an extra Alt or Shift turns a shortcut into nothing, or Undo into
// Redo. Caps Lock is the exception and is ignored.
TEST(NodeWidgetKeys, EachShortcutBecomesItsActionAndNoOtherKeyDoes) {
    constexpr int ctrl = GLFW_MOD_CONTROL;
    constexpr int shift = GLFW_MOD_SHIFT;
    struct Case {
        const char* name;
        int key;
        int modifiers;
        // No value means that the key must yield no action.
        std::optional<EditorAction> expected;
    };
    const Case cases[] = {
        {"Ctrl+Z", GLFW_KEY_Z, ctrl, nodes::Undo{}},
        {"Ctrl+Shift+Z", GLFW_KEY_Z, ctrl | shift, nodes::Redo{}},
        {"Ctrl+Y", GLFW_KEY_Y, ctrl, nodes::Redo{}},
        {"Ctrl+C", GLFW_KEY_C, ctrl, nodes::CopySelection{}},
        {"Ctrl+V, with the widget's height over width", GLFW_KEY_V, ctrl, nodes::Paste{0.5f}},
        {"Ctrl+D", GLFW_KEY_D, ctrl, nodes::Duplicate{}},
        {"Delete", GLFW_KEY_DELETE, 0, nodes::DeleteSelection{}},
        {"Ctrl+Z with Caps Lock on", GLFW_KEY_Z, ctrl | GLFW_MOD_CAPS_LOCK, nodes::Undo{}},
        {"Z alone", GLFW_KEY_Z, 0, std::nullopt},
        {"Ctrl+Alt+Z", GLFW_KEY_Z, ctrl | GLFW_MOD_ALT, std::nullopt},
        {"Ctrl+Shift+Y", GLFW_KEY_Y, ctrl | shift, std::nullopt},
        {"Shift+Delete", GLFW_KEY_DELETE, shift, std::nullopt},
        {"Ctrl+A", GLFW_KEY_A, ctrl, std::nullopt},
        {"Escape", GLFW_KEY_ESCAPE, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const ui::KeyEvent key[] = {ui::KeyPress{c.key, c.modifiers, false}};
        // The ratio is handed in directly, as a key event has no bounds to derive it from. It
        // comes back in the Paste action.
        const auto actions = editor_key_actions(key, 0.5f);
        ASSERT_EQ(actions.size(), c.expected ? 1u : 0u) << c.name;
        if (c.expected) {
            EXPECT_TRUE(same(actions[0], *c.expected)) << c.name;
        }
    }
    // Several presses of one frame come out in order, each with its own
    // modifiers; typed characters are not the editor's.
    const ui::KeyEvent keys[] = {ui::KeyPress{GLFW_KEY_C, ctrl, false},
                                 ui::KeyPress{GLFW_KEY_Q, ctrl, false}, ui::CharacterTyped{U'z'},
                                 ui::KeyPress{GLFW_KEY_V, ctrl, false},
                                 ui::KeyPress{GLFW_KEY_Z, 0, false},
                                 ui::KeyPress{GLFW_KEY_Z, ctrl, false}};
    // Six events give three actions: Ctrl+Q, the typed character and Z without Ctrl drop out, and
    // the rest keep their order.
    const auto actions = editor_key_actions(keys, 0.5f);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<nodes::CopySelection>(actions[0]));
    // Only the kind is checked here; the ratio inside Paste is covered by the table above.
    EXPECT_TRUE(std::holds_alternative<nodes::Paste>(actions[1]));
    EXPECT_TRUE(std::holds_alternative<nodes::Undo>(actions[2]));
}

// Outside the bounds there is no shape, even if the state still says Hovering. Moving a node and
// dragging a handle are the exceptions: they keep their shape when the pointer leaves the panel in
// mid-drag.
TEST(NodeWidgetCursor, ShapeFollowsTheEditorState) {
    using nodes::graph::Grab;
    using nodes::graph::Handle;
    using nodes::graph::InputSocket;
    using nodes::graph::OutputSocket;
    using ui::Cursor;
    struct Case {
        const char* name;
        nodes::EditorState state;
        std::optional<PointerMoved> pointer;
        // No value means that the editor asks for no shape, which differs from asking for the
        // crosshair.
        std::optional<Cursor> expected;
    };
    const Case cases[] = {
        {"idle inside", nodes::Idle{}, k_in, Cursor::Crosshair},
        {"idle outside", nodes::Idle{}, k_out, std::nullopt},
        {"idle, pointer off the window", nodes::Idle{}, std::nullopt, std::nullopt},
        {"idle on the right edge", nodes::Idle{}, PointerMoved{900, 250}, std::nullopt},
        {"hovering a handle", nodes::Hovering{1, {}, Handle{1}}, k_in, Cursor::ResizeHorizontal},
        {"hovering a grab strip", nodes::Hovering{1, {}, Grab{}}, k_in, Cursor::Grab},
        {"hovering an input socket", nodes::Hovering{1, {}, InputSocket{0}}, k_in, Cursor::Grab},
        {"hovering an output socket", nodes::Hovering{1, {}, OutputSocket{}}, k_in, Cursor::Grab},
        {"hovering, pointer gone", nodes::Hovering{1, {}, Grab{}}, k_out, std::nullopt},
        {"moving a node inside", nodes::MovingNode{}, k_in, Cursor::Grabbing},
        {"moving a node outside", nodes::MovingNode{}, k_out, Cursor::Grabbing},
        {"dragging a handle outside", nodes::DraggingHandle{}, k_out, Cursor::ResizeHorizontal},
        {"moving a link", nodes::MovingLink{}, k_in, Cursor::Crosshair},
        {"linking from an output", nodes::LinkingFromOutput{}, k_in, Cursor::Crosshair},
        {"linking from an input, outside", nodes::LinkingFromInput{}, k_out, std::nullopt},
        {"radial menu", nodes::RadialMenu{}, k_in, Cursor::Crosshair},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor_cursor(c.state, k_bounds, c.pointer), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace glintvale::app
