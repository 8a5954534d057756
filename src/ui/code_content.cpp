// The code editor's model: cursor moves, edits as spliced line ranges, the
// undo history as steps of recorded changes, and the scroll position.
#include "ui/code_content.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/overloaded.hpp"
#include "ui/utf8.hpp"

namespace glintvale::ui {

namespace {

// Holds the edited text as lines without their newlines, next to per-line tables of the same
// length: the comment depth each line starts with and the columns where it wraps. Actions enter
// through perform(), which moves the cursor or edits; all edits end in splice(), which changes the
// lines and brings the tables up to date before anything asks for a row. An edit is recorded
// between begin_step() and commit(), and undo and redo replay the recorded changes through the
// same splice(). Columns count code points, not bytes, so they are converted before a line's
// string is cut.
constexpr std::size_t k_history_steps = 1000;
constexpr int k_tab_width = 4;
constexpr char32_t k_replacement = 0xFFFD;
// The width a tab character is drawn with, the same wherever it stands in the row, while
// k_tab_width is the number of spaces the indent commands insert.
constexpr int k_tab_cells = 4;

enum class CharClass : std::uint8_t { Space, Word, Punctuation };

bool is_space(char32_t c) {
    return c == ' ' || c == '\t';
}

CharClass classify(char32_t c) {
    if (c == ' ' || c == '\t') return CharClass::Space;
    // Every code point from 0x80 up counts as a word character, so accented letters do not split a
    // word; only ASCII is told apart further.
    const bool word = c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                      (c >= 'A' && c <= 'Z') || c >= 0x80;
    return word ? CharClass::Word : CharClass::Punctuation;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    // utf8::decode moves `at` past the code point it read, which is what advances this loop.
    for (std::size_t at = 0; at < text.size();) out += utf8::decode(text, at);
    return out;
}

CharClass first_class(std::string_view text) {
    std::size_t at = 0;
    return classify(utf8::decode(text, at));
}

// `text` must not be empty, or the index below wraps around; joins() checks that first. The loop
// walks back over continuation bytes to the start of the last code point.
CharClass last_class(std::string_view text) {
    std::size_t at = text.size() - 1;
    while (at > 0 && utf8::is_continuation(text[at])) --at;
    return classify(utf8::decode(text, at));
}

// Whether typed `next` joins the undo step that typed `previous`: a word
// typed after spaces or punctuation starts a step of its own, and so does a
// line break.
bool joins(std::string_view previous, std::string_view next) {
    if (previous.empty() || next.empty() || next.find('\n') != std::string_view::npos) {
        return false;
    }
    // Typing "a = b" one character at a time makes two steps: "a = " grows as one, since spaces
    // and punctuation always join, and "b" starts the next because it follows a space.
    return !(last_class(previous) != CharClass::Word && first_class(next) == CharClass::Word);
}

// The length of a valid UTF-8 sequence led by `lead`, and the range its
// second byte must fall in (which rules out overlong forms, surrogates and
// code points past U+10FFFF); length 0 when `lead` leads nothing.
struct Lead {
    // Counts the lead byte too, so a two-byte sequence has length 2.
    int length;
    unsigned low;
    unsigned high;
};

Lead lead_of(unsigned byte) {
    if (byte >= 0xC2U && byte <= 0xDFU) return {2, 0x80U, 0xBFU};
    if (byte == 0xE0U) return {3, 0xA0U, 0xBFU};
    if (byte == 0xEDU) return {3, 0x80U, 0x9FU};
    if (byte >= 0xE1U && byte <= 0xEFU) return {3, 0x80U, 0xBFU};
    if (byte == 0xF0U) return {4, 0x90U, 0xBFU};
    if (byte >= 0xF1U && byte <= 0xF3U) return {4, 0x80U, 0xBFU};
    if (byte == 0xF4U) return {4, 0x80U, 0x8FU};
    // Stray continuation bytes, C0, C1 and everything from F5 up end here. So does ASCII, which
    // clean_text() copies before it asks about sequences.
    return {0, 0, 0};
}

// The bytes of a valid sequence at `at`, or of the longest start of one
// (at least 1) that an unexpected byte or the end cut short.
std::size_t sequence_at(std::string_view text, std::size_t at, bool& valid) {
    const Lead lead = lead_of(static_cast<unsigned char>(text[at]));
    std::size_t good = 1;
    // Stops at the first byte that does not fit and leaves it for the next call. For E2 82 41 the
    // result is 2 and invalid: the two bytes become one replacement character and the 41 survives
    // as "A".
    for (int k = 1; k < lead.length && at + k < text.size(); ++k) {
        const unsigned byte = static_cast<unsigned char>(text[at + k]);
        const bool fits =
            k == 1 ? byte >= lead.low && byte <= lead.high : byte >= 0x80U && byte <= 0xBFU;
        if (!fits) break;
        ++good;
    }
    valid = lead.length > 0 && good == static_cast<std::size_t>(lead.length);
    return good;
}

// Gives one line more than there are newlines: "" is one empty line and "a\n" is "a" and "". The
// model relies on this for lines_ never being empty.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t newline = text.find('\n'); newline != std::string_view::npos;
         newline = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, newline - start));
        start = newline + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// Where `text` inserted at `begin` ends.
