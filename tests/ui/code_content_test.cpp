// The code editor's model without a window: action sequences on small texts,
// written with the cursor as '|' and the selection anchor as '^', and what
// the text, cursor and selection are afterwards; the undo history; cleaning
// of pasted text; a paste of a megabyte; scrolling that keeps the cursor in
// view; the comment depths that follow edits; and long lines wrapped into the
// view's rows, moved through by rows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/code_content.hpp"

namespace glintvale::ui {
namespace {

using Actions = std::vector<CodeEditorAction>;

// Where `marker` sits in `marked` as a text position, ignoring `other`.
TextPosition find_marker(std::string_view marked, char marker, char other) {
    // The scan stops at the marker, so only what stands before it counts; without the marker the
    // result is the end of the text. For '|' in "a^bé|d" it passes a, skips '^', then counts b and
    // é, which gives column 3.
    TextPosition at;
    for (std::size_t i = 0; i < marked.size() && marked[i] != marker; ++i) {
        const auto byte = static_cast<unsigned char>(marked[i]);
        if (marked[i] == '\n') {
            ++at.line;
            at.column = 0;
        } else if (marked[i] != other && (byte & 0xC0U) != 0x80U) {
            // Columns count code points: the continuation bytes of UTF-8 (10xxxxxx) are passed
            // over, so the two bytes of é advance the column once.
            ++at.column;
        }
    }
    return at;
}

// A content holding `marked` without its markers, the cursor at '|' and the
// anchor at '^' (at the cursor when there is none).
CodeContent from_marked(std::string_view marked) {
    std::string text;
    for (const char c : marked) {
        if (c != '|' && c != '^') text += c;
    }
    CodeContent content(text);
    const TextPosition cursor = find_marker(marked, '|', '^');
    if (marked.find('^') != std::string_view::npos) {
        // The anchor is clicked first and the cursor second with extend set, which leaves the
        // anchor where it was. The other order would swap the two ends, and the cases tell a
        // selection made forwards from one made backwards.
        content.perform(ClickAt{find_marker(marked, '^', '|'), false});
        content.perform(ClickAt{cursor, true});
    } else {
        content.perform(ClickAt{cursor, false});
    }
    return content;
}

// Turns a line and a column in code points into a byte offset in text(), counting one more byte
// for the newline after each earlier line. In "ab\nécd" the position {1, 2} gives 3 for the first
// line, then 2 bytes for é and 1 for c: 6. A column past the line's end stops at that end.
std::size_t byte_offset(const CodeContent& content, TextPosition at) {
    std::size_t offset = 0;
    for (int line = 0; line < at.line; ++line) offset += content.line(line).size() + 1;
    const std::string_view line = content.line(at.line);
    std::size_t byte = 0;
    for (int column = 0; column < at.column && byte < line.size(); ++column) {
        ++byte;
        // Takes the rest of a multi-byte code point, so that a marker is never inserted in the
        // middle of one.
        while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0U) == 0x80U) {
            ++byte;
        }
    }
    return offset + byte;
}

// The text with '|' at the cursor and, when there is a selection, '^' at the
// anchor.
std::string marked(const CodeContent& content) {
    std::string text = content.text();
    const std::size_t cursor = byte_offset(content, content.cursor());
    if (!content.has_selection()) return text.insert(cursor, "|");
    const std::size_t anchor = byte_offset(content, content.anchor());
    // The later marker goes in first, because an insertion shifts every offset behind it. For
    // "abcd" with the anchor at 1 and the cursor at 3 this makes "abc|d" and then "a^bc|d"; the
    // line below does the same for a backward selection.
    if (cursor > anchor) return text.insert(cursor, "|").insert(anchor, "^");
    return text.insert(anchor, "^").insert(cursor, "|");
}

// One row of a table test: `before` and `after` are in the marker notation, so text, cursor and
// anchor are all compared as a single string.
struct Case {
    const char* name;
    const char* before;
    Actions actions;
    const char* after;
};

// Each case gets a fresh content, so neither undo history nor selection carries over from one case
// to the next.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        CodeContent content = from_marked(c.before);
        // Checks the helpers before the actions, so that a later mismatch is down to the actions.
        // ASSERT returns from this function, so a bad fixture also ends the cases after it.
        ASSERT_EQ(marked(content), c.before) << c.name << ": the fixture does not round-trip";
        for (const auto& action : c.actions) content.perform(action);
        EXPECT_EQ(marked(content), c.after) << c.name;
    }
}

