// The code editor widget: focus held as ImGui's active item (the way ImGui's
// own text fields hold it), mouse and keyboard read into actions, and the
// visible lines drawn into the window's draw list, clipped to the widget.
#include "ui/code_editor.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "ui/utf8.hpp"

namespace glintvale::ui {

namespace {

constexpr int k_min_gutter_digits = 4;
constexpr float k_wheel_lines = 3.0F;  // lines per wheel notch
constexpr float k_cursor_width = 2.0F;
constexpr float k_error_mark_width = 3.0F;
constexpr float k_drag_threshold = 1.0F;  // pixels before a click becomes a drag

// How a press of the mouse button that is still held began.
enum class Press : int { none = 0, click = 1, double_click = 2 };

ImGuiID focus_request_key() {
    return ImHashStr("glintvale code editor focus request");
}

ImGuiID press_key(ImGuiID id) {
    return ImHashStr("press", 0, id);
}

int digits(int number) {
    int count = 1;
    for (; number >= 10; number /= 10) ++count;
    return count;
}

const ImVec4& token_colour(const CodeEditorStyle& style, TokenKind kind) {
    switch (kind) {
        case TokenKind::keyword:
            return style.keyword;
        case TokenKind::type:
            return style.type;
        case TokenKind::builtin:
            return style.builtin;
        case TokenKind::number:
            return style.number;
        case TokenKind::comment:
            return style.comment;
        case TokenKind::attribute:
            return style.attribute;
        case TokenKind::plain:
            break;
    }
    return style.text;
}

// Where things go in the widget, in screen coordinates.
struct Layout {
    ImFont* font = nullptr;
    float font_size = 0.0F;
    ImRect frame;
    float line_height = 0.0F;
    float text_left = 0.0F;
    float text_top = 0.0F;
    float gutter_right = 0.0F;
    int page_lines = 1;  // whole lines that fit
    int first_line = 0;

    float width(std::string_view text) const {
        return font->CalcTextSizeA(font_size, FLT_MAX, 0.0F, text.data(), text.data() + text.size())
            .x;
    }
    float x_of(std::string_view line, int column) const {
        return text_left + width(line.substr(0, utf8::byte_of(line, column)));
    }
    float row_top(int row) const { return text_top + static_cast<float>(row) * line_height; }
    float glyph_top(int row) const { return row_top(row) + (line_height - font_size) * 0.5F; }

