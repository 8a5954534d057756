// The code editor's model: the text as lines, the cursor and the selection
// anchor, the wrapping of long lines into the view's rows, the first visible
// row, and the undo and redo history, changed only by the player's actions
// (CodeEditorAction) and by `replace`.
//
// Wrapping is the view's alone: the text, undo and what is saved or compiled
// never see it. The view is a grid of cells (its face is monospaced): a code
// point takes one cell, a tab four. A line wider than the view's columns
// breaks after a run of spaces (which may hang past the edge), or, in a word
// longer than a row, at the edge. A position at such a break shows at the
// start of the lower row, or, with the cursor's `row_end`, at the end of the
// upper one (where End and a click past a row's end put it).
//
// Columns count code points. Text comes in cleaned: invalid UTF-8 becomes
// U+FFFD, CR LF and lone CR become LF, NUL bytes are dropped. Each line's
// starting depth in WGSL block comments is kept up to date with the text, so
// colouring a visible line reads that line only. Depends on the standard
// library and the WGSL scanner; knows nothing of ImGui.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/wgsl_syntax.hpp"

namespace glintvale::ui {

struct TextPosition {
    int line = 0;
    int column = 0;  // in code points
    auto operator<=>(const TextPosition&) const = default;
};

// From `begin` to `end`, begin first.
struct TextRange {
    TextPosition begin;
    TextPosition end;
    bool operator==(const TextRange&) const = default;
};

enum class Motion : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    WordLeft,   // Ctrl+Left
    WordRight,  // Ctrl+Right
    LineStart,  // Home
    LineEnd,    // End
    TextStart,  // Ctrl+Home
    TextEnd,    // Ctrl+End
};

// The player's actions. `extend` keeps the selection anchor where it is
// (Shift held); without it a move drops the selection.
// Up and down move by rows of the view; Home goes to the start of the
// cursor's row, and from there to the start of its line; End to the end of
// the row.
struct MoveCursor {
    Motion motion = Motion::Left;
    bool extend = false;
    bool operator==(const MoveCursor&) const = default;
};
// Page Up (`lines` < 0) or Page Down (`lines` > 0) by that many rows of the
// view: the view scrolls with the cursor.
struct MovePage {
    int lines = 0;
    bool extend = false;
    bool operator==(const MovePage&) const = default;
};
// `row_end`: `at` is where a wrapped line breaks, shown at the end of the
// upper row (the click was past that row's end).
struct ClickAt {
    TextPosition at;
    bool extend = false;
    bool row_end = false;
    bool operator==(const ClickAt&) const = default;
};
// The mouse moved with its button held since a click: the cursor follows,
// the anchor stays.
struct DragTo {
    TextPosition at;
    bool row_end = false;
    bool operator==(const DragTo&) const = default;
};
// A double click: selects the word (or the run of spaces or punctuation) at
// `at`.
struct SelectWordAt {
    TextPosition at;
    bool operator==(const SelectWordAt&) const = default;
};
struct SelectAll {
    bool operator==(const SelectAll&) const = default;
};
// Typed characters; they replace the selection.
struct TypeText {
    std::string text;
    bool operator==(const TypeText&) const = default;
};
// Text from the clipboard; it replaces the selection.
struct PasteText {
    std::string text;
    bool operator==(const PasteText&) const = default;
};
// Enter: a line break, and the new line starts with the indentation of the
// line it was split from.
struct InsertNewLine {
    bool operator==(const InsertNewLine&) const = default;
};
// Backspace; `word` (Ctrl held) deletes back to the start of the word.
struct DeleteBackward {
    bool word = false;
    bool operator==(const DeleteBackward&) const = default;
};
// Delete; `word` (Ctrl held) deletes up to the end of the word.
struct DeleteForward {
    bool word = false;
    bool operator==(const DeleteForward&) const = default;
};
// Tab: spaces up to the next multiple of 4 columns, or, with a selection over
// several lines, 4 more spaces at the start of each of them.
struct Indent {
    bool operator==(const Indent&) const = default;
};
// Shift+Tab: up to 4 spaces (or one tab) less at the start of each selected
// line, or of the cursor's line.
struct Outdent {
    bool operator==(const Outdent&) const = default;
};
// Deletes the selection; the view has put it on the clipboard already.
struct CutSelection {
    bool operator==(const CutSelection&) const = default;
};
// Changes nothing here; the view has put the selection on the clipboard.
struct CopySelection {
    bool operator==(const CopySelection&) const = default;
};
struct Undo {
    bool operator==(const Undo&) const = default;
};
struct Redo {
    bool operator==(const Redo&) const = default;
};
// The mouse wheel: `lines` > 0 scrolls that many rows towards the end. The
// cursor stays.
struct ScrollLines {
    int lines = 0;
    bool operator==(const ScrollLines&) const = default;
};
// The view's size: how many whole rows it shows (scrolling keeps the cursor
// within them) and how many cells wide a row is (0: lines never wrap).
struct SetViewSize {
    int rows = 1;
    int columns = 0;
    bool operator==(const SetViewSize&) const = default;
};

