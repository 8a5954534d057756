// Pointer events to editor actions, and the pointer shape per state.
#include "app/node_widget.hpp"

#include <GLFW/glfw3.h>

#include <variant>

#include "base/overloaded.hpp"

namespace glintvale::app {

// Turns one frame's mouse and key events into lists of editor actions, and picks a pointer shape
// from the editor's state. Nothing is kept between calls: the caller passes in the bounds flag,
// the aspect ratio and the state, and gets the actions back in the order of the events that caused
// them. Pointer moves and the cursor choice share the bounds test here, so they agree on the
// edges. With x = 10 and a width of 100, 10 is inside and 110 is not, and bounds of zero width or
// height contain no point.
bool inside(const Rect& bounds, float x, float y) {
    return bounds.x <= x && x < bounds.x + bounds.width && bounds.y <= y &&
           y < bounds.y + bounds.height;
}

std::vector<nodes::EditorAction> editor_actions(std::span<const ui::MouseEvent> events,
                                                const Rect& bounds, bool mouse_in_bounds) {
    // Needs a width above zero. A widget 400 wide and 200 high gives 0.5.
    const float height_over_width = bounds.height / bounds.width;
    std::vector<nodes::EditorAction> actions;
    for (const ui::MouseEvent& event : events) {
        std::visit(Overloaded{
                       [&](const ui::PointerMoved& moved) {
                           // The parameter is a copy captured by reference, so the new value
                           // governs the later events of this call but does not reach the caller's
                           // flag.
                           mouse_in_bounds = inside(bounds, moved.x, moved.y);
                           // Sent for moves outside the bounds too, with the flag false. Both axes
                           // are divided by the height, so x and y keep one scale, and y is
                           // negated to point up. In a 400 by 200 widget at the origin, (100, 50)
                           // becomes (1, -0.5).
                           actions.emplace_back(nodes::MouseMoved{
                               mouse_in_bounds, (moved.x - bounds.x) * 2.0f / bounds.height,
                               -(moved.y - bounds.y) * 2.0f / bounds.height, height_over_width});
                       },
                       [&](const ui::ButtonPressed& pressed) {
                           if (!mouse_in_bounds) return;
                           if (pressed.button == ui::MouseButton::Left) {
                               // One of the two bits is enough, and other modifiers do not matter
                               // here.
                               const int extend = GLFW_MOD_SHIFT | GLFW_MOD_CONTROL;
                               actions.emplace_back(
                                   nodes::LeftPressed{(pressed.modifiers & extend) != 0});
                           } else if (pressed.button == ui::MouseButton::Middle) {
                               actions.emplace_back(nodes::MiddlePressed{});
                           } else if (pressed.button == ui::MouseButton::Right) {
                               actions.emplace_back(nodes::RightPressed{height_over_width});
                           }
                       },
                       [&](const ui::ButtonReleased& released) {
                           // Not tied to the bounds, so a drag let go outside the widget still
                           // gets its release.
                           if (released.button == ui::MouseButton::Left) {
                               actions.emplace_back(nodes::LeftReleased{height_over_width});
                           } else if (released.button == ui::MouseButton::Middle) {
                               actions.emplace_back(nodes::MiddleReleased{});
                           }
                       },
                       [&](const ui::WheelScrolled& wheel) {
                           if (!mouse_in_bounds) return;
                           actions.emplace_back(nodes::Scrolled{wheel.lines, wheel.dx, wheel.dy});
                       },
                   },
                   event);
    }
    return actions;
}

std::vector<nodes::EditorAction> editor_key_actions(std::span<const ui::KeyEvent> keys,
                                                    float height_over_width) {
    std::vector<nodes::EditorAction> actions;
    for (const ui::KeyEvent& event : keys) {
        const auto* press = std::get_if<ui::KeyPress>(&event);
        if (press == nullptr) continue;
        // Dropping the lock-key bits lets the exact comparisons below work with Caps Lock on.
        // Being exact, they also make Ctrl+Alt+Z do nothing.
        const int held = press->modifiers & (GLFW_MOD_CONTROL | GLFW_MOD_SHIFT | GLFW_MOD_ALT |
                                             GLFW_MOD_SUPER);
        const bool ctrl = held == GLFW_MOD_CONTROL;
        const bool ctrl_shift = held == (GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
        switch (press->key) {
            case GLFW_KEY_Z:
                // At most one of these two tests can hold, so Ctrl+Shift+Z does not undo as well.
                if (ctrl) actions.emplace_back(nodes::Undo{});
                if (ctrl_shift) actions.emplace_back(nodes::Redo{});
                break;
            case GLFW_KEY_Y:
                if (ctrl) actions.emplace_back(nodes::Redo{});
                break;
            case GLFW_KEY_C:
                if (ctrl) actions.emplace_back(nodes::CopySelection{});
                break;
            case GLFW_KEY_V:
                if (ctrl) actions.emplace_back(nodes::Paste{height_over_width});
                break;
            case GLFW_KEY_D:
                if (ctrl) actions.emplace_back(nodes::Duplicate{});
                break;
            case GLFW_KEY_DELETE:
                if (held == 0) actions.emplace_back(nodes::DeleteSelection{});
                break;
            default:
                break;
        }
    }
    return actions;
}

std::optional<ui::Cursor> editor_cursor(const nodes::EditorState& state, const Rect& bounds,
                                        std::optional<ui::PointerMoved> pointer) {
    const bool in = pointer && inside(bounds, pointer->x, pointer->y);
    // The two drag states are tested before the bounds, so their shapes stay while the pointer is
    // dragged out of the widget.
    if (std::holds_alternative<nodes::MovingNode>(state)) return ui::Cursor::Grabbing;
    if (std::holds_alternative<nodes::DraggingHandle>(state)) return ui::Cursor::ResizeHorizontal;
    if (!in) return std::nullopt;
    // Handles ask for the resize shape; whatever else is hovered gets the grab shape.
    if (const auto* hovering = std::get_if<nodes::Hovering>(&state)) {
        if (std::holds_alternative<nodes::graph::Handle>(hovering->target)) {
            return ui::Cursor::ResizeHorizontal;
        }
        return ui::Cursor::Grab;
    }
    return ui::Cursor::Crosshair;
}

}  // namespace glintvale::app