TextPosition inserted_end(TextPosition begin, std::string_view text) {
    const std::size_t last_newline = text.rfind('\n');
    if (last_newline == std::string_view::npos) {
        return {begin.line, begin.column + utf8::length(text)};
    }
    const auto newlines = std::count(text.begin(), text.end(), '\n');
    return {begin.line + static_cast<int>(newlines), utf8::length(text.substr(last_newline + 1))};
}

}  // namespace

int cells(char32_t code) {
    return code == '\t' ? k_tab_cells : 1;
}

// Returns the columns where the second and later rows start, in ascending order, which the binary
// searches over breaks_ depend on. An empty result means a single row, and zero or fewer columns
// turn wrapping off.
std::vector<int> wrap_line(std::u32string_view line, int columns) {
    std::vector<int> breaks;
    if (columns <= 0) return breaks;
    int row_start = 0;
    int width = 0;        // cells from the row's start
    int after_space = 0;  // the latest column after a run of spaces in this row
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        const char32_t c = line[i];
        const int w = cells(c);
        if (is_space(c)) {  // spaces hang past the edge rather than start a row
            width += w;
            continue;
        }
        if (i > row_start && is_space(line[i - 1])) after_space = i;
        if (width + w > columns && i > row_start) {
            // Breaks before the word that overflowed, or inside it when the word began the row.
            // With 9 columns, "aaa bbb ccc" overflows at column 9, the second "c", and the row
            // starts at column 8. The characters from there up to `i` already belong to the new
            // row, so their width is counted again.
            row_start = after_space > row_start ? after_space : i;
            breaks.push_back(row_start);
            width = 0;
            for (int k = row_start; k < i; ++k) width += cells(line[k]);
        }
        width += w;
    }
    return breaks;
}

// Text from outside passes through here before it reaches splice(), so the lines hold valid UTF-8
// with "\n" as the only line break: "a\r\nb\rc" becomes "a\nb\nc". NUL bytes are dropped and
// malformed sequences replaced.
std::string clean_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char byte = text[at];
        if (static_cast<unsigned char>(byte) < 0x80U) {
            if (byte == '\r') {
                out += '\n';
                at += at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
                continue;
            }
            if (byte != '\0') out += byte;
            ++at;
            continue;
        }
        bool valid = false;
        const std::size_t length = sequence_at(text, at, valid);
        if (valid) {
            out.append(text.substr(at, length));
        } else {
            utf8::append(out, k_replacement);
        }
        at += length;
    }
    return out;
}

CodeContent::CodeContent() : lines_(1), depth_before_(1, 0), breaks_(1), first_row_of_line_{0, 1} {}

// Members are initialised in the order of their declaration, so lines_ has to be declared before
// the two tables sized from it.
CodeContent::CodeContent(std::string_view text)
    : lines_(split_lines(clean_text(text))),
      depth_before_(lines_.size(), 0),
      breaks_(lines_.size()) {
    // Naming the last line as changed keeps the early stop from firing: the depths are still
    // placeholder zeros, and a match with one of them proves nothing yet.
    update_comment_depths(0, line_count() - 1);
    count_rows();
}

std::string CodeContent::text() const {
    std::size_t size = lines_.size() - 1;
    for (const std::string& line : lines_) size += line.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines_[i];
    }
    return out;
}

// The anchor stays where the selection began and the cursor moves, so either may come first in the
// text; callers get them sorted.
TextRange CodeContent::selection() const {
    return {std::min(cursor_, anchor_), std::max(cursor_, anchor_)};
}

std::string CodeContent::selected_text() const {
    const TextRange range = selection();
    return text_between(range.begin, range.end);
}

