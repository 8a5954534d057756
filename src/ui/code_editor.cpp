// The code editor widget: focus held as ImGui's active item (the way ImGui's
// own text fields hold it), the mouse and the frame's key events read into
// actions, and the visible lines drawn into the window's draw list, clipped
// to the widget.
#include "ui/code_editor.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "ui/utf8.hpp"

namespace glintvale::ui {

namespace {

// Each frame code_editor reserves a rectangle, settles who holds the keyboard, measures a Layout,
// and turns mouse, key events and wheel into actions. The content is only read, so the actions and
// the drawing both start from the text as the caller passed it in. Hit testing and drawing share
// the one Layout, so a click lands on the cell drawn there. A pending focus request and the kind
// of the held press outlive the frame, in ImGui's window storage. Focus must be settled before
// input is read, because the click that takes it also places the cursor.
constexpr int k_min_gutter_digits = 4;
constexpr float k_wheel_lines = 3.0F;  // lines per wheel notch
constexpr float k_cursor_width = 2.0F;
constexpr float k_error_mark_width = 3.0F;
constexpr float k_drag_threshold = 1.0F;  // pixels before a click becomes a drag

// How a press of the mouse button that is still held began.
enum class Press : int { None = 0, Click = 1, DoubleClick = 2 };

// Hashed without the editor's id, so that the request can be made before it is known which editor
// will answer it.
ImGuiID focus_request_key() {
    return ImHashStr("glintvale code editor focus request");
}

// Seeded with the widget's id, so that two editors in one window keep their presses apart.
ImGuiID press_key(ImGuiID id) {
    return ImHashStr("press", 0, id);
}

// Divides by ten until one digit is left: 1234 goes to 123, 12 and 1, which counts 4. Zero counts
// as one digit.
int digits(int number) {
    int count = 1;
    for (; number >= 10; number /= 10) ++count;
    return count;
}

// The result refers into `style`, so it is valid only as long as the style is.
const ImVec4& token_colour(const CodeEditorStyle& style, TokenKind kind) {
    switch (kind) {
        case TokenKind::Keyword:
            return style.keyword;
        case TokenKind::Type:
            return style.type;
        case TokenKind::Builtin:
            return style.builtin;
        case TokenKind::Number:
            return style.number;
        case TokenKind::Comment:
            return style.comment;
        case TokenKind::Attribute:
            return style.attribute;
        case TokenKind::Plain:
            break;
    }
    return style.text;
}

// Where things go in the widget, in screen coordinates. The face is
// monospaced: the text is a grid of cells as wide as a digit.
struct Layout {
    ImFont* font = nullptr;
    float font_size = 0.0F;
    ImRect frame;
    float line_height = 0.0F;
    float cell = 0.0F;
    float text_left = 0.0F;
    float text_right = 0.0F;
    float text_top = 0.0F;
    float gutter_right = 0.0F;
    int columns = 1;     // whole cells that fit in a row
    int page_rows = 1;   // whole rows that fit
    int first_row = 0;