    // The column whose boundary is nearest to `x`.
    int column_at(std::string_view line, float x) const {
        const float scale = font_size / font->FontSize;
        float left = text_left;
        int column = 0;
        for (std::size_t at = 0; at < line.size(); ++column) {
            char32_t code = utf8::decode(line, at);
            if (code > IM_UNICODE_CODEPOINT_MAX) code = IM_UNICODE_CODEPOINT_INVALID;
            const float advance = font->GetCharAdvance(static_cast<ImWchar>(code)) * scale;
            if (x < left + advance * 0.5F) return column;
            left += advance;
        }
        return column;
    }
};

Layout layout_for(const CodeContent& content, const ImRect& frame, const CodeEditorStyle& style) {
    Layout layout;
    layout.font = style.font != nullptr ? style.font : ImGui::GetFont();
    layout.font_size = style.font != nullptr ? style.font->FontSize : ImGui::GetFontSize();
    layout.frame = frame;
    layout.line_height = std::max(1.0F, std::round(layout.font_size * style.line_height));
    const float digit = layout.width("0");
    const int gutter_digits = std::max(k_min_gutter_digits, digits(content.line_count()));
    layout.gutter_right = frame.Min.x + style.padding + digit * static_cast<float>(gutter_digits);
    layout.text_left = layout.gutter_right + digit;
    layout.text_top = frame.Min.y + style.padding;
    const float text_height = frame.GetHeight() - 2.0F * style.padding;
    layout.page_lines = std::max(1, static_cast<int>(text_height / layout.line_height));
    layout.first_line = content.first_line();
    return layout;
}

// The text position under `mouse`; rows above or below the widget reach one
// line past the visible ones, so that dragging there scrolls. Below the last
// line is the end of the text.
TextPosition position_at(const CodeContent& content, const Layout& layout, ImVec2 mouse) {
    const int row = static_cast<int>(std::floor((mouse.y - layout.text_top) / layout.line_height));
    const int line = std::max(0, layout.first_line + std::clamp(row, -1, layout.page_lines));
    if (line >= content.line_count()) {
        const int last = content.line_count() - 1;
        return {last, utf8::length(content.line(last))};
    }
    return {line, layout.column_at(content.line(line), mouse.x)};
}

void take_focus(ImGuiID id, ImGuiWindow* window) {
    ImGui::SetActiveID(id, window);
    ImGui::SetFocusID(id, window);
    ImGui::FocusWindow(window);
    // Arrows, Home/End, Page Up/Down and Tab are the editor's while it holds
    // the keyboard, not ImGui navigation's.
    ImGuiContext& g = *GImGui;
    g.ActiveIdUsingNavDirMask |= (1U << ImGuiDir_Left) | (1U << ImGuiDir_Right) |
                                 (1U << ImGuiDir_Up) | (1U << ImGuiDir_Down);
    g.ActiveIdUsingKeyInputMask |= (ImU64{1} << ImGuiKey_Tab) | (ImU64{1} << ImGuiKey_Home) |
                                   (ImU64{1} << ImGuiKey_End) | (ImU64{1} << ImGuiKey_PageUp) |
                                   (ImU64{1} << ImGuiKey_PageDown);
}

void copy(const CodeContent& content, std::vector<CodeEditorAction>& actions) {
    if (content.has_selection()) ImGui::SetClipboardText(content.selected_text().c_str());
    actions.emplace_back(CopySelection{});
}

void cut(const CodeContent& content, std::vector<CodeEditorAction>& actions) {
    if (content.has_selection()) ImGui::SetClipboardText(content.selected_text().c_str());
    actions.emplace_back(CutSelection{});
}

void paste(std::vector<CodeEditorAction>& actions) {
    const char* text = ImGui::GetClipboardText();
    if (text != nullptr && *text != '\0') actions.emplace_back(PasteText{text});
}

bool pressed(ImGuiKey key) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true);
}

void read_characters(std::vector<CodeEditorAction>& actions) {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && !io.KeyAlt) return;  // shortcuts, not text (Ctrl+Alt is AltGr)
    for (const ImWchar c : io.InputQueueCharacters) {
        if (c < 0x20 || c == 0x7F) continue;
        std::string text;
        utf8::append(text, c);
        actions.emplace_back(TypeText{std::move(text)});
    }
}

void read_keys(const CodeContent& content, int page_lines, std::vector<CodeEditorAction>& actions) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool ctrl = io.KeyCtrl;
    const bool shift = io.KeyShift;
    struct MoveKey {
        ImGuiKey key;
        Motion motion;
        Motion with_ctrl;
    };
    static constexpr MoveKey k_move_keys[] = {
        {ImGuiKey_LeftArrow, Motion::left, Motion::word_left},
        {ImGuiKey_RightArrow, Motion::right, Motion::word_right},
        {ImGuiKey_UpArrow, Motion::up, Motion::up},
        {ImGuiKey_DownArrow, Motion::down, Motion::down},
        {ImGuiKey_Home, Motion::line_start, Motion::text_start},
        {ImGuiKey_End, Motion::line_end, Motion::text_end},
    };
    for (const MoveKey& move : k_move_keys) {
        if (pressed(move.key))
            actions.emplace_back(MoveCursor{ctrl ? move.with_ctrl : move.motion, shift});
    }
    if (pressed(ImGuiKey_PageUp)) actions.emplace_back(MovePage{-page_lines, shift});
    if (pressed(ImGuiKey_PageDown)) actions.emplace_back(MovePage{page_lines, shift});
    if (pressed(ImGuiKey_Backspace)) actions.emplace_back(DeleteBackward{ctrl});
    if (pressed(ImGuiKey_Delete)) {
        if (shift && !ctrl) {
            cut(content, actions);
        } else {
            actions.emplace_back(DeleteForward{ctrl});
        }
    }
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) {
        actions.emplace_back(InsertNewLine{});
    }
    if (pressed(ImGuiKey_Tab) && !ctrl) {
        if (shift) {
            actions.emplace_back(Outdent{});
        } else {
            actions.emplace_back(Indent{});
        }
    }
    if (pressed(ImGuiKey_Insert)) {
        if (ctrl) copy(content, actions);
        if (shift && !ctrl) paste(actions);
    }
    if (!ctrl) return;
    if (pressed(ImGuiKey_A)) actions.emplace_back(SelectAll{});
    if (pressed(ImGuiKey_C)) copy(content, actions);
    if (pressed(ImGuiKey_X)) cut(content, actions);
    if (pressed(ImGuiKey_V)) paste(actions);
    if (pressed(ImGuiKey_Z)) {
        if (shift) {
            actions.emplace_back(Redo{});
        } else {
            actions.emplace_back(Undo{});
        }
    }
    if (pressed(ImGuiKey_Y)) actions.emplace_back(Redo{});
}

