// Keyboard input as the window delivered it: key presses, each with the
// modifiers held at that press, and typed characters, in the order they came.
// A frame gets every event since the previous one, so a press and release
// between two frames is still one press. Depends on nothing but the standard
// library.
#pragma once

#include <variant>

namespace glintvale::ui {

// A key went down (GLFW key and modifier codes); `repeat` when the system
// repeats a key held down.
struct KeyPress {
    int key = 0;
    int modifiers = 0;
    bool repeat = false;
    bool operator==(const KeyPress&) const = default;
};

// A character of text typed (a Unicode code point).
struct CharacterTyped {
    char32_t code = 0;
    bool operator==(const CharacterTyped&) const = default;
};

using KeyEvent = std::variant<KeyPress, CharacterTyped>;

}  // namespace glintvale::ui
