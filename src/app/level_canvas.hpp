// The edit mode's glue between the pointer and the draft level: which
// pointer and key events over the level become which draft gestures. Pure:
// plain events and rectangles in, plain gestures out, so it is tested
// without a window.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/geometry.hpp"
#include "rules/level/level_draft.hpp"
#include "ui/key_event.hpp"
#include "ui/runner.hpp"

namespace glintvale::app {

// The level pixel under the window point (x, y) of a level drawn at
// `canvas`, one screen pixel per level pixel, y up; points beyond the level
// are taken at its nearest edge.
level::PixelPosition level_pixel(const Rect& canvas, float x, float y);

// The draft gestures of this frame's pointer events over a level drawn at
// `canvas`. `pointer` is where the pointer was before the first event (none
// when unknown), `held` whether a press on the draft is held. A left press
// inside the level presses there; moves while held drag, anywhere; the left
// release ends the hold; a wheel turn inside the level sizes, a notch a line.
std::vector<level::DraftAction> draft_actions(std::span<const ui::MouseEvent> events,
                                              const Rect& canvas,
                                              std::optional<ui::PointerMoved> pointer, bool held);

// Delete for each press of the Delete key (whatever the modifiers); the
// caller sends them only while the pointer is over the level and no text
// field holds the keyboard.
std::vector<level::DraftAction> draft_key_actions(std::span<const ui::KeyEvent> keys);

}  // namespace glintvale::app