std::vector<TokenSpan> CodeContent::line_spans(int index) const {
    return wgsl_line_spans(lines_.at(index), depth_before_.at(index));
}

void CodeContent::perform(const CodeEditorAction& action) {
    // Cleared up front so that any action ends the current run of typing unless its branch puts
    // the flag back. Copying, scrolling and resizing do, since they leave the text and cursor
    // alone; TypeText does so that type() can see whether the run goes on.
    const bool was_typing = std::exchange(typing_, false);
    std::visit(Overloaded{
                   [&](const MoveCursor& a) { move(a); },
                   [&](const MovePage& a) { move_page(a); },
                   [&](const ClickAt& a) { place(clamp(a.at), a.extend, a.row_end); },
                   [&](const DragTo& a) { place(clamp(a.at), true, a.row_end); },
                   [&](const SelectWordAt& a) { select_word(a.at); },
                   [&](const SelectAll&) {
                       // Set directly instead of through place(), which would scroll the view to
                       // the end of the text.
                       anchor_ = {};
                       cursor_ = text_end();
                       row_end_ = false;
                       goal_cell_ = -1;
                   },
                   [&](const TypeText& a) {
                       typing_ = was_typing;
                       type(a.text);
                   },
                   [&](const PasteText& a) { insert(clean_text(a.text)); },
                   [&](const InsertNewLine&) { new_line(); },
                   [&](const DeleteBackward& a) { delete_backward(a.word); },
                   [&](const DeleteForward& a) { delete_forward(a.word); },
                   [&](const Indent&) { indent(); },
                   [&](const Outdent&) { outdent(); },
                   [&](const CutSelection&) {
                       if (has_selection()) insert("");
                   },
                   [&](const CopySelection&) { typing_ = was_typing; },
                   [&](const Undo&) { undo(); },
                   [&](const Redo&) { redo(); },
                   [&](const ScrollLines& a) {
                       typing_ = was_typing;
                       scroll(a.lines);
                   },
                   [&](const SetViewSize& a) {
                       typing_ = was_typing;
                       set_view_size(a);
                   },
               },
               action);
}

void CodeContent::replace(std::string_view text) {
    Step step = begin_step();
    change(step, {}, text_end(), clean_text(text));
    // Must come before commit(), which stores the cursor as the step's final one; a later redo
    // then also returns to the start of the text.
    cursor_ = anchor_ = {};
    commit(std::move(step));
    first_row_ = 0;
    typing_ = false;
}

// Moves.

void CodeContent::move(const MoveCursor& action) {
    const bool horizontal = action.motion == Motion::Left || action.motion == Motion::Right;
    // Left and Right without extending collapse a selection to its near edge instead of stepping
    // one character on from the cursor.
    if (horizontal && !action.extend && has_selection()) {
        const TextRange range = selection();
        place(action.motion == Motion::Left ? range.begin : range.end, false);
        return;
    }
    const VisualRow shown = row(cursor_row());
    TextPosition to = cursor_;
    bool row_end = false;
    switch (action.motion) {
        case Motion::Left:
            to = step_left(cursor_);
            break;
        case Motion::Right:
            to = step_right(cursor_);
            break;
        case Motion::Up:
            move_rows(-1, action.extend);
            return;
        case Motion::Down:
            move_rows(1, action.extend);
            return;
        case Motion::WordLeft:
            to = word_left(cursor_);
            break;
        case Motion::WordRight:
            to = word_right(cursor_);
            break;
        case Motion::LineStart: {
            // The row's start, and from there the line's.
            const bool at_row_start = cursor_.column == shown.begin && !row_end_;
            to = {cursor_.line, at_row_start ? 0 : shown.begin};
            break;
        }
        case Motion::LineEnd:
            to = {cursor_.line, shown.end};
            // Where a line wraps, one column is both the end of this row and the start of the
            // next. The flag keeps the cursor shown on this row; the line's last row has no such
            // double meaning.
            row_end = !shown.last;
            break;
        case Motion::TextStart:
            to = {};
            break;
        case Motion::TextEnd:
            to = text_end();
            break;
    }
    place(to, action.extend, row_end);
}

// Up or down by `rows` rows of the view, aiming for the same cell of the row;
// past the first or last row, to the text's start or end.
void CodeContent::move_rows(int rows, bool extend) {
    const int goal = goal_cell_ >= 0 ? goal_cell_ : cell_in_row(cursor_, row_end_);
    const int target = cursor_row() + rows;
    if (target < 0) {
        place({}, extend);
    } else if (target >= row_count()) {
        place(text_end(), extend);
    } else {
        const ViewPosition to = position_in_row(target, static_cast<float>(goal));
        place(to.at, extend, to.row_end);
    }
    // place() forgets the goal, so it is put back afterwards. Moving from cell 20 through a row of
    // 5 cells then lands on cell 20 again in the next long row.
    goal_cell_ = goal;
}