using CodeEditorAction =
    std::variant<MoveCursor, MovePage, ClickAt, DragTo, SelectWordAt, SelectAll, TypeText,
                 PasteText, InsertNewLine, DeleteBackward, DeleteForward, Indent, Outdent,
                 CutSelection, CopySelection, Undo, Redo, ScrollLines, SetViewSize>;

// One row of the view: columns [`begin`, `end`) of `line`; `first` and
// `last` when it begins or ends its line.
struct VisualRow {
    int line = 0;
    int begin = 0;
    int end = 0;
    bool first = true;
    bool last = true;
    bool operator==(const VisualRow&) const = default;
};

// A point of the view: a text position, and whether it shows at the end of
// the upper row where a wrapped line breaks.
struct ViewPosition {
    TextPosition at;
    bool row_end = false;
    bool operator==(const ViewPosition&) const = default;
};

// Where a line of `cells(c)`-wide code points breaks into rows of `columns`
// cells: the column each row after the first starts at (none for a line
// that fits, or for `columns` 0).
std::vector<int> wrap_line(std::u32string_view line, int columns);

// The cells a code point takes: four for a tab, else one.
int cells(char32_t code);

// `text` made valid for the editor: invalid UTF-8 sequences become U+FFFD,
// CR LF and lone CR become LF, NUL bytes are dropped.
std::string clean_text(std::string_view text);

class CodeContent {
  public:
    // One empty line.
    CodeContent();
    // Starts with `text` (cleaned), no history.
    explicit CodeContent(std::string_view text);

    // The whole text, lines joined by LF, with no newline added at the end.
    [[nodiscard]] std::string text() const;
    [[nodiscard]] int line_count() const { return static_cast<int>(lines_.size()); }
    [[nodiscard]] std::string_view line(int index) const { return lines_.at(index); }
    // Empty text: the view shows its placeholder.
    [[nodiscard]] bool empty() const { return lines_.size() == 1 && lines_[0].empty(); }

    [[nodiscard]] TextPosition cursor() const { return cursor_; }
    [[nodiscard]] TextPosition anchor() const { return anchor_; }
    [[nodiscard]] bool has_selection() const { return cursor_ != anchor_; }
    [[nodiscard]] TextRange selection() const;
    [[nodiscard]] std::string selected_text() const;

    // Whether the cursor, at a break of its wrapped line, shows at the end of
    // the upper row.
    [[nodiscard]] bool cursor_row_end() const { return row_end_; }