// Clicks, double clicks and drags; `press` remembers how the held button's
// press began.
void read_mouse(const CodeContent& content, const Layout& layout, bool hovered, int& press,
                std::vector<CodeEditorAction>& actions) {
    const ImGuiIO& io = ImGui::GetIO();
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const TextPosition at = position_at(content, layout, io.MousePos);
        if (io.MouseDoubleClicked[ImGuiMouseButton_Left]) {
            actions.emplace_back(SelectWordAt{at});
            press = static_cast<int>(Press::double_click);
        } else {
            actions.emplace_back(ClickAt{at, io.KeyShift});
            press = static_cast<int>(Press::click);
        }
        return;
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        press = static_cast<int>(Press::none);
        return;
    }
    // A double click's word stays selected until the mouse really moves.
    const float threshold =
        press == static_cast<int>(Press::click) ? k_drag_threshold : io.MouseDragThreshold;
    if (press != static_cast<int>(Press::none) &&
        ImGui::IsMouseDragging(ImGuiMouseButton_Left, threshold)) {
        const TextPosition at = position_at(content, layout, io.MousePos);
        if (at != content.cursor()) actions.emplace_back(DragTo{at});
    }
}

void read_wheel(bool hovered, std::vector<CodeEditorAction>& actions) {
    const float wheel = ImGui::GetIO().MouseWheel;
    if (!hovered || wheel == 0.0F) return;
    int lines = static_cast<int>(std::lround(-wheel * k_wheel_lines));
    if (lines == 0) lines = wheel > 0.0F ? -1 : 1;
    actions.emplace_back(ScrollLines{lines});
}

void draw_line(ImDrawList& draw, const CodeContent& content, const Layout& layout,
               const CodeEditorStyle& style, int line, int row) {
    const std::string_view text = content.line(line);
    float x = layout.text_left;
    const float y = layout.glyph_top(row);
    std::size_t byte = 0;
    int column = 0;
    for (const TokenSpan& span : content.line_spans(line)) {
        const std::size_t begin = byte + utf8::byte_of(text.substr(byte), span.begin - column);
        const std::size_t end = begin + utf8::byte_of(text.substr(begin), span.end - span.begin);
        const std::string_view piece = text.substr(begin, end - begin);
        draw.AddText(layout.font, layout.font_size, {x, y},
                     ImGui::GetColorU32(token_colour(style, span.kind)), piece.data(),
                     piece.data() + piece.size());
        x += layout.width(piece);
        byte = end;
        column = span.end;
    }
}

void draw_gutter_number(ImDrawList& draw, const CodeContent& content, const Layout& layout,
                        const CodeEditorStyle& style, int line, int row) {
    const std::string number = std::to_string(line + 1);
    const bool error = style.error_line && *style.error_line == line + 1;
    const ImVec4& colour = error                           ? style.error
                           : line == content.cursor().line ? style.text
                                                           : style.line_numbers;
    draw.AddText(layout.font, layout.font_size,
                 {layout.gutter_right - layout.width(number), layout.glyph_top(row)},
                 ImGui::GetColorU32(colour), number.data(), number.data() + number.size());
}

void draw_error_line(ImDrawList& draw, const Layout& layout, const CodeEditorStyle& style,
                     int row) {
    const float top = layout.row_top(row);
    const float bottom = top + layout.line_height;
    draw.AddRectFilled({layout.frame.Min.x, top}, {layout.frame.Max.x, bottom},
                       ImGui::GetColorU32(style.error_tint));
    draw.AddRectFilled({layout.frame.Min.x, top}, {layout.frame.Min.x + k_error_mark_width, bottom},
                       ImGui::GetColorU32(style.error));
}