void CodeContent::move_page(const MovePage& action) {
    if (action.lines == 0) return;
    const int goal = goal_cell_ >= 0 ? goal_cell_ : cell_in_row(cursor_, row_end_);
    const int from = cursor_row();
    const int last = row_count() - 1;
    scroll(action.lines);
    // Only a cursor already on the first row jumps to the start of the text. Paging up 20 rows
    // from row 3 goes to row 0 at the same cell, and the next page up goes to the start.
    if (action.lines < 0 && from == 0) {
        place({}, action.extend);
    } else if (action.lines > 0 && from == last) {
        place(text_end(), action.extend);
    } else {
        const ViewPosition to =
            position_in_row(std::clamp(from + action.lines, 0, last), static_cast<float>(goal));
        place(to.at, action.extend, to.row_end);
    }
    goal_cell_ = goal;
}

// The one way cursor moves take effect. `cursor` must be a valid position, as its line indexes
// breaks_ unchecked; without `extend` the anchor follows and the selection is gone. It also drops
// the goal cell, which vertical moves therefore restore themselves.
void CodeContent::place(TextPosition cursor, bool extend, bool row_end) {
    cursor_ = cursor;
    if (!extend) anchor_ = cursor;
    // Only a position where its line breaks can show at a row's end.
    const auto& breaks = breaks_[cursor.line];
    row_end_ = row_end && std::binary_search(breaks.begin(), breaks.end(), cursor.column);
    goal_cell_ = -1;
    keep_cursor_visible();
}

void CodeContent::select_word(TextPosition at) {
    const TextPosition p = clamp(at);
    const std::u32string line = decode(lines_[p.line]);
    const int length = static_cast<int>(line.size());
    if (length == 0) {
        place(p, false);
        return;
    }
    // The character under the mouse, or the word just left of it.
    int index = std::min(p.column, length - 1);
    // In "foo;" a click at column 3 is on the semicolon but touches the word, so "foo" is
    // selected. At the end of a line the index was already pulled back to the last character, and
    // this step is skipped.
    if (index == p.column && index > 0 && classify(line[index]) != CharClass::Word &&
        classify(line[index - 1]) == CharClass::Word) {
        --index;
    }
    const CharClass kind = classify(line[index]);
    int begin = index;
    while (begin > 0 && classify(line[begin - 1]) == kind) --begin;
    int end = index + 1;
    while (end < length && classify(line[end]) == kind) ++end;
    anchor_ = {p.line, begin};
    place({p.line, end}, true);
}

// Edits.

void CodeContent::type(const std::string& text) {
    const std::string clean = clean_text(text);
    if (clean.empty()) return;
    // Typing extends the last step only if nothing came between: the run is unbroken, the step was
    // itself typed, and the cursor is still where that step left it. The word rule in joins()
    // decides last.
    const bool joined = typing_ && !has_selection() && !undo_.empty() && undo_.back().typed &&
                        undo_.back().cursor_after == cursor_ &&
                        joins(undo_.back().changes.back().inserted, clean);
    if (joined) {
        Step& last = undo_.back();
        cursor_ = anchor_ = splice(cursor_, cursor_, clean);
        // The new text directly follows what the step inserted, so lengthening that one change is
        // enough for undo to remove it all at once.
        last.changes.back().inserted += clean;
        last.cursor_after = last.anchor_after = cursor_;
        redo_.clear();
        ++revision_;
        row_end_ = false;
        goal_cell_ = -1;
        keep_cursor_visible();
    } else {
        Step step = begin_step();
        step.typed = true;
        const TextRange range = selection();
        change(step, range.begin, range.end, clean);
        commit(std::move(step));
    }
    typing_ = true;
}

// Replaces the selection, or inserts at the cursor, as an undo step of its own. `text` must
// already be clean. An empty text deletes the selection, and with no selection either, nothing is
// recorded.
void CodeContent::insert(std::string_view text) {
    const TextRange range = selection();
    if (text.empty() && range.begin == range.end) return;
    Step step = begin_step();
    change(step, range.begin, range.end, text);
    commit(std::move(step));
}

