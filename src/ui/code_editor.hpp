// The code editor widget: draws a CodeContent (gutter with line numbers on
// the first row of each line, the visible rows in WGSL colours, the selection, the cursor, a placeholder
// when the text is empty) and reports what the player did as actions.
//
// The widget never changes the content: the application performs the
// returned actions (CodeContent::perform) in its update. It takes the
// keyboard while focused (a click on it, or `focus_next_code_editor`) and
// lets Escape through. Copy and cut put the selection on ImGui's clipboard;
// paste reads it. Depends on ImGui, the editor's model and the theme.
#pragma once

#include <imgui.h>

#include <optional>
#include <span>
#include <vector>

#include "ui/code_content.hpp"
#include "ui/key_event.hpp"
#include "ui/theme.hpp"

namespace glintvale::ui {

inline constexpr const char* k_code_placeholder = "Shader goes here.";

struct CodeEditorStyle {
    ImFont* font = nullptr;  // null: the current font; its size is the row height
    float padding = 5.0F;    // on all sides, logical pixels
    ImVec4 background{0.05F, 0.05F, 0.05F, 1.0F};
    ImVec4 text{palette::k_text.r, palette::k_text.g, palette::k_text.b, 1.0F};
    ImVec4 placeholder{palette::k_text.r, palette::k_text.g, palette::k_text.b, 0.4F};
    ImVec4 line_numbers{palette::k_text.r, palette::k_text.g, palette::k_text.b, 0.35F};
    ImVec4 selection{palette::k_primary.r, palette::k_primary.g, palette::k_primary.b, 0.35F};
    ImVec4 cursor{palette::k_text.r, palette::k_text.g, palette::k_text.b, 1.0F};
    ImVec4 error{palette::k_danger.r, palette::k_danger.g, palette::k_danger.b, 1.0F};
    ImVec4 error_tint{palette::k_danger.r, palette::k_danger.g, palette::k_danger.b, 0.18F};
    // Token colours; plain text is drawn in `text`.
    ImVec4 keyword{palette::k_primary.r, palette::k_primary.g, palette::k_primary.b, 1.0F};
    ImVec4 type{palette::k_success.r, palette::k_success.g, palette::k_success.b, 1.0F};
    ImVec4 builtin{palette::k_warning.r, palette::k_warning.g, palette::k_warning.b, 1.0F};
    ImVec4 number{0.816F, 0.541F, 0.647F, 1.0F};
    ImVec4 comment{0.478F, 0.478F, 0.541F, 1.0F};
    ImVec4 attribute{palette::k_danger.r, palette::k_danger.g, palette::k_danger.b, 1.0F};
    // A line of the text (1-based) to mark as wrong: a mark in the gutter and
    // a tint over the line.
    std::optional<int> error_line;
};

// Draws the editor over `size` logical pixels at ImGui's cursor, in the
// current window, and returns what the player did this frame, in order:
// while it holds the keyboard, each of `keys` (the frame's key events) is
// read with the modifiers of its own press.
// A SetViewSize action comes first whenever the whole rows the widget shows
// or the cells a row holds differ from the content's; lines longer than a
// row wrap.
std::vector<CodeEditorAction> code_editor(const char* id, const CodeContent& content, ImVec2 size,
                                          std::span<const KeyEvent> keys,
                                          const CodeEditorStyle& style = {});

// The next code editor drawn in the current window takes the keyboard, as if
// clicked (for a level that opens ready to type).
void focus_next_code_editor();

// Whether the editor `id` of the current window holds the keyboard.
bool code_editor_focused(const char* id);

}  // namespace glintvale::ui
