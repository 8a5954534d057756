// A burst of 30 key taps for the code editor, as xdotool names them, as the
// window queues them (each press with its own modifiers) and as the actions
// the editor must report for them, one each, in order. Moves with and
// without Shift, Backspace, Ctrl+A, Ctrl+Z and the other shortcuts follow one
// another, so a lost, repeated or reordered press or a modifier read from
// the wrong press shows in the list.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "ui/code_content.hpp"
#include "ui/key_event.hpp"

namespace glintvale::ui::testing {

struct Tap {
    const char* xdotool;
    KeyEvent event;
    CodeEditorAction action;
};

// The text the burst starts from, with the cursor at its start; whole lines
// fit the test's editor, so the page is its number of rows.
inline constexpr const char* k_burst_text =
    "fn fs_main() -> vec4<f32> {\n"
    "    let d = 0.5;\n"
    "    return vec4<f32>(d);\n"
    "}\n";

inline std::vector<Tap> key_burst(int page) {
    constexpr int ctrl = GLFW_MOD_CONTROL;
    constexpr int shift = GLFW_MOD_SHIFT;
    auto key = [](int code, int modifiers = 0) { return KeyEvent{KeyPress{code, modifiers}}; };
    return {
        {"ctrl+End", key(GLFW_KEY_END, ctrl), MoveCursor{Motion::TextEnd, false}},
        {"Up", key(GLFW_KEY_UP), MoveCursor{Motion::Up, false}},
        {"End", key(GLFW_KEY_END), MoveCursor{Motion::LineEnd, false}},
        {"BackSpace", key(GLFW_KEY_BACKSPACE), DeleteBackward{false}},
        {"BackSpace", key(GLFW_KEY_BACKSPACE), DeleteBackward{false}},
        {"Left", key(GLFW_KEY_LEFT), MoveCursor{Motion::Left, false}},
        {"shift+Left", key(GLFW_KEY_LEFT, shift), MoveCursor{Motion::Left, true}},
        {"Left", key(GLFW_KEY_LEFT), MoveCursor{Motion::Left, false}},
        {"ctrl+z", key(GLFW_KEY_Z, ctrl), Undo{}},
        {"Up", key(GLFW_KEY_UP), MoveCursor{Motion::Up, false}},
        {"Home", key(GLFW_KEY_HOME), MoveCursor{Motion::LineStart, false}},
        {"ctrl+Right", key(GLFW_KEY_RIGHT, ctrl), MoveCursor{Motion::WordRight, false}},
        {"Right", key(GLFW_KEY_RIGHT), MoveCursor{Motion::Right, false}},
        {"BackSpace", key(GLFW_KEY_BACKSPACE), DeleteBackward{false}},
        {"ctrl+BackSpace", key(GLFW_KEY_BACKSPACE, ctrl), DeleteBackward{true}},
        {"ctrl+a", key(GLFW_KEY_A, ctrl), SelectAll{}},
        {"ctrl+z", key(GLFW_KEY_Z, ctrl), Undo{}},
        {"ctrl+shift+z", key(GLFW_KEY_Z, ctrl | shift), Redo{}},
        {"Down", key(GLFW_KEY_DOWN), MoveCursor{Motion::Down, false}},
        {"shift+End", key(GLFW_KEY_END, shift), MoveCursor{Motion::LineEnd, true}},
        {"Delete", key(GLFW_KEY_DELETE), DeleteForward{false}},
        {"Return", key(GLFW_KEY_ENTER), InsertNewLine{}},
        {"Tab", key(GLFW_KEY_TAB), Indent{}},
        {"shift+Tab", key(GLFW_KEY_TAB, shift), Outdent{}},
        {"ctrl+z", key(GLFW_KEY_Z, ctrl), Undo{}},
        {"Page_Up", key(GLFW_KEY_PAGE_UP), MovePage{-page, false}},
        {"shift+Page_Down", key(GLFW_KEY_PAGE_DOWN, shift), MovePage{page, true}},
        {"ctrl+a", key(GLFW_KEY_A, ctrl), SelectAll{}},
        {"BackSpace", key(GLFW_KEY_BACKSPACE), DeleteBackward{false}},
        {"ctrl+z", key(GLFW_KEY_Z, ctrl), Undo{}},
    };
}

// The burst's actions performed on the starting text, one by one.
inline CodeContent after_burst(const std::vector<Tap>& burst, int page) {
    CodeContent content(k_burst_text);
    content.perform(SetViewSize{page});
    for (const Tap& tap : burst) content.perform(tap.action);
    return content;
}

}  // namespace glintvale::ui::testing