void CodeContent::new_line() {
    const TextRange range = selection();
    const std::string_view line = lines_[range.begin.line];
    const std::size_t limit = utf8::byte_of(line, range.begin.column);
    std::size_t indent = 0;
    while (indent < limit && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
    // The indentation is copied only up to the cursor, as the rest moves down with the text. With
    // the cursor at column 2 of "    foo", two spaces are copied and two follow, so the new line
    // is again indented by four. The copy is complete before insert() changes the line that `line`
    // views.
    insert("\n" + std::string(line.substr(0, indent)));
}

void CodeContent::delete_backward(bool word) {
    if (has_selection()) {
        insert("");
        return;
    }
    const TextPosition from = word ? word_left(cursor_) : step_left(cursor_);
    // The step functions return their argument at the edge of the text, so equality means there is
    // nothing to delete and no step is made. At column 0 the previous position is the end of the
    // line above, and deleting joins the two lines.
    if (from == cursor_) return;
    Step step = begin_step();
    change(step, from, cursor_, "");
    commit(std::move(step));
}

void CodeContent::delete_forward(bool word) {
    if (has_selection()) {
        insert("");
        return;
    }
    const TextPosition to = word ? word_right(cursor_) : step_right(cursor_);
    if (to == cursor_) return;
    Step step = begin_step();
    change(step, cursor_, to, "");
    commit(std::move(step));
}

void CodeContent::indent() {
    const TextRange range = selection();
    if (range.begin.line == range.end.line) {
        // Fills up to the next multiple of four: two spaces at column 6, four at column 8. A
        // selection within the line is replaced by them.
        insert(std::string(k_tab_width - range.begin.column % k_tab_width, ' '));
        return;
    }
    // A selection that ends at column 0 covers no character of that last line, so the line is left
    // out.
    const int last = range.end.column == 0 ? range.end.line - 1 : range.end.line;
    // change() moves the cursor and anchor to the end of each insertion, so the selection is
    // tracked in copies and put back before commit() records it.
    TextPosition cursor = cursor_;
    TextPosition anchor = anchor_;
    Step step = begin_step();
    for (int line = range.begin.line; line <= last; ++line) {
        if (lines_[line].empty()) continue;
        change(step, {line, 0}, {line, 0}, std::string(k_tab_width, ' '));
        for (TextPosition* p : {&cursor, &anchor}) {
            // An end at column 0 stays there, which keeps the new indentation inside the
            // selection.
            if (p->line == line && p->column > 0) p->column += k_tab_width;
        }
    }
    cursor_ = cursor;
    anchor_ = anchor;
    commit(std::move(step));
}

void CodeContent::outdent() {
    const TextRange range = selection();
    const bool lines = range.begin.line != range.end.line;
    const int last = lines && range.end.column == 0 ? range.end.line - 1 : range.end.line;
    TextPosition cursor = cursor_;
    TextPosition anchor = anchor_;
    Step step = begin_step();
    for (int line = range.begin.line; line <= last; ++line) {
        const std::string_view text = lines_[line];
        // One tab or up to four spaces go, whichever the line starts with; a line with neither
        // adds no change to the step.
        int removed = 0;
        if (!text.empty() && text[0] == '\t') {
            removed = 1;
        } else {
            while (removed < k_tab_width && removed < static_cast<int>(text.size()) &&
                   text[removed] == ' ') {
                ++removed;
            }
        }
        if (removed == 0) continue;
        change(step, {line, 0}, {line, removed}, "");
        for (TextPosition* p : {&cursor, &anchor}) {
            // A position inside the removed indentation goes to column 0 instead of below it:
            // column 2 with four spaces removed becomes 0.
            if (p->line == line) p->column -= std::min(p->column, removed);
        }
    }
    cursor_ = cursor;
    anchor_ = anchor;
    commit(std::move(step));
}

void CodeContent::undo() {
    if (undo_.empty()) return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // Each change's position refers to the text as the changes before it left it, so they are
    // taken back last to first. redo() applies them in their original order for the same reason.
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        splice(change->begin, inserted_end(change->begin, change->inserted), change->removed);
    }
    cursor_ = step.cursor_before;
    anchor_ = step.anchor_before;
    // The step moves to the other stack unaltered, since it holds both the removed and the
    // inserted texts. commit() is not used here because it would clear the redo stack.
    redo_.push_back(std::move(step));
    ++revision_;
    row_end_ = false;
    goal_cell_ = -1;
    keep_cursor_visible();
}