    // Needs `font` and `font_size` set first. Both ends of the text are passed because a
    // string_view need not end in a zero byte.
    float width(std::string_view text) const {
        return font->CalcTextSizeA(font_size, FLT_MAX, 0.0F, text.data(), text.data() + text.size())
            .x;
    }
    // Where column `column` of row `row` of the text lies.
    float x_of(const CodeContent& content, const VisualRow& row, int column) const {
        // Cells are counted from the row's own first column, so each wrapped row starts again at
        // `text_left`.
        return text_left +
               cell * static_cast<float>(content.cells_between(row.line, row.begin, column));
    }
    // The top of the widget's `index`-th row on screen.
    float row_top(int index) const { return text_top + static_cast<float>(index) * line_height; }
};

Layout layout_for(const CodeContent& content, const ImRect& frame, const CodeEditorStyle& style) {
    Layout layout;
    layout.font = style.font != nullptr ? style.font : ImGui::GetFont();
    layout.font_size = style.font != nullptr ? style.font->FontSize : ImGui::GetFontSize();
    layout.frame = frame;
    // The font's size is its line height, its glyphs centred in it.
    layout.line_height = std::max(1.0F, layout.font_size);
    // At least one pixel, like the line height, because both are divisors here and in position_at.
    layout.cell = std::max(1.0F, layout.width("0"));
    const int gutter_digits = std::max(k_min_gutter_digits, digits(content.line_count()));
    layout.gutter_right =
        frame.Min.x + style.padding + layout.cell * static_cast<float>(gutter_digits);
    layout.text_left = layout.gutter_right + layout.cell;
    // In a very narrow frame the right edge stops at the left one, so the text width never goes
    // negative.
    layout.text_right = std::max(layout.text_left, frame.Max.x - style.padding);
    layout.text_top = frame.Min.y + style.padding;
    // The cast drops a partly fitting cell: 805 pixels at 8 per cell is 100.6, so 100 columns.
    layout.columns =
        std::max(1, static_cast<int>((layout.text_right - layout.text_left) / layout.cell));
    const float text_height = frame.GetHeight() - 2.0F * style.padding;
    // Rounded down as well: a height of 600 with padding 5 and rows of 16 leaves 590 / 16 = 36.9,
    // so 36 rows.
    layout.page_rows = std::max(1, static_cast<int>(text_height / layout.line_height));
    layout.first_row = content.first_row();
    return layout;
}

// The text position under `mouse`; rows above or below the widget reach one
// row past the visible ones, so that dragging there scrolls. Below the last
// row is the end of the text.
ViewPosition position_at(const CodeContent& content, const Layout& layout, ImVec2 mouse) {
    // A plain cast would round towards zero. Three pixels above the text with rows of 16 is -0.19,
    // which must become row -1, not 0, for an upward drag to scroll.
    const int offset = static_cast<int>(std::floor((mouse.y - layout.text_top) / layout.line_height));
    // With first_row 10 and 36 whole rows the mouse reaches rows 9 to 46. At the top of the text
    // the outer max stops it at row 0.
    const int row = std::max(0, layout.first_row + std::clamp(offset, -1, layout.page_rows));
    if (row >= content.row_count()) {
        const int last = content.line_count() - 1;
        return {{last, utf8::length(content.line(last))}, false};
    }
    // The x goes over as a fraction of cells, and is negative when the mouse is left of the text.
    return content.position_in_row(row, (mouse.x - layout.text_left) / layout.cell);
}

// The active id is what code_editor and code_editor_focused test. The masks are set after
// SetActiveID because that call clears them when it gives the id a new holder.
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
    // Without a selection the clipboard keeps what it had, though the action is still reported.
    if (content.has_selection()) ImGui::SetClipboardText(content.selected_text().c_str());
    actions.emplace_back(CopySelection{});
}

void cut(const CodeContent& content, std::vector<CodeEditorAction>& actions) {
    // The clipboard is filled here, while the selected text is still in the content; the caller
    // performs the cut only after this returns.
    if (content.has_selection()) ImGui::SetClipboardText(content.selected_text().c_str());
    actions.emplace_back(CutSelection{});
}

void paste(std::vector<CodeEditorAction>& actions) {
    const char* text = ImGui::GetClipboardText();
    // ImGui may return null when there is no text to paste, so that is tested before the first
    // byte is read.
    if (text != nullptr && *text != '\0') actions.emplace_back(PasteText{text});
}

// Navigation keys: the motion alone and with Ctrl.
struct MoveKey {
    int key;
    Motion motion;
    Motion with_ctrl;
};
// Up and Down carry the same motion twice, so Ctrl makes no difference to them.
constexpr MoveKey k_move_keys[] = {
    {GLFW_KEY_LEFT, Motion::Left, Motion::WordLeft},
    {GLFW_KEY_RIGHT, Motion::Right, Motion::WordRight},
    {GLFW_KEY_UP, Motion::Up, Motion::Up},
    {GLFW_KEY_DOWN, Motion::Down, Motion::Down},
    {GLFW_KEY_HOME, Motion::LineStart, Motion::TextStart},
    {GLFW_KEY_END, Motion::LineEnd, Motion::TextEnd},
};

// Shortcuts with Ctrl held.
void read_shortcut(const CodeContent& content, int key, bool shift,
                   std::vector<CodeEditorAction>& actions) {
    switch (key) {
        case GLFW_KEY_A:
            actions.emplace_back(SelectAll{});
            break;
        case GLFW_KEY_C:
        // Ctrl+Insert arrives here because read_key returns from its Insert case only when Shift
        // is held without Ctrl.
        case GLFW_KEY_INSERT:
            copy(content, actions);
            break;
        case GLFW_KEY_X:
            cut(content, actions);
            break;
        case GLFW_KEY_V:
            paste(actions);
            break;
        case GLFW_KEY_Z:
            if (shift) {
                actions.emplace_back(Redo{});
            } else {
                actions.emplace_back(Undo{});
            }
            break;
        case GLFW_KEY_Y:
            actions.emplace_back(Redo{});
            break;
        default:
            break;
    }
}

// One key press, read with the modifiers held at that press.
void read_key(const CodeContent& content, int page_rows, const KeyPress& press,
              std::vector<CodeEditorAction>& actions) {
    const bool ctrl = (press.modifiers & GLFW_MOD_CONTROL) != 0;
    const bool shift = (press.modifiers & GLFW_MOD_SHIFT) != 0;
    // The table is searched before the switch, so a key listed in it never reaches the cases or
    // the shortcuts below.
    for (const MoveKey& move : k_move_keys) {
        if (press.key == move.key) {
            actions.emplace_back(MoveCursor{ctrl ? move.with_ctrl : move.motion, shift});
            return;
        }
    }
    switch (press.key) {
        case GLFW_KEY_PAGE_UP:
            actions.emplace_back(MovePage{-page_rows, shift});
            return;
        case GLFW_KEY_PAGE_DOWN:
            actions.emplace_back(MovePage{page_rows, shift});
            return;
        case GLFW_KEY_BACKSPACE:
            actions.emplace_back(DeleteBackward{ctrl});
            return;
        case GLFW_KEY_DELETE:
            // Shift+Delete is a cut only without Ctrl; with both held it stays a forward deletion
            // with the Ctrl flag.
            if (shift && !ctrl) {
                cut(content, actions);
            } else {
                actions.emplace_back(DeleteForward{ctrl});
            }
            return;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            actions.emplace_back(InsertNewLine{});
            return;
        case GLFW_KEY_TAB:
            // Returns without an action, so Ctrl+Tab neither indents nor outdents.
            if (ctrl) return;
            if (shift) {
                actions.emplace_back(Outdent{});
            } else {
                actions.emplace_back(Indent{});
            }
            return;
        case GLFW_KEY_INSERT:
            if (shift && !ctrl) {
                paste(actions);
                return;
            }
            break;
        default:
            break;
    }
    // Reached only by keys that did not return above, Insert with Ctrl among them.
    if (ctrl) read_shortcut(content, press.key, shift, actions);
}

// The frame's key events in order: every press one action (or none), every
// typed character one TypeText. The window sends no characters while Ctrl
// or Alt is held, so shortcuts type nothing.
void read_key_events(const CodeContent& content, int page_rows, std::span<const KeyEvent> keys,
                     std::vector<CodeEditorAction>& actions) {
    for (const KeyEvent& event : keys) {
        if (const auto* press = std::get_if<KeyPress>(&event)) {
            read_key(content, page_rows, *press, actions);
            continue;
        }
        // std::get throws on any other alternative, so a new kind of KeyEvent needs its own branch
        // before this line.
        const char32_t code = std::get<CharacterTyped>(event).code;
        // Drops control characters, DEL and values past the last Unicode code point. Enter, Tab
        // and Backspace act through their key presses instead, so a tab character (0x09) is not
        // inserted a second time.
        if (code < 0x20 || code == 0x7F || code > 0x10FFFF) continue;
        std::string text;
        utf8::append(text, code);
        actions.emplace_back(TypeText{std::move(text)});
    }
}

// Clicks, double clicks and drags; `press` remembers how the held button's
// press began.
void read_mouse(const CodeContent& content, const Layout& layout, bool hovered, int& press,
                std::vector<CodeEditorAction>& actions) {
    const ImGuiIO& io = ImGui::GetIO();
    // A new press is handled first and returns, so its frame never reports a drag as well.
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const ViewPosition at = position_at(content, layout, io.MousePos);
        // ImGui reports the second press of a double click as clicked too, so this has to be
        // tested inside the click branch; the first press has already given its ClickAt.
        if (io.MouseDoubleClicked[ImGuiMouseButton_Left]) {
            actions.emplace_back(SelectWordAt{at.at});
            press = static_cast<int>(Press::DoubleClick);
        } else {
            // Shift comes from ImGui's state here, since a mouse click is not among the key events
            // with modifiers of their own.
            actions.emplace_back(ClickAt{at.at, io.KeyShift, at.row_end});
            press = static_cast<int>(Press::Click);
        }
        return;
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        press = static_cast<int>(Press::None);
        return;
    }
    // A double click's word stays selected until the mouse really moves.
    const float threshold =
        press == static_cast<int>(Press::Click) ? k_drag_threshold : io.MouseDragThreshold;
    // Hovering is not required, so a drag goes on outside the widget. ImGui compares the furthest
    // distance since the press, so coming back to the starting point still counts as dragging. A
    // press that did not begin in this editor is None and selects nothing.
    if (press != static_cast<int>(Press::None) &&
        ImGui::IsMouseDragging(ImGuiMouseButton_Left, threshold)) {
        const ViewPosition at = position_at(content, layout, io.MousePos);
        // Reports only a change. The row end is compared too, because at a wrap the same column
        // can be the end of one row or the start of the next.
        if (at != ViewPosition{content.cursor(), content.cursor_row_end()}) {
            actions.emplace_back(DragTo{at.at, at.row_end});
        }
    }
}