// `extend` stands for a held shift: the anchor stays and the selection grows or shrinks with the
// cursor.
MoveCursor move(Motion motion, bool extend = false) {
    return {motion, extend};
}

TEST(CodeContentTest, CursorMoves) {
    using enum Motion;
    // Word moves treat a run of word characters and a run of punctuation as separate stops: from
    // "|foo.bar(1)" three moves pass "foo", "." and "bar". Vertical moves remember the column
    // aimed for, not the one reached: from column 4 over the one-letter line the cursor sits at
    // column 1, then returns to 4 on the long line. Without shift, Left and Right on a selection
    // go to its matching end instead of moving by one.
    run_cases({
        {"word right stops at punctuation runs",
         "|foo.bar(1)",
         {move(WordRight), move(WordRight), move(WordRight)},
         "foo.bar|(1)"},
        {"word right skips spaces first",
         "|let  x = 1",
         {move(WordRight), move(WordRight)},
         "let  x| = 1"},
        {"word left over non-ASCII word characters", "let é_ü|", {move(WordLeft)}, "let |é_ü"},
        {"word left over punctuation then a number",
         "x = f(1);|",
         {move(WordLeft), move(WordLeft)},
         "x = f(|1);"},
        {"word right at a line end goes to the next line", "a|\nb", {move(WordRight)}, "a\n|b"},
        {"word left at a line start goes to the previous line",
         "ab\n|c",
         {move(WordLeft)},
         "ab|\nc"},
        {"right steps over whole code points", "é|ü", {move(Right)}, "éü|"},
        {"left steps over whole code points", "éü|", {move(Left), move(Left)}, "|éü"},
        {"left at the text start stays", "|a", {move(Left)}, "|a"},
        {"right at the text end stays", "a|", {move(Right)}, "a|"},
        {"right at a line end goes to the next line", "a|\nb", {move(Right)}, "a\n|b"},
        {"home", "  ab|cd", {move(LineStart)}, "|  abcd"},
        {"end", "a|b\ncd", {move(LineEnd)}, "ab|\ncd"},
        {"ctrl home", "ab\nc|d", {move(TextStart)}, "|ab\ncd"},
        {"ctrl end", "a|b\ncd", {move(TextEnd)}, "ab\ncd|"},
        {"down keeps the column it aimed for over a short line",
         "abcd|\nx\nabcdef",
         {move(Down), move(Down)},
         "abcd\nx\nabcd|ef"},
        {"up on the first line goes to its start", "ab|c\nd", {move(Up)}, "|abc\nd"},
        {"down on the last line goes to its end", "a\nb|cd", {move(Down)}, "a\nbcd|"},
        {"shift extends", "a|bcd", {move(Right, true), move(Right, true)}, "a^bc|d"},
        {"shift extends across lines", "ab|\ncd", {move(Down, true)}, "ab^\ncd|"},
        {"left without shift collapses to the selection start", "a^bc|d", {move(Left)}, "a|bcd"},
        {"right without shift collapses to the selection end", "a|bc^d", {move(Right)}, "abc|d"},
        {"up without shift drops the selection", "ab\nc^d|", {move(Up)}, "ab|\ncd"},
    });
}

TEST(CodeContentTest, PageMovesStopAtTheEdges) {
    const char* ten = "0a\n1a\n2a\n3a\n4a\n5a\n6a\n7a\n8a\n9a";
    CodeContent content(ten);
    // Only the rows are given, so nothing wraps and a row number equals a line number; the checks
    // below compare the two directly.
    content.perform(SetViewSize{4});
    const struct {
        CodeEditorAction action;
        TextPosition cursor;
    } steps[] = {
        {ClickAt{{1, 1}}, {1, 1}}, {MovePage{-4}, {0, 1}},       {MovePage{-4}, {0, 0}},
        {ClickAt{{7, 2}}, {7, 2}}, {MovePage{4}, {9, 2}},        {MovePage{4}, {9, 2}},
        {MovePage{-4}, {5, 2}},    {MovePage{-4, true}, {1, 2}},
    };
    for (const auto& step : steps) {
        content.perform(step.action);
        EXPECT_EQ(content.cursor(), step.cursor)
            << "after " << content.cursor().line << ":" << content.cursor().column;
        // With the next check this holds the cursor inside the four visible rows after every step,
        // including the jumps by click.
        EXPECT_GE(content.cursor().line, content.first_row());
        EXPECT_LT(content.cursor().line, content.first_row() + 4);
    }
    EXPECT_EQ(content.anchor(), (TextPosition{5, 2})) << "the last page move extended";
}