void CodeContent::redo() {
    if (redo_.empty()) return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    for (const Change& change : step.changes) {
        splice(change.begin, inserted_end(change.begin, change.removed), change.inserted);
    }
    cursor_ = step.cursor_after;
    anchor_ = step.anchor_after;
    undo_.push_back(std::move(step));
    ++revision_;
    row_end_ = false;
    goal_cell_ = -1;
    keep_cursor_visible();
}

// Scrolling.

void CodeContent::scroll(int rows) {
    first_row_ += rows;
    clamp_scroll();
}

void CodeContent::set_view_size(const SetViewSize& size) {
    // At least one row, so that keep_cursor_visible() always has a row to put the cursor on.
    page_rows_ = std::max(1, size.rows);
    const int columns = std::max(0, size.columns);
    if (columns == wrap_columns_) {
        clamp_scroll();
        return;
    }
    // The line at the top stays at the top; the cursor stays in view.
    const int top_line = row(std::min(first_row_, row_count() - 1)).line;
    // The top line had to be looked up before this point, because rewrap() replaces the row
    // numbers that first_row_ refers to.
    wrap_columns_ = columns;
    rewrap(0, line_count() - 1);
    const auto& breaks = breaks_[cursor_.line];
    // The cursor's column may no longer be a break at the new width, and then the flag has no
    // meaning.
    row_end_ = row_end_ && std::binary_search(breaks.begin(), breaks.end(), cursor_.column);
    first_row_ = first_row_of(top_line);
    keep_cursor_visible();
}

// Scrolls by the least that shows the cursor. With 20 rows in view from row 0 and the cursor on
// row 25, the view starts at row 6 and ends at row 25.
void CodeContent::keep_cursor_visible() {
    const int shown = cursor_row();
    if (shown < first_row_) {
        first_row_ = shown;
    } else if (shown >= first_row_ + page_rows_) {
        first_row_ = shown - page_rows_ + 1;
    }
    clamp_scroll();
}

void CodeContent::clamp_scroll() {
    // The last page stays full: 50 rows with 20 in view scroll to row 30 at most. A text shorter
    // than the view stays at row 0.
    first_row_ = std::clamp(first_row_, 0, std::max(0, row_count() - page_rows_));
}

// Wrapping.

void CodeContent::rewrap(int from, int to) {
    for (int line = from; line <= to; ++line) {
        breaks_[line] = wrap_columns_ > 0 ? wrap_line(decode(lines_[line]), wrap_columns_)
                                          : std::vector<int>{};
    }
    // All rows are counted again, not just those of the given lines, because one more row in a
    // line shifts every line below it.
    count_rows();
}

// Running totals: entry i is the first row of line i, and one extra entry holds the number of
// rows. Lines with 0, 2 and 0 breaks give 0, 1, 4, 5.
void CodeContent::count_rows() {
    first_row_of_line_.resize(lines_.size() + 1);
    int rows = 0;
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        first_row_of_line_[line] = rows;
        rows += 1 + static_cast<int>(breaks_[line].size());
    }
    first_row_of_line_.back() = rows;
}

VisualRow CodeContent::row(int index) const {
    const int clamped = std::clamp(index, 0, row_count() - 1);
    const auto after = std::upper_bound(first_row_of_line_.begin(), first_row_of_line_.end() - 1,
                                        clamped);
    const int line = static_cast<int>(after - first_row_of_line_.begin()) - 1;
    const auto& breaks = breaks_[line];
    const auto k = static_cast<std::size_t>(clamped - first_row_of_line_[line]);
    VisualRow shown;
    shown.line = line;
    shown.begin = k == 0 ? 0 : breaks[k - 1];
    shown.last = k == breaks.size();
    shown.end = shown.last ? line_length(line) : breaks[k];
    shown.first = k == 0;
    return shown;
}

int CodeContent::row_of(TextPosition position, bool row_end) const {
    const auto& breaks = breaks_.at(position.line);
    auto k = std::upper_bound(breaks.begin(), breaks.end(), position.column) - breaks.begin();
    // A column equal to a break counts as the start of the later row unless the caller means the
    // end of the earlier one. With a break at 8, column 8 is in the second row, or in the first
    // with `row_end`.
    if (row_end && k > 0 && breaks[k - 1] == position.column) --k;
    return first_row_of_line_[position.line] + static_cast<int>(k);
}