void read_wheel(bool hovered, std::vector<CodeEditorAction>& actions) {
    const float wheel = ImGui::GetIO().MouseWheel;
    if (!hovered || wheel == 0.0F) return;
    // A positive wheel value moves towards the start of the text: one notch gives -3 lines.
    int lines = static_cast<int>(std::lround(-wheel * k_wheel_lines));
    // A smooth wheel can send small steps: 0.1 rounds to 0 lines and would be lost, so it scrolls
    // one line in its direction.
    if (lines == 0) lines = wheel > 0.0F ? -1 : 1;
    actions.emplace_back(ScrollLines{lines});
}

// The text of `row`, the `index`-th row on screen, in its token colours.
void draw_text(ImDrawList& draw, const CodeContent& content, const Layout& layout,
               const CodeEditorStyle& style, const VisualRow& row, int index) {
    const std::string_view text = content.line(row.line);
    const float y = layout.row_top(index);
    for (const TokenSpan& span : content.line_spans(row.line)) {
        // Spans cover the whole line, so each is cut to this row: a span over columns 10 to 30 on
        // a row of 20 to 40 draws 20 to 30. One that lies wholly on another row ends up with
        // `from` >= `to` and is skipped.
        const int from = std::max(span.begin, row.begin);
        const int to = std::min(span.end, row.end);
        if (from >= to) continue;
        // Columns and bytes differ once the line has characters outside ASCII, and AddText takes
        // pointers to bytes.
        const std::size_t begin = utf8::byte_of(text, from);
        const std::size_t end = utf8::byte_of(text, to);
        // Every span gets its x from the cell grid, not from where the previous one ended, so
        // small differences in measured widths do not add up along the row.
        draw.AddText(layout.font, layout.font_size, {layout.x_of(content, row, from), y},
                     ImGui::GetColorU32(token_colour(style, span.kind)), text.data() + begin,
                     text.data() + end);
    }
}