// Positions from the mouse may lie outside the text. A line below the last goes to the text's end
// and one above the first to its start, whatever the column; a column past the line goes to that
// line's end. A double click at column 7 of "fn main() {}" touches both "main" and "(", and the
// word wins.
TEST(CodeContentTest, MouseSelection) {
    run_cases({
        {"click clamps past the line end", "|ab\ncd", {ClickAt{{1, 9}}}, "ab\ncd|"},
        {"click past the last line goes to the end", "|ab\ncd", {ClickAt{{7, 1}}}, "ab\ncd|"},
        {"click above the first line goes to the start", "ab\nc|d", {ClickAt{{-1, 1}}}, "|ab\ncd"},
        {"shift click extends", "a|bcd", {ClickAt{{0, 3}, true}}, "a^bc|d"},
        {"drag extends from the click", "|abcd", {ClickAt{{0, 1}}, DragTo{{0, 3}}}, "a^bc|d"},
        {"double click inside a word", "|fn main() {}", {SelectWordAt{{0, 5}}}, "fn ^main|() {}"},
        {"double click just after a word",
         "|fn main() {}",
         {SelectWordAt{{0, 7}}},
         "fn ^main|() {}"},
        {"double click on punctuation", "|a = (b);", {SelectWordAt{{0, 4}}}, "a = ^(|b);"},
        {"double click on a non-ASCII word", "|x ü_é y", {SelectWordAt{{0, 3}}}, "x ^ü_é| y"},
        {"select all", "a|b\ncd", {SelectAll{}}, "^ab\ncd|"},
    });
}

// Tab fills up to the next multiple of 4 counted in code points, after removing a one-line
// selection: "a^bc|" leaves column 1, so 3 spaces go in. A selection over several lines is
// indented by line instead, leaving out empty lines and a last line that it only reaches at column
// 0. Outdent takes at most 4 spaces or one tab from each line: 6 spaces become 2, and 2 become
// none. The markers move along with their text.
TEST(CodeContentTest, Edits) {
    run_cases({
        {"typing replaces the selection", "a^bc|d", {TypeText{"X"}}, "aX|d"},
        {"typing at a multi-line selection", "a^b\nc|d", {TypeText{"é"}}, "aé|d"},
        {"enter keeps the indentation",
         "    let a = 1;|",
         {InsertNewLine{}},
         "    let a = 1;\n    |"},
        {"enter keeps tabs too", "\tx|y", {InsertNewLine{}}, "\tx\n\t|y"},
        {"enter inside the indentation keeps what is left of the cursor",
         "  |  x",
         {InsertNewLine{}},
         "  \n  |  x"},
        {"enter replaces the selection", "  a^bc|d", {InsertNewLine{}}, "  a\n  |d"},
        {"tab to the next multiple of 4", "ab|", {Indent{}}, "ab  |"},
        {"tab at a multiple of 4 adds 4", "abcd|", {Indent{}}, "abcd    |"},
        {"tab counts code points", "éé|", {Indent{}}, "éé  |"},
        {"tab replaces a one-line selection", "a^bc|", {Indent{}}, "a   |"},
        {"tab indents the selected lines", "^ab\ncd\n|ef", {Indent{}}, "^    ab\n    cd\n|ef"},
        {"tab indents the last line when the selection reaches into it",
         "a^b\n\nc|d",
         {Indent{}},
         "    a^b\n\n    c|d"},
        {"shift tab outdents the selected lines", "      a^b\n  c|d", {Outdent{}}, "  a^b\nc|d"},
        {"shift tab outdents the cursor line", "\tx|", {Outdent{}}, "x|"},
        {"shift tab without indentation changes nothing", "x|y", {Outdent{}}, "x|y"},
        {"backspace deletes one code point", "aé|", {DeleteBackward{}}, "a|"},
        {"backspace joins lines", "a\n|b", {DeleteBackward{}}, "a|b"},
        {"backspace at the start does nothing", "|a", {DeleteBackward{}}, "|a"},
        {"backspace deletes the selection", "a^bc|d", {DeleteBackward{}}, "a|d"},
        {"delete joins lines", "a|\nb", {DeleteForward{}}, "a|b"},
        {"delete at the end does nothing", "a|", {DeleteForward{}}, "a|"},
        {"ctrl backspace deletes the word", "let foo_bar|", {DeleteBackward{true}}, "let |"},
        {"ctrl backspace deletes spaces and the word", "a.b  |", {DeleteBackward{true}}, "a.|"},
        {"ctrl delete deletes the word", "|foo bar", {DeleteForward{true}}, "| bar"},
        {"cut deletes the selection", "a^bc|d", {CutSelection{}}, "a|d"},
        {"cut without a selection does nothing", "ab|", {CutSelection{}}, "ab|"},
        {"copy changes nothing", "a^bc|d", {CopySelection{}}, "a^bc|d"},
        {"paste replaces the selection", "a^b|c", {PasteText{"x\ny"}}, "ax\ny|c"},
        {"paste is cleaned",
         "|",
         {PasteText{std::string("a\r\nb\rc\0d\xff", 9)}},
         "a\nb\ncd\xEF\xBF\xBD|"},
        {"typed text is cleaned", "|", {TypeText{"\xC0"}}, "\xEF\xBF\xBD|"},
    });
}