int CodeContent::cells_between(int line, int from, int to) const {
    const std::string_view text = lines_.at(line);
    std::size_t at = utf8::byte_of(text, from);
    int total = 0;
    for (int column = from; column < to && at < text.size(); ++column) {
        total += cells(utf8::decode(text, at));
    }
    return total;
}

int CodeContent::cell_in_row(TextPosition position, bool row_end) const {
    const VisualRow shown = row(row_of(position, row_end));
    return cells_between(position.line, shown.begin, position.column);
}

ViewPosition CodeContent::position_in_row(int index, float cell) const {
    const VisualRow shown = row(index);
    const std::string_view text = lines_[shown.line];
    std::size_t at = utf8::byte_of(text, shown.begin);
    float left = 0.0F;
    int column = shown.begin;
    for (; column < shown.end; ++column) {
        const auto w = static_cast<float>(cells(utf8::decode(text, at)));
        // Picks the nearer side of a character: for single-cell characters 2.4 gives column 2 and
        // 2.6 gives column 3. A whole number, as vertical moves pass, gives the character that
        // starts there.
        if (cell < left + w * 0.5F) break;
        left += w;
    }
    // Past the end of a row that is not its line's last: the end of that row.
    return {{shown.line, column}, column == shown.end && !shown.last};
}

// Positions.

// Past the last line is the end of the text, before the first its start.
TextPosition CodeContent::clamp(TextPosition position) const {
    if (position.line >= line_count()) return text_end();
    if (position.line < 0) return {};
    const int line = std::clamp(position.line, 0, line_count() - 1);
    return {line, std::clamp(position.column, 0, line_length(line))};
}

int CodeContent::line_length(int line) const {
    return utf8::length(lines_[line]);
}

TextPosition CodeContent::text_end() const {
    return {line_count() - 1, line_length(line_count() - 1)};
}

// A line break counts as one step, so column 0 leads to the end of the line above. The start of
// the text returns itself.
TextPosition CodeContent::step_left(TextPosition from) const {
    if (from.column > 0) return {from.line, from.column - 1};
    if (from.line == 0) return from;
    return {from.line - 1, line_length(from.line - 1)};
}

TextPosition CodeContent::step_right(TextPosition from) const {
    if (from.column < line_length(from.line)) return {from.line, from.column + 1};
    if (from.line == line_count() - 1) return from;
    return {from.line + 1, 0};
}

// Past spaces, then past one run of word characters or of punctuation.
TextPosition CodeContent::word_left(TextPosition from) const {
    if (from.column == 0) return step_left(from);
    const std::u32string line = decode(lines_[from.line]);
    int column = from.column;
    while (column > 0 && classify(line[column - 1]) == CharClass::Space) --column;
    // Only spaces lay to the left: stop at the line's start instead of crossing into the line
    // above, which takes a call from column 0.
    if (column == 0) return {from.line, 0};
    const CharClass kind = classify(line[column - 1]);
    while (column > 0 && classify(line[column - 1]) == kind) --column;
    return {from.line, column};
}

// Stops at the end of the next run, not at the start of the one after: from column 3 of "foo  bar"
// it goes to column 8. From the end of a line it goes to the start of the next.
TextPosition CodeContent::word_right(TextPosition from) const {
    const std::u32string line = decode(lines_[from.line]);
    const int length = static_cast<int>(line.size());
    if (from.column >= length) return step_right(from);
    int column = from.column;
    while (column < length && classify(line[column]) == CharClass::Space) ++column;
    if (column == length) return {from.line, length};
    const CharClass kind = classify(line[column]);
    while (column < length && classify(line[column]) == kind) ++column;
    return {from.line, column};
}

// Needs valid positions with `begin` not after `end`. Lines are joined with "\n", the form
// splice() takes, so undo can put the result back as it is.
std::string CodeContent::text_between(TextPosition begin, TextPosition end) const {
    const std::string_view first = lines_[begin.line];
    const std::size_t from = utf8::byte_of(first, begin.column);
    if (begin.line == end.line) {
        return std::string(first.substr(from, utf8::byte_of(first, end.column) - from));
    }
    std::string out(first.substr(from));
    for (int line = begin.line + 1; line < end.line; ++line) {
        out += '\n';
        out += lines_[line];
    }
    out += '\n';
    const std::string_view last = lines_[end.line];
    out += last.substr(0, utf8::byte_of(last, end.column));
    return out;
}

// Editing.

CodeContent::Step CodeContent::begin_step() const {
    Step step;
    step.cursor_before = cursor_;
    step.anchor_before = anchor_;
    return step;
}