void draw_gutter_number(ImDrawList& draw, const CodeContent& content, const Layout& layout,
                        const CodeEditorStyle& style, int line, int index) {
    const std::string number = std::to_string(line + 1);
    // Lines count from 0 in the content and from 1 in `error_line` and on screen. The error colour
    // wins when the cursor is on the same line.
    const bool error = style.error_line && *style.error_line == line + 1;
    const ImVec4& colour = error                           ? style.error
                           : line == content.cursor().line ? style.text
                                                           : style.line_numbers;
    // Subtracting the number's width aligns it to the right, so the units stand in one column.
    draw.AddText(layout.font, layout.font_size,
                 {layout.gutter_right - layout.width(number), layout.row_top(index)},
                 ImGui::GetColorU32(colour), number.data(), number.data() + number.size());
}

void draw_error_row(ImDrawList& draw, const Layout& layout, const CodeEditorStyle& style,
                    int index) {
    const float top = layout.row_top(index);
    const float bottom = top + layout.line_height;
    // The tint runs under the gutter too. The mark is drawn after it, or the tint would lie over
    // it.
    draw.AddRectFilled({layout.frame.Min.x, top}, {layout.frame.Max.x, bottom},
                       ImGui::GetColorU32(style.error_tint));
    draw.AddRectFilled({layout.frame.Min.x, top}, {layout.frame.Min.x + k_error_mark_width, bottom},
                       ImGui::GetColorU32(style.error));
}

