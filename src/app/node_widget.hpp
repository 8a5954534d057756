// The node editor panel's glue between the pointer and the editor: which
// pointer events become which editor actions, and which pointer shape each
// interaction state asks for. Pure: plain events and rectangles in, plain
// actions and shapes out, so it is tested without a window.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/geometry.hpp"
#include "nodes/editor.hpp"
#include "ui/runner.hpp"

namespace glintvale::app {

// Whether (x, y) lies in the half-open bounds: the left and top edges are
// inside, the right and bottom ones are not.
bool inside(const Rect& bounds, float x, float y);

// The editor actions for this frame's pointer events over a widget at
// `bounds` (logical pixels, y down). `mouse_in_bounds` is the editor's flag
// before the first event; each move updates it as the editor will, so a move
// into the widget followed by a press in the same frame sends the press.
// Presses and wheel turns go out only while in bounds, left and middle
// releases always, right releases and other buttons never; a left press with
// Shift or Ctrl held extends the selection.
std::vector<nodes::EditorAction> editor_actions(std::span<const ui::MouseEvent> events,
                                                const Rect& bounds, bool mouse_in_bounds);

// The editor actions for this frame's key presses (GLFW key and modifier
// codes, each press with its own modifiers, in order; typed characters
// ignored): Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+C copy,
// Ctrl+V paste, Ctrl+D duplicate, Delete deletes. The caller sends them only
// while the pointer is over the widget and the code editor does not hold the
// keyboard.
std::vector<nodes::EditorAction> editor_key_actions(std::span<const ui::KeyEvent> keys,
                                                    float height_over_width);

// The pointer shape for the editor's state with the pointer at `pointer`
// (none when it is not over the window); none leaves the window's own.
std::optional<ui::Cursor> editor_cursor(const nodes::EditorState& state, const Rect& bounds,
                                        std::optional<ui::PointerMoved> pointer);

}  // namespace glintvale::app