// The selected text comes in text order whichever end holds the cursor: "a|bc^d" gives "bc", just
// as a forward selection would. Empty lines inside it keep their newlines.
TEST(CodeContentTest, SelectedText) {
    const struct {
        const char* marked;
        const char* selected;
    } cases[] = {
        {"a|b", ""},
        {"a^bé|d", "bé"},
        {"a|bc^d", "bc"},
        {"x^y\n\nz|w", "y\n\nz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_marked(c.marked).selected_text(), c.selected) << c.marked;
    }
}

TEST(CodeContentTest, History) {
    // Sends one action per character, as typing does, since the grouping of characters into undo
    // steps is what these cases check. It splits by bytes, so it is for ASCII text only.
    auto type = [](std::string_view text) {
        Actions actions;
        for (const char c : text) actions.push_back(TypeText{std::string(1, c)});
        return actions;
    };
    // Takes the list by value and appends to that copy, so that a typed run and the actions after
    // it fit in one case.
    auto then = [](Actions actions, std::initializer_list<CodeEditorAction> more) {
        actions.insert(actions.end(), more);
        return actions;
    };
    // A typing step takes in the spaces or punctuation after a word and ends where the next word
    // begins: "foo bar" is "foo " and "bar", so one undo leaves "foo |". A cursor move closes the
    // step, so after "ab", Left and "c" the undo removes only the c. Scrolling, copying and
    // resizing do not close it, so there a single undo takes "abc" away whole.
    run_cases({
        {"a typed word is one step", "|", then(type("foo"), {Undo{}}), "|"},
        {"a new word starts a step", "|", then(type("foo bar"), {Undo{}}), "foo |"},
        {"punctuation joins the word before it", "|", then(type("a+b"), {Undo{}}), "a+|"},
        {"undo twice over two words", "|", then(type("foo bar"), {Undo{}, Undo{}}), "|"},
        {"redo brings the steps back", "|", then(type("foo bar"), {Undo{}, Undo{}, Redo{}}),
         "foo |"},
        {"a cursor move ends the step", "|",
         then(type("ab"), {move(Motion::Left), TypeText{"c"}, Undo{}}), "a|b"},
        {"undo restores the selection the typing replaced",
         "a^bc|d",
         {TypeText{"X"}, Undo{}},
         "a^bc|d"},
        {"moves are not steps", "|", {TypeText{"a"}, move(Motion::Left), Undo{}}, "|"},
        {"a new edit drops the redo history",
         "|",
         {TypeText{"a"}, Undo{}, TypeText{"b"}, Redo{}},
         "b|"},
        {"undo with nothing to undo", "a|", {Undo{}, Redo{}}, "a|"},
        {"enter is a step of its own", "|", then(type("ab"), {InsertNewLine{}, Undo{}}), "ab|"},
        {"line indent is one step", "^a\nb|", {Indent{}, Undo{}}, "^a\nb|"},
        {"line indent redone", "^a\nb|", {Indent{}, Undo{}, Redo{}}, "^    a\n    b|"},
        {"outdent is one step", "    ^a\n    b|", {Outdent{}, Undo{}}, "    ^a\n    b|"},
        {"paste undone", "x|", {PasteText{"1\n2\n3"}, Undo{}}, "x|"},
        {"a join undone", "a\n|b", {DeleteBackward{}, Undo{}}, "a\n|b"},
        {"scrolling and copying keep the typing step open", "|",
         then(type("ab"),
              {ScrollLines{1}, CopySelection{}, SetViewSize{3}, TypeText{"c"}, Undo{}}),
         "|"},
    });
}

TEST(CodeContentTest, ReplaceIsOneUndoableStep) {
    CodeContent content("fn a() {}\nlet b = 1;");
    content.perform(ClickAt{{1, 3}});
    // Read after the click, so that the growth checked below comes from the replacement alone.
    const std::uint64_t revision = content.revision();
    // The new text goes through the same cleaning as a paste, so the CR LF at its end comes out as
    // a single newline.
    content.replace("@fragment\nfn main() {}\r\n");
    EXPECT_EQ(content.text(), "@fragment\nfn main() {}\n");
    EXPECT_EQ(content.cursor(), (TextPosition{0, 0}));
    EXPECT_GT(content.revision(), revision);
    content.perform(Undo{});
    EXPECT_EQ(content.text(), "fn a() {}\nlet b = 1;");
    EXPECT_EQ(content.cursor(), (TextPosition{1, 3}));
    // The replacement was the only step: neither building the content nor the click before it left
    // anything to undo.
    EXPECT_FALSE(content.can_undo());
    content.perform(Redo{});
    EXPECT_EQ(content.text(), "@fragment\nfn main() {}\n");
}

// A newline at the end means one more, empty line, and text() must give back exactly what went in.
// That is also why "\n" does not count as empty: it holds two lines.
TEST(CodeContentTest, TextHasNoNewlineAdded) {
    for (const char* text : {"", "a", "a\n", "\n\n", "a\nb"}) {
        EXPECT_EQ(CodeContent(text).text(), text);
    }
    EXPECT_TRUE(CodeContent("").empty());
    EXPECT_FALSE(CodeContent("\n").empty());
}

// Each ill-formed piece becomes one U+FFFD. A sequence cut short counts as one piece, so E2 82
// gives one. A byte that cannot continue the one before it starts a new piece: after ED only 80 to
// 9F may follow, so the surrogate ED A0 80 gives three. In CR CR LF the first CR is a line end by
// itself and the pair is another, which makes two newlines.
TEST(CleanTextTest, MakesTextValid) {
    const struct {
        const char* name;
        // A std::string with its length, because the NUL case would end early as a C string.
        std::string in;
        std::string out;
    } cases[] = {
        {"CR LF", "a\r\nb", "a\nb"},
        {"lone CR", "a\rb\r", "a\nb\n"},
        {"CR CR LF", "\r\r\n", "\n\n"},
        {"NUL", std::string("a\0b", 3), "ab"},
        {"stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"invalid lead byte", "\xFF", "\xEF\xBF\xBD"},
        {"sequence cut short", "\xE2\x82z", "\xEF\xBF\xBDz"},
        {"sequence cut short by the end", "a\xF0\x9F", "a\xEF\xBF\xBD"},
        {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"valid two to four bytes", "é€\xF0\x9F\x99\x82", "é€\xF0\x9F\x99\x82"},
        {"tab kept", "\tx", "\tx"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_text(c.in), c.out) << c.name;
}

std::string megabyte_of_code() {
    // Ends in a newline, so the result is made of whole lines and its last line is empty. The
    // result passes 1 MiB by less than one block.
    const std::string block = "    let v = vec3<f32>(0.5, 1.0, 2.0); // shade\n";
    std::string text;
    while (text.size() < (1U << 20U)) text += block;
    return text;
}

TEST(CodeContentTest, PastesAMegabyteThenEditsAtItsEnd) {
    const std::string code = megabyte_of_code();
    CodeContent content("/* x */\n");
    content.perform(MoveCursor{Motion::TextEnd});
    content.perform(PasteText{code});
    // Two lines more than the code has newlines: the comment line in front, and the empty line
    // after the last newline, where the cursor ends up.
    const auto lines = static_cast<int>(std::count(code.begin(), code.end(), '\n')) + 2;
    ASSERT_EQ(content.line_count(), lines);
    EXPECT_EQ(content.cursor(), (TextPosition{lines - 1, 0}));
    content.perform(TypeText{"}"});
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of a megabyte each.
    EXPECT_TRUE(content.text() == "/* x */\n" + code + "}");
    // Typing after a paste is a step of its own: the first undo takes back the brace, the second
    // the whole paste.
    content.perform(Undo{});
    content.perform(Undo{});
    EXPECT_EQ(content.text(), "/* x */\n");
}

// The depth before a line is the number of block comments still open at its start; WGSL block
// comments nest. An edit on one line can therefore change the depth, and with it the colouring, of
// lines below whose text stays the same.
TEST(CodeContentTest, CommentDepthsFollowEdits) {
    CodeContent content("a\nb\nc\nd");
    auto depths = [&] {
        std::vector<int> out;
        for (int line = 0; line < content.line_count(); ++line) {
            out.push_back(content.comment_depth_before(line));
        }
        return out;
    };
    content.perform(ClickAt{{1, 0}});
    content.perform(TypeText{"/*"});
    // The line that opens the comment still starts at depth 0; only the lines after it start
    // inside.
    EXPECT_EQ(depths(), (std::vector{0, 0, 1, 1}));
    EXPECT_EQ(content.line_spans(3), (std::vector<TokenSpan>{{0, 1, TokenKind::Comment}}));
    content.perform(ClickAt{{2, 0}});
    content.perform(PasteText{"/*\n*/\n"});  // nested one deeper, then back
    EXPECT_EQ(depths(), (std::vector{0, 0, 1, 2, 1, 1}));
    content.perform(Undo{});
    content.perform(Undo{});
    EXPECT_EQ(depths(), (std::vector{0, 0, 0, 0}));
    EXPECT_EQ(content.line_spans(3), (std::vector<TokenSpan>{{0, 1, TokenKind::Plain}}));
}

TEST(CodeContentTest, AMegabyteCommentClosedAtTheStart) {
    CodeContent content("/*\n" + megabyte_of_code());
    // The text ends in a newline, so the last line is empty; this is the last one that holds code.
    const int last = content.line_count() - 2;
    EXPECT_EQ(content.comment_depth_before(last), 1);
    // The cursor starts at the top, so the closer lands right behind the opener on the first line,
    // and the changed depth has to reach every line down to the last.
    content.perform(MoveCursor{Motion::LineEnd});
    content.perform(TypeText{"*/"});
    EXPECT_EQ(content.comment_depth_before(last), 0);
}

TEST(CodeContentTest, ScrollingKeepsTheCursorVisible) {
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "line\n";
    CodeContent content(twenty);  // 21 lines, the last empty
    const struct {
        CodeEditorAction action;
        int first_line;
        TextPosition cursor;
    } steps[] = {
        {SetViewSize{5}, 0, {0, 0}},
        {MoveCursor{Motion::TextEnd}, 16, {20, 0}},
        {MoveCursor{Motion::TextStart}, 0, {0, 0}},
        {ScrollLines{3}, 3, {0, 0}},     // the wheel leaves the cursor
        {ScrollLines{100}, 16, {0, 0}},  // the last line at the bottom at most
        {ScrollLines{-100}, 0, {0, 0}},
        {ScrollLines{10}, 10, {0, 0}},
        {TypeText{"x"}, 0, {0, 1}},  // an edit brings it back
        {ClickAt{{4, 0}}, 0, {4, 0}},
        {MoveCursor{Motion::Down}, 1, {5, 0}},
        {MoveCursor{Motion::Down}, 2, {6, 0}},
        {SetViewSize{10}, 2, {6, 0}},
        {MovePage{10}, 11, {16, 0}},  // the last page ends at the last line
        {InsertNewLine{}, 11, {17, 0}},
        {Undo{}, 11, {16, 0}},
        {SetViewSize{30}, 0, {16, 0}},
    };
    for (const auto& step : steps) {
        content.perform(step.action);
        EXPECT_EQ(content.first_row(), step.first_line)
            << "action " << step.action.index() << " at line " << step.cursor.line;
        EXPECT_EQ(content.cursor(), step.cursor) << "action " << step.action.index();
    }
}

// Each break is the column where the next row starts. Spaces at a row's end may hang over the
// edge: with 7 columns "abc def" fills the row and its space hangs, so the break is at 8. A word
// longer than a row is cut at the edge, but starts on a new row first: "ab cdefghijk" in 5 becomes
// "ab ", "cdefg" and "hijk". With a tab of one cell, "a\tb" would fit in 3 columns and have no
// break.
TEST(WrapTest, BreaksAfterSpacesOrAtTheEdge) {
    const struct {
        const char* name;
        std::u32string_view line;
        int columns;
        std::vector<int> breaks;
    } cases[] = {
        {"no wrapping", U"abc def ghi", 0, {}},
        {"an empty line", U"", 5, {}},
        {"fits exactly; the space hangs", U"abc def ghi", 7, {8}},
        {"each row ends after its spaces", U"abc def ghi", 6, {4, 8}},
        {"a word longer than a row breaks at the edge", U"abcdefghij", 4, {4, 8}},
        {"a long word after a short one", U"ab cdefghijk", 5, {3, 8}},
        {"indentation stays on its row", U"    let x = 1;", 8, {8}},
        {"a tab takes four cells", U"a\tb", 3, {2}},
        {"a row of one cell", U"abc", 1, {1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrap_line(c.line, c.columns), c.breaks) << c.name;
    }
}

// "aaaa bbbb cccc" in rows of 5 cells: [0, 5) [5, 10) [10, 14), then "xy".
class WrappedContent : public ::testing::Test {
  protected:
    // Two rows of five cells, fewer than the four rows the text wraps into, so moving through it
    // also has to scroll. GoogleTest makes a new fixture for each test, so no test sees another's
    // edits.
    void SetUp() override { content.perform(SetViewSize{2, 5}); }
    CodeContent content{"aaaa bbbb cccc\nxy"};
};

TEST_F(WrappedContent, RowsOfALongLine) {
    ASSERT_EQ(content.row_count(), 4);
    EXPECT_EQ(content.row(0), (VisualRow{0, 0, 5, true, false}));
    EXPECT_EQ(content.row(1), (VisualRow{0, 5, 10, false, false}));
    EXPECT_EQ(content.row(2), (VisualRow{0, 10, 14, false, true}));
    EXPECT_EQ(content.row(3), (VisualRow{1, 0, 2, true, true}));
    EXPECT_EQ(content.first_row_of(1), 3);
    EXPECT_EQ(content.row_of({0, 5}), 1) << "a break shows at the start of the lower row";
    EXPECT_EQ(content.row_of({0, 5}, true), 0) << "or at the end of the upper one";
    // The flag tells the two places of a break apart: column 5 is the end of row 0 and the start
    // of row 1 alike. At the end of the line there is no such doubt, so the flag stays false
    // there.
    EXPECT_EQ(content.position_in_row(0, 9.0F), (ViewPosition{{0, 5}, true}))
        << "past a row's end";
    // The horizontal place is counted in cells from the row's left edge: 2.4 cells into row 1
    // gives column 5 + 2 = 7.
    EXPECT_EQ(content.position_in_row(1, 2.4F), (ViewPosition{{0, 7}, false}));
    EXPECT_EQ(content.position_in_row(2, 9.0F), (ViewPosition{{0, 14}, false}))
        << "past the line's end";
    EXPECT_EQ(content.text(), "aaaa bbbb cccc\nxy") << "the text is not wrapped";
}

// Up, Down and page moves aim for a cell within the row, not a column of the line: from cell 2 the
// cursor goes to columns 2, 7 and 12, then to column 2 of the next line. LineEnd sets a new aim:
// at column 14 it is cell 4, so Up lands on 5 + 4 = 9. A page down from row 2 stops at row 3, the
// last.
TEST_F(WrappedContent, MovesByRows) {
    const struct {
        CodeEditorAction action;
        TextPosition cursor;
        int row;  // the row the cursor shows on
    } steps[] = {
        {ClickAt{{0, 2}}, {0, 2}, 0},
        {MoveCursor{Motion::Down}, {0, 7}, 1},
        {MoveCursor{Motion::Down}, {0, 12}, 2},
        {MoveCursor{Motion::Down}, {1, 2}, 3},
        {MoveCursor{Motion::Up}, {0, 12}, 2},  // the cell aimed for is kept
        {MoveCursor{Motion::LineEnd}, {0, 14}, 2},
        {MoveCursor{Motion::Up}, {0, 9}, 1},
        {MoveCursor{Motion::LineEnd}, {0, 10}, 1},  // the end of the row, not the next's start
        {MoveCursor{Motion::LineEnd}, {0, 10}, 1},
        {MoveCursor{Motion::LineStart}, {0, 5}, 1},  // the row's start
        {MoveCursor{Motion::LineStart}, {0, 0}, 0},  // then the line's
        {ClickAt{{0, 5}, false, true}, {0, 5}, 0},    // past the end of the first row
        {MoveCursor{Motion::Down}, {0, 10}, 1},       // the end of the next row
        {MoveCursor{Motion::Right}, {0, 11}, 2},
        {MovePage{-2}, {0, 1}, 0},
        {MovePage{2}, {0, 11}, 2},
        {MovePage{2}, {1, 1}, 3},
        {DragTo{{0, 10}, true}, {0, 10}, 1},
        {TypeText{"Z"}, {0, 11}, 2},  // "Zcccc" is one word: it wraps as one
    };
    for (const auto& step : steps) {
        content.perform(step.action);
        EXPECT_EQ(content.cursor(), step.cursor) << "action " << step.action.index();
        // The position alone does not settle the row: {0, 10} can show at the end of row 1 or at
        // the start of row 2.
        EXPECT_EQ(content.cursor_row(), step.row) << "action " << step.action.index();
        EXPECT_GE(content.cursor_row(), content.first_row());
        EXPECT_LT(content.cursor_row(), content.first_row() + content.page_rows());
    }
}

TEST(WrapTest, TypingPastTheEdgeKeepsTheCursorInView) {
    CodeContent content;
    // With a single visible row, a view that lags behind by even one row fails the check below.
    content.perform(SetViewSize{1, 8});
    const std::string line = "let sum = first + second * third;";
    for (const char c : line) {
        // One character at a time, so that the wrapping and the scrolling are checked at every
        // length, also where a word that outgrows its row moves down whole and takes the cursor
        // along.
        content.perform(TypeText{std::string(1, c)});
        ASSERT_EQ(content.cursor_row(), content.first_row()) << "after '" << c << "'";
    }
    EXPECT_EQ(content.text(), line);
    EXPECT_EQ(content.row_count(), 4) << "[let sum ][= first ][+ second ][* third;]";
    // A wider view rewraps; the cursor stays in view.
    content.perform(SetViewSize{1, 20});
    EXPECT_EQ(content.cursor_row(), content.first_row());
    // "let sum = first + " takes 18 of the 20 cells and "second" no longer fits, so the remaining
    // 15 characters make the second row.
    EXPECT_EQ(content.row_count(), 2);
    // Undo shortens the text, and the view must follow the cursor then as well.
    content.perform(Undo{});
    EXPECT_EQ(content.cursor_row(), content.first_row());
}

// Rows are kept for each line, so an edit has to renew those of the lines it changes or adds, and
// the rows of the lines below must move along with them.
TEST(WrapTest, EditsRewrapTheLinesTheyTouch) {
    CodeContent content("one\ntwo");
    content.perform(SetViewSize{10, 4});
    EXPECT_EQ(content.row_count(), 2);
    content.perform(MoveCursor{Motion::LineEnd});
    content.perform(PasteText{" three four\nfive six seven"});
    // [one ][thre][e ][four], [five ][six ][seve][n], [two]
    EXPECT_EQ(content.row_count(), 9);
    // This row is the rest of "three": "one " ends at 4 and "thre" at 8, which leaves "e " for
    // columns 8 to 10.
    EXPECT_EQ(content.row(2), (VisualRow{0, 8, 10, false, false}));
    EXPECT_EQ(content.row(7), (VisualRow{1, 13, 14, false, true}));
    content.perform(Undo{});
    EXPECT_EQ(content.row_count(), 2);
    EXPECT_EQ(content.row(1), (VisualRow{1, 0, 3, true, true}));
}

}  // namespace
}  // namespace glintvale::ui