// The part of the selection on `row`; a line break selected after the
// line's last row shows as one cell.
void draw_selection(ImDrawList& draw, const CodeContent& content, const Layout& layout,
                    const CodeEditorStyle& style, const VisualRow& row, int index) {
    const TextRange range = content.selection();
    if (range.begin == range.end || row.line < range.begin.line || row.line > range.end.line) {
        return;
    }
    const int from = row.line == range.begin.line ? std::max(range.begin.column, row.begin)
                                                  : row.begin;
    const int to = row.line == range.end.line ? std::min(range.end.column, row.end) : row.end;
    // The break is selected only if the selection goes on to a later line.
    const bool line_break = row.last && row.line != range.end.line;
    // `from` passes `to` when the selection is on another row of the same wrapped line: columns 5
    // to 10 seen from a row of 20 to 40 give 20 and 10. An empty line inside the selection has
    // both equal and still shows its break.
    if (from > to || (from == to && !line_break)) return;
    // A selection that begins at a break belongs to the lower row.
    if (from == row.end && !row.last) return;
    float right = layout.x_of(content, row, to);
    if (line_break) right += layout.cell;
    const float top = layout.row_top(index);
    draw.AddRectFilled({layout.x_of(content, row, from), top}, {right, top + layout.line_height},
                       ImGui::GetColorU32(style.selection));
}

void draw(const CodeContent& content, const Layout& layout, const CodeEditorStyle& style,
          bool focused) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(layout.frame.Min, layout.frame.Max, ImGui::GetColorU32(style.background));
    // `true` intersects with the clip already in force, so the rows also stay inside the window
    // around the widget.
    draw.PushClipRect(layout.frame.Min, layout.frame.Max, true);
    // The whole rows, and the one cut by the bottom edge.
    const int rows = std::min(layout.page_rows + 1, content.row_count() - layout.first_row);
    for (int index = 0; index < rows; ++index) {
        const VisualRow row = content.row(layout.first_row + index);
        // Later shapes cover earlier ones, so the tint goes below the selection and the selection
        // below the text. Each row of a wrapped line is tinted.
        if (style.error_line && *style.error_line == row.line + 1) {
            draw_error_row(draw, layout, style, index);
        }
        if (row.first) draw_gutter_number(draw, content, layout, style, row.line, index);
        draw_selection(draw, content, layout, style, row, index);
        draw_text(draw, content, layout, style, row, index);
    }
    if (content.empty()) {
        draw.AddText(layout.font, layout.font_size, {layout.text_left, layout.row_top(0)},
                     ImGui::GetColorU32(style.placeholder), k_code_placeholder);
    }
    const int cursor_row = content.cursor_row();
    const int index = cursor_row - layout.first_row;
    // The wheel can scroll the cursor out of view, so its row is checked. The upper bound includes
    // the row cut by the bottom edge.
    if (focused && index >= 0 && index <= layout.page_rows) {
        // Spaces may hang past the edge; the cursor stays inside it.
        const float x = std::min(
            layout.x_of(content, content.row(cursor_row), content.cursor().column),
            layout.text_right - k_cursor_width);
        const float top = layout.row_top(index);
        draw.AddRectFilled({x, top}, {x + k_cursor_width, top + layout.line_height},
                           ImGui::GetColorU32(style.cursor));
    }
    // Must match the push above, because the window's later widgets use the same draw list.
    draw.PopClipRect();
}

}  // namespace