void draw_selection(ImDrawList& draw, const CodeContent& content, const Layout& layout,
                    const CodeEditorStyle& style, int line, int row) {
    const TextRange range = content.selection();
    if (range.begin == range.end || line < range.begin.line || line > range.end.line) return;
    const std::string_view text = content.line(line);
    const int from = line == range.begin.line ? range.begin.column : 0;
    const int to = line == range.end.line ? range.end.column : utf8::length(text);
    float right = layout.x_of(text, to);
    if (line != range.end.line) right += layout.width(" ");  // the line break
    const float top = layout.row_top(row);
    draw.AddRectFilled({layout.x_of(text, from), top}, {right, top + layout.line_height},
                       ImGui::GetColorU32(style.selection));
}

void draw(const CodeContent& content, const Layout& layout, const CodeEditorStyle& style,
          bool focused) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(layout.frame.Min, layout.frame.Max, ImGui::GetColorU32(style.background));
    draw.PushClipRect(layout.frame.Min, layout.frame.Max, true);
    // The whole lines, and the one cut by the bottom edge.
    const int rows = std::min(layout.page_lines + 1, content.line_count() - layout.first_line);
    for (int row = 0; row < rows; ++row) {
        const int line = layout.first_line + row;
        if (style.error_line && *style.error_line == line + 1) {
            draw_error_line(draw, layout, style, row);
        }
        draw_gutter_number(draw, content, layout, style, line, row);
        draw_selection(draw, content, layout, style, line, row);
        draw_line(draw, content, layout, style, line, row);
    }
    if (content.empty()) {
        draw.AddText(layout.font, layout.font_size, {layout.text_left, layout.glyph_top(0)},
                     ImGui::GetColorU32(style.placeholder), k_code_placeholder);
    }
    const TextPosition cursor = content.cursor();
    const int cursor_row = cursor.line - layout.first_line;
    if (focused && cursor_row >= 0 && cursor_row <= layout.page_lines) {
        const float x = layout.x_of(content.line(cursor.line), cursor.column);
        const float top = layout.row_top(cursor_row);
        draw.AddRectFilled({x, top}, {x + k_cursor_width, top + layout.line_height},
                           ImGui::GetColorU32(style.cursor));
    }
    draw.PopClipRect();
}

}  // namespace

std::vector<CodeEditorAction> code_editor(const char* id, const CodeContent& content, ImVec2 size,
                                          const CodeEditorStyle& style) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID item = window->GetID(id);
    const ImVec2 top_left = window->DC.CursorPos;
    const ImRect frame(top_left, {top_left.x + size.x, top_left.y + size.y});
    ImGui::ItemSize(frame);
    const bool visible = ImGui::ItemAdd(frame, item);
    const bool hovered = ImGui::ItemHoverable(frame, item);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
        ImGui::SetItemUsingMouseWheel();
    }

    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    if (clicked || storage.GetBool(focus_request_key())) {
        storage.SetBool(focus_request_key(), false);
        take_focus(item, window);
    }
    ImGuiContext& g = *GImGui;
    if (g.ActiveId == item && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !hovered) {
        ImGui::ClearActiveID();  // a click elsewhere takes the keyboard away
    }
    const bool focused = g.ActiveId == item;
    if (focused) {
        ImGui::KeepAliveID(item);
        g.ActiveIdAllowOverlap = true;  // other widgets stay clickable
    }

    const Layout layout = layout_for(content, frame, style);
    std::vector<CodeEditorAction> actions;
    if (content.page_lines() != layout.page_lines) {
        actions.emplace_back(SetPageLines{layout.page_lines});
    }
    int press = storage.GetInt(press_key(item), static_cast<int>(Press::none));
    if (focused) {
        read_mouse(content, layout, hovered, press, actions);
        read_characters(actions);
        read_keys(content, layout.page_lines, actions);
    } else {
        press = static_cast<int>(Press::none);
    }
    storage.SetInt(press_key(item), press);
    read_wheel(hovered, actions);
    if (visible) draw(content, layout, style, focused);
    return actions;
}

void focus_next_code_editor() {
    ImGui::GetStateStorage()->SetBool(focus_request_key(), true);
}

bool code_editor_focused(const char* id) {
    return ImGui::GetActiveID() == ImGui::GetCurrentWindow()->GetID(id);
}

}  // namespace glintvale::ui
