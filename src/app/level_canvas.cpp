// Pointer and key events to draft gestures.
#include "app/level_canvas.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "app/node_widget.hpp"
#include "base/overloaded.hpp"

namespace glintvale::app {

// Turns window coordinates into level pixels and a frame's input events into draft gestures,
// keeping no state between calls. Mouse events are walked in order with a running pointer position
// and hold flag, so an event sees what earlier ones changed. Positions pass through the clamp
// here, which lets a drag carry on outside the level.
level::PixelPosition level_pixel(const Rect& canvas, float x, float y) {
    constexpr float k_last = static_cast<float>(level::k_side - 1);
    const float column = std::clamp(std::floor(x - canvas.x), 0.0F, k_last);
    const float row = std::clamp(std::floor(y - canvas.y), 0.0F, k_last);
    // Rows are counted from the canvas top but level y from the bottom, so row 0 becomes y =
    // k_side - 1.
    return {static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(k_last - row)};
}

std::vector<level::DraftAction> draft_actions(std::span<const ui::MouseEvent> events,
                                              const Rect& canvas,
                                              std::optional<ui::PointerMoved> pointer, bool held) {
    std::vector<level::DraftAction> actions;
    // Captures `pointer` by reference, so a move earlier in the same batch decides where a later
    // press or wheel turn lands; false while the position is unknown.
    const auto over = [&] { return pointer && inside(canvas, pointer->x, pointer->y); };
    for (const ui::MouseEvent& event : events) {
        std::visit(Overloaded{
                       [&](const ui::PointerMoved& moved) {
                           pointer = moved;
                           if (held)
                               actions.emplace_back(
                                   level::draft::Drag{level_pixel(canvas, moved.x, moved.y)});
                       },
                       [&](const ui::ButtonPressed& pressed) {
                           if (pressed.button != ui::MouseButton::Left || !over()) return;
                           actions.emplace_back(
                               level::draft::Press{level_pixel(canvas, pointer->x, pointer->y)});
                           held = true;
                       },
                       [&](const ui::ButtonReleased& released) {
                           // A release off the level must still end the hold, so `over` is not
                           // asked; one whose press began outside finds `held` false.
                           if (released.button != ui::MouseButton::Left || !held) return;
                           actions.emplace_back(level::draft::Release{});
                           held = false;
                       },
                       [&](const ui::WheelScrolled& wheel) {
                           // Rounds half away from zero: 0.4 gives no gesture, -1.5 gives -2, and
                           // no remainder is carried over.
                           const auto notches = static_cast<std::int32_t>(std::lround(wheel.dy));
                           if (!over() || notches == 0) return;
                           actions.emplace_back(level::draft::Wheel{
                               level_pixel(canvas, pointer->x, pointer->y), notches});
                       },
                   },
                   event);
    }
    return actions;
}

std::vector<level::DraftAction> draft_key_actions(std::span<const ui::KeyEvent> keys) {
    std::vector<level::DraftAction> actions;
    for (const ui::KeyEvent& event : keys) {
        // Null when the event holds another kind of key event.
        const auto* press = std::get_if<ui::KeyPress>(&event);
        if (press != nullptr && press->key == GLFW_KEY_DELETE) {
            actions.emplace_back(level::draft::Delete{});
        }
    }
    return actions;
}

}  // namespace glintvale::app