void CodeContent::change(Step& step, TextPosition begin, TextPosition end, std::string_view text) {
    // The removed text is read before splice() overwrites it; undo has no other copy.
    step.changes.push_back({begin, text_between(begin, end), std::string(text)});
    cursor_ = anchor_ = splice(begin, end, text);
    row_end_ = false;
}

void CodeContent::commit(Step step) {
    // A step without changes, such as an outdent that found no indentation, leaves the history,
    // the redo stack and the revision alone.
    if (step.changes.empty()) return;
    step.cursor_after = cursor_;
    step.anchor_after = anchor_;
    undo_.push_back(std::move(step));
    if (undo_.size() > k_history_steps) undo_.erase(undo_.begin());
    // The undone steps hold positions in a text that this edit has just replaced, so they can no
    // longer be applied.
    redo_.clear();
    ++revision_;
    row_end_ = false;
    goal_cell_ = -1;
    keep_cursor_visible();
}

// Replaces the text from `begin` to `end` (both valid) with `text` (clean);
// where the inserted text ends.
TextPosition CodeContent::splice(TextPosition begin, TextPosition end, std::string_view text) {
    if (begin.line == end.line && text.find('\n') == std::string_view::npos) {
        std::string& line = lines_[begin.line];
        const std::size_t from = utf8::byte_of(line, begin.column);
        line.replace(from, utf8::byte_of(line, end.column) - from, text);
        update_comment_depths(begin.line, begin.line);
        rewrap(begin.line, begin.line);
        return {begin.line, begin.column + utf8::length(text)};
    }
    std::vector<std::string> fresh = split_lines(text);
    const std::string& first = lines_[begin.line];
    fresh.front().insert(0, first, 0, utf8::byte_of(first, begin.column));
    // Measured after the kept head was put in front and before the kept tail is added, so the
    // column is where the inserted text ends. Replacing from column 2 of "abcd" to column 1 of
    // "efg" below it with "X" makes "abX", end column 3, and then "abXfg".
    const TextPosition inserted_end{begin.line + static_cast<int>(fresh.size()) - 1,
                                    utf8::length(fresh.back())};
    const std::string& last = lines_[end.line];
    fresh.back().append(last, utf8::byte_of(last, end.column));

    const auto old_count = static_cast<std::size_t>(end.line - begin.line + 1);
    // Lines present both before and after are overwritten in place; only the difference is
    // inserted or erased, at the same index in all three tables so that they stay in step.
    const std::size_t common = std::min(old_count, fresh.size());
    const auto at = lines_.begin() + begin.line;
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
    const auto depth_at = depth_before_.begin() + begin.line + static_cast<std::ptrdiff_t>(common);
    if (fresh.size() > old_count) {
        lines_.insert(at + static_cast<std::ptrdiff_t>(common),
                      std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(fresh.end()));
        // The zeros are placeholders. update_comment_depths() below overwrites them, as it never
        // stops before the line after the inserted text.
        depth_before_.insert(depth_at, fresh.size() - old_count, 0);
        breaks_.insert(breaks_.begin() + begin.line + static_cast<std::ptrdiff_t>(common),
                       fresh.size() - old_count, std::vector<int>{});
    } else {
        const auto extra = static_cast<std::ptrdiff_t>(old_count - common);
        lines_.erase(at + static_cast<std::ptrdiff_t>(common),
                     at + static_cast<std::ptrdiff_t>(common) + extra);
        depth_before_.erase(depth_at, depth_at + extra);
        const auto breaks_at = breaks_.begin() + begin.line + static_cast<std::ptrdiff_t>(common);
        breaks_.erase(breaks_at, breaks_at + extra);
    }
    update_comment_depths(begin.line, inserted_end.line);
    rewrap(begin.line, inserted_end.line);
    return inserted_end;
}

// Recomputes the starting comment depths of the lines after `from`, at least
// through the one after `changed_through`, and on until a line's depth comes
// out as it was.
void CodeContent::update_comment_depths(int from, int changed_through) {
    for (int line = from; line + 1 < line_count(); ++line) {
        const int after = wgsl_comment_depth_after(lines_[line], depth_before_[line]);
        // Past the edited lines the text is as it was, so once a line starts at its old depth, all
        // below it do too. An opened block comment runs on until such a line or the end of the
        // text. The first line's depth is never written and stays 0.
        if (line >= changed_through && depth_before_[line + 1] == after) break;
        depth_before_[line + 1] = after;
    }
}

}  // namespace glintvale::ui