std::vector<CodeEditorAction> code_editor(const char* id, const CodeContent& content, ImVec2 size,
                                          std::span<const KeyEvent> keys,
                                          const CodeEditorStyle& style) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID item = window->GetID(id);
    const ImVec2 top_left = window->DC.CursorPos;
    const ImRect frame(top_left, {top_left.x + size.x, top_left.y + size.y});
    // Moves ImGui's layout cursor past the widget, so `top_left` has to be read before it.
    ImGui::ItemSize(frame);
    // False when the frame is clipped away. That skips only the drawing at the end; an editor
    // scrolled out of sight keeps its focus and still reads keys.
    const bool visible = ImGui::ItemAdd(frame, item);
    const bool hovered = ImGui::ItemHoverable(frame, item);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
        // Claims the wheel for this item, so the surrounding window does not scroll along with the
        // text.
        ImGui::SetItemUsingMouseWheel();
    }

    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    if (clicked || storage.GetBool(focus_request_key())) {
        // Cleared at once, so that a second editor drawn later in this window does not take the
        // keyboard as well.
        storage.SetBool(focus_request_key(), false);
        take_focus(item, window);
    }
    ImGuiContext& g = *GImGui;
    // If a widget drawn earlier has already taken the click, the active id is no longer this one
    // and must be left alone.
    if (g.ActiveId == item && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !hovered) {
        ImGui::ClearActiveID();  // a click elsewhere takes the keyboard away
    }
    const bool focused = g.ActiveId == item;
    if (focused) {
        // ImGui drops an active id that no widget keeps alive during a frame, so this has to run
        // on each frame the focus is held.
        ImGui::KeepAliveID(item);
        g.ActiveIdAllowOverlap = true;  // other widgets stay clickable
    }

    const Layout layout = layout_for(content, frame, style);
    std::vector<CodeEditorAction> actions;
    // The content learns its new size from this action, so the current frame is still drawn with
    // the old wrapping. Once the action is performed the sizes agree and it is not sent again.
    if (content.page_rows() != layout.page_rows || content.wrap_columns() != layout.columns) {
        actions.emplace_back(SetViewSize{layout.page_rows, layout.columns});
    }
    int press = storage.GetInt(press_key(item), static_cast<int>(Press::None));
    if (focused) {
        read_mouse(content, layout, hovered, press, actions);
        read_key_events(content, layout.page_rows, keys, actions);
    } else {
        // Forgetting the press with the focus keeps a button that is still down from resuming a
        // drag when the focus returns.
        press = static_cast<int>(Press::None);
    }
    storage.SetInt(press_key(item), press);
    // Outside the focus test, so the wheel scrolls an editor that is merely hovered.
    read_wheel(hovered, actions);
    if (visible) draw(content, layout, style, focused);
    return actions;
}

// The flag is in the current window's storage and waits there until an editor runs in that window,
// so call this with the same window current.
void focus_next_code_editor() {
    ImGui::GetStateStorage()->SetBool(focus_request_key(), true);
}

bool code_editor_focused(const char* id) {
    // The id is hashed with the window's id stack, so this must be called under the same PushID
    // scope as code_editor to find the same widget.
    return ImGui::GetActiveID() == ImGui::GetCurrentWindow()->GetID(id);
}

}  // namespace glintvale::ui