    // The view: the first row shown, how many whole rows it shows, how many
    // cells wide a row is (0: no wrapping).
    [[nodiscard]] int first_row() const { return first_row_; }
    [[nodiscard]] int page_rows() const { return page_rows_; }
    [[nodiscard]] int wrap_columns() const { return wrap_columns_; }
    // All rows of the text, row `index` of them, and the row that shows
    // `position` (at a break, the upper one with `row_end`).
    [[nodiscard]] int row_count() const { return first_row_of_line_.back(); }
    [[nodiscard]] VisualRow row(int index) const;
    [[nodiscard]] int row_of(TextPosition position, bool row_end = false) const;
    [[nodiscard]] int cursor_row() const { return row_of(cursor_, row_end_); }
    // The first row of line `line`.
    [[nodiscard]] int first_row_of(int line) const { return first_row_of_line_.at(line); }
    // The cells from column `from` to column `to` of line `line`.
    [[nodiscard]] int cells_between(int line, int from, int to) const;
    // The position of row `index` whose boundary is nearest `cell` cells from
    // the row's start.
    [[nodiscard]] ViewPosition position_in_row(int index, float cell) const;

    [[nodiscard]] bool can_undo() const { return !undo_.empty(); }
    // Grows each time the text changes (undo and redo included).
    [[nodiscard]] std::uint64_t revision() const { return revision_; }

    // The colouring of line `index`.
    [[nodiscard]] std::vector<TokenSpan> line_spans(int index) const;
    // How deep in block comments line `index` starts.
    [[nodiscard]] int comment_depth_before(int index) const { return depth_before_.at(index); }

    void perform(const CodeEditorAction& action);

    // Replaces the whole text (cleaned) as one step that Undo takes back; the
    // cursor goes to the start.
    void replace(std::string_view text);

  private:
    struct Change {
        TextPosition begin;
        std::string removed;
        std::string inserted;
    };
    struct Step {
        std::vector<Change> changes;
        TextPosition cursor_before, anchor_before, cursor_after, anchor_after;
        bool typed = false;  // typed characters that later ones may join
    };

    // Actions, grouped as the variant lists them.
    void move(const MoveCursor& action);
    void move_page(const MovePage& action);
    void place(TextPosition cursor, bool extend, bool row_end = false);
    void move_rows(int rows, bool extend);
    void select_word(TextPosition at);
    void type(const std::string& text);
    void insert(std::string_view text);
    void new_line();
    void delete_backward(bool word);
    void delete_forward(bool word);
    void indent();
    void outdent();
    void undo();
    void redo();
    void scroll(int rows);
    void set_view_size(const SetViewSize& size);

    // Positions.
    [[nodiscard]] TextPosition clamp(TextPosition position) const;
    [[nodiscard]] int line_length(int line) const;
    [[nodiscard]] TextPosition text_end() const;
    [[nodiscard]] TextPosition step_left(TextPosition from) const;
    [[nodiscard]] TextPosition step_right(TextPosition from) const;
    [[nodiscard]] TextPosition word_left(TextPosition from) const;
    [[nodiscard]] TextPosition word_right(TextPosition from) const;
    [[nodiscard]] std::string text_between(TextPosition begin, TextPosition end) const;

    // Editing: a step gathers changes, `commit` files it in the history.
    Step begin_step() const;
    void change(Step& step, TextPosition begin, TextPosition end, std::string_view text);
    void commit(Step step);
    TextPosition splice(TextPosition begin, TextPosition end, std::string_view text);
    void update_comment_depths(int from, int changed_through);

    // Wrapping: the breaks of lines `from` through `to`, then the rows.
    void rewrap(int from, int to);
    void count_rows();
    [[nodiscard]] int cell_in_row(TextPosition position, bool row_end) const;

    void keep_cursor_visible();
    void clamp_scroll();

    std::vector<std::string> lines_;
    std::vector<int> depth_before_;
    // Per line, the columns its rows after the first start at; and the first
    // row of each line, with the number of all rows last.
    std::vector<std::vector<int>> breaks_;
    std::vector<int> first_row_of_line_;
    TextPosition cursor_;
    TextPosition anchor_;
    bool row_end_ = false;
    int goal_cell_ = -1;  // the cell of the row up and down aim for; -1: the cursor's
    int wrap_columns_ = 0;
    int first_row_ = 0;
    int page_rows_ = 1;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool typing_ = false;  // the last action typed characters
    std::uint64_t revision_ = 0;
};

}  // namespace glintvale::ui
