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

constexpr std::size_t k_history_steps = 1000;
constexpr int k_tab_width = 4;
constexpr char32_t k_replacement = 0xFFFD;

enum class CharClass : std::uint8_t { space, word, punctuation };

CharClass classify(char32_t c) {
    if (c == ' ' || c == '\t') return CharClass::space;
    const bool word = c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                      (c >= 'A' && c <= 'Z') || c >= 0x80;
    return word ? CharClass::word : CharClass::punctuation;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) out += utf8::decode(text, at);
    return out;
}

CharClass first_class(std::string_view text) {
    std::size_t at = 0;
    return classify(utf8::decode(text, at));
}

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
    return !(last_class(previous) != CharClass::word && first_class(next) == CharClass::word);
}

// The length of a valid UTF-8 sequence led by `lead`, and the range its
// second byte must fall in (which rules out overlong forms, surrogates and
// code points past U+10FFFF); length 0 when `lead` leads nothing.
struct Lead {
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
    return {0, 0, 0};
}

// The bytes of a valid sequence at `at`, or of the longest start of one
// (at least 1) that an unexpected byte or the end cut short.
std::size_t sequence_at(std::string_view text, std::size_t at, bool& valid) {
    const Lead lead = lead_of(static_cast<unsigned char>(text[at]));
    std::size_t good = 1;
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

CodeContent::CodeContent() : lines_(1), depth_before_(1, 0) {}

CodeContent::CodeContent(std::string_view text)
    : lines_(split_lines(clean_text(text))), depth_before_(lines_.size(), 0) {
    update_comment_depths(0, line_count() - 1);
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
    const bool was_typing = std::exchange(typing_, false);
    std::visit(Overloaded{
                   [&](const MoveCursor& a) { move(a); },
                   [&](const MovePage& a) { move_page(a); },
                   [&](const ClickAt& a) { place(clamp(a.at), a.extend); },
                   [&](const DragTo& a) { place(clamp(a.at), true); },
                   [&](const SelectWordAt& a) { select_word(a.at); },
                   [&](const SelectAll&) {
                       anchor_ = {};
                       cursor_ = text_end();
                       goal_column_ = -1;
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
                   [&](const SetPageLines& a) {
                       typing_ = was_typing;
                       set_page_lines(a.lines);
                   },
               },
               action);
}

void CodeContent::replace(std::string_view text) {
    Step step = begin_step();
    change(step, {}, text_end(), clean_text(text));
    cursor_ = anchor_ = {};
    commit(std::move(step));
    first_line_ = 0;
    typing_ = false;
}

// Moves.

void CodeContent::move(const MoveCursor& action) {
    const bool horizontal = action.motion == Motion::left || action.motion == Motion::right;
    if (horizontal && !action.extend && has_selection()) {
        const TextRange range = selection();
        place(action.motion == Motion::left ? range.begin : range.end, false);
        return;
    }
    const int goal = goal_column_ >= 0 ? goal_column_ : cursor_.column;
    const int last = line_count() - 1;
    TextPosition to = cursor_;
    switch (action.motion) {
        case Motion::left:
            to = step_left(cursor_);
            break;
        case Motion::right:
            to = step_right(cursor_);
            break;
        case Motion::up:
            to = cursor_.line == 0 ? TextPosition{} : clamp({cursor_.line - 1, goal});
            break;
        case Motion::down:
            to = cursor_.line == last ? text_end() : clamp({cursor_.line + 1, goal});
            break;
        case Motion::word_left:
            to = word_left(cursor_);
            break;
        case Motion::word_right:
            to = word_right(cursor_);
            break;
        case Motion::line_start:
            to = {cursor_.line, 0};
            break;
        case Motion::line_end:
            to = {cursor_.line, line_length(cursor_.line)};
            break;
        case Motion::text_start:
            to = {};
            break;
        case Motion::text_end:
            to = text_end();
            break;
    }
    place(to, action.extend);
    if (action.motion == Motion::up || action.motion == Motion::down) goal_column_ = goal;
}

void CodeContent::move_page(const MovePage& action) {
    if (action.lines == 0) return;
    const int goal = goal_column_ >= 0 ? goal_column_ : cursor_.column;
    TextPosition to;
    if (action.lines < 0 && cursor_.line == 0) {
        to = {};
    } else if (action.lines > 0 && cursor_.line == line_count() - 1) {
        to = text_end();
    } else {
        to = clamp({std::clamp(cursor_.line + action.lines, 0, line_count() - 1), goal});
    }
    scroll(action.lines);
    place(to, action.extend);
    goal_column_ = goal;
}

void CodeContent::place(TextPosition cursor, bool extend) {
    cursor_ = cursor;
    if (!extend) anchor_ = cursor;
    goal_column_ = -1;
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
    if (index == p.column && index > 0 && classify(line[index]) != CharClass::word &&
        classify(line[index - 1]) == CharClass::word) {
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
    const bool joined = typing_ && !has_selection() && !undo_.empty() && undo_.back().typed &&
                        undo_.back().cursor_after == cursor_ &&
                        joins(undo_.back().changes.back().inserted, clean);
    if (joined) {
        Step& last = undo_.back();
        cursor_ = anchor_ = splice(cursor_, cursor_, clean);
        last.changes.back().inserted += clean;
        last.cursor_after = last.anchor_after = cursor_;
        redo_.clear();
        ++revision_;
        goal_column_ = -1;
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
    insert("\n" + std::string(line.substr(0, indent)));
}

void CodeContent::delete_backward(bool word) {
    if (has_selection()) {
        insert("");
        return;
    }
    const TextPosition from = word ? word_left(cursor_) : step_left(cursor_);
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
        insert(std::string(k_tab_width - range.begin.column % k_tab_width, ' '));
        return;
    }
    const int last = range.end.column == 0 ? range.end.line - 1 : range.end.line;
    TextPosition cursor = cursor_;
    TextPosition anchor = anchor_;
    Step step = begin_step();
    for (int line = range.begin.line; line <= last; ++line) {
        if (lines_[line].empty()) continue;
        change(step, {line, 0}, {line, 0}, std::string(k_tab_width, ' '));
        for (TextPosition* p : {&cursor, &anchor}) {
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
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        splice(change->begin, inserted_end(change->begin, change->inserted), change->removed);
    }
    cursor_ = step.cursor_before;
    anchor_ = step.anchor_before;
    redo_.push_back(std::move(step));
    ++revision_;
    goal_column_ = -1;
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
    goal_column_ = -1;
    keep_cursor_visible();
}

// Scrolling.

void CodeContent::scroll(int lines) {
    first_line_ += lines;
    clamp_scroll();
}

void CodeContent::set_page_lines(int lines) {
    page_lines_ = std::max(1, lines);
    clamp_scroll();
}

void CodeContent::keep_cursor_visible() {
    if (cursor_.line < first_line_) {
        first_line_ = cursor_.line;
    } else if (cursor_.line >= first_line_ + page_lines_) {
        first_line_ = cursor_.line - page_lines_ + 1;
    }
    clamp_scroll();
}

void CodeContent::clamp_scroll() {
    first_line_ = std::clamp(first_line_, 0, std::max(0, line_count() - page_lines_));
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
    while (column > 0 && classify(line[column - 1]) == CharClass::space) --column;
    if (column == 0) return {from.line, 0};
    const CharClass kind = classify(line[column - 1]);
    while (column > 0 && classify(line[column - 1]) == kind) --column;
    return {from.line, column};
}

TextPosition CodeContent::word_right(TextPosition from) const {
    const std::u32string line = decode(lines_[from.line]);
    const int length = static_cast<int>(line.size());
    if (from.column >= length) return step_right(from);
    int column = from.column;
    while (column < length && classify(line[column]) == CharClass::space) ++column;
    if (column == length) return {from.line, length};
    const CharClass kind = classify(line[column]);
    while (column < length && classify(line[column]) == kind) ++column;
    return {from.line, column};
}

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
    step.changes.push_back({begin, text_between(begin, end), std::string(text)});
    cursor_ = anchor_ = splice(begin, end, text);
}

void CodeContent::commit(Step step) {
    if (step.changes.empty()) return;
    step.cursor_after = cursor_;
    step.anchor_after = anchor_;
    undo_.push_back(std::move(step));
    if (undo_.size() > k_history_steps) undo_.erase(undo_.begin());
    redo_.clear();
    ++revision_;
    goal_column_ = -1;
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
        return {begin.line, begin.column + utf8::length(text)};
    }
    std::vector<std::string> fresh = split_lines(text);
    const std::string& first = lines_[begin.line];
    fresh.front().insert(0, first, 0, utf8::byte_of(first, begin.column));
    const TextPosition inserted_end{begin.line + static_cast<int>(fresh.size()) - 1,
                                    utf8::length(fresh.back())};
    const std::string& last = lines_[end.line];
    fresh.back().append(last, utf8::byte_of(last, end.column));

    const auto old_count = static_cast<std::size_t>(end.line - begin.line + 1);
    const std::size_t common = std::min(old_count, fresh.size());
    const auto at = lines_.begin() + begin.line;
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
    const auto depth_at = depth_before_.begin() + begin.line + static_cast<std::ptrdiff_t>(common);
    if (fresh.size() > old_count) {
        lines_.insert(at + static_cast<std::ptrdiff_t>(common),
                      std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(fresh.end()));
        depth_before_.insert(depth_at, fresh.size() - old_count, 0);
    } else {
        const auto extra = static_cast<std::ptrdiff_t>(old_count - common);
        lines_.erase(at + static_cast<std::ptrdiff_t>(common),
                     at + static_cast<std::ptrdiff_t>(common) + extra);
        depth_before_.erase(depth_at, depth_at + extra);
    }
    update_comment_depths(begin.line, inserted_end.line);
    return inserted_end;
}

// Recomputes the starting comment depths of the lines after `from`, at least
// through the one after `changed_through`, and on until a line's depth comes
// out as it was.
void CodeContent::update_comment_depths(int from, int changed_through) {
    for (int line = from; line + 1 < line_count(); ++line) {
        const int after = wgsl_comment_depth_after(lines_[line], depth_before_[line]);
        if (line >= changed_through && depth_before_[line + 1] == after) break;
        depth_before_[line + 1] = after;
    }
}

}  // namespace glintvale::ui
