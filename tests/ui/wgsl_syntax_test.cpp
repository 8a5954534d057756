// WGSL colouring: which words, numbers, attributes and comments sample lines
// colour, the columns of spans after non-ASCII text, spans that cover each
// line without gaps, and block comments over several lines, nested ones too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/utf8.hpp"
#include "ui/wgsl_syntax.hpp"

namespace glintvale::ui {
namespace {

using Coloured = std::vector<std::pair<std::string, TokenKind>>;

// Cuts the half-open range of code point columns [begin, end) out of the line. Both ends go
// through byte_of first, because substr counts bytes: in "é€ fn" columns 3 to 5 are bytes 6 to 8,
// which gives "fn".
std::string columns(std::string_view line, int begin, int end) {
    const std::size_t from = utf8::byte_of(line, begin);
    return std::string(line.substr(from, utf8::byte_of(line, end) - from));
}

// The text and kind of each span that is not plain.
Coloured coloured(std::string_view line, int depth = 0) {
    Coloured out;
    for (const TokenSpan& span : wgsl_line_spans(line, depth)) {
        // Plain spans are dropped here, so the tables of expected words stay short;
        // SpansCoverEachLineInOrder looks at the plain ones.
        if (span.kind != TokenKind::Plain)
            out.emplace_back(columns(line, span.begin, span.end), span.kind);
    }
    return out;
}

constexpr auto k_keyword = TokenKind::Keyword;
constexpr auto k_type = TokenKind::Type;
constexpr auto k_builtin = TokenKind::Builtin;
constexpr auto k_number = TokenKind::Number;
constexpr auto k_comment = TokenKind::Comment;
constexpr auto k_attribute = TokenKind::Attribute;

// The expected words stand in the order they occur in the line. A word left out of the list is
// thereby claimed to be plain.
struct LineCase {
    const char* line;
    Coloured expected;
};

const std::vector<LineCase>& line_cases() {
    // Built on the first call and shared by both tests that walk it. Several rows are there for
    // what stays plain: b1 and e2 are names although they end in digits, mat5x5 and vec2x are no
    // types, fract_ is no builtin, and a lone @ is no attribute.
    static const std::vector<LineCase> cases = {
        {"@fragment fn fs_main(@location(0) uv: vec2<f32>) -> @location(0) vec4f {",
         {{"@fragment", k_attribute},
          {"fn", k_keyword},
          {"@location", k_attribute},
          {"0", k_number},
          {"vec2", k_type},
          {"f32", k_type},
          {"@location", k_attribute},
          {"0", k_number},
          {"vec4f", k_type}}},
        {"let d = smoothstep(0.1, 1e-3, length(p)) * 0x1Fu + 2i;",
         {{"let", k_keyword},
          {"smoothstep", k_builtin},
          {"0.1", k_number},
          {"1e-3", k_number},
          {"length", k_builtin},
          {"0x1Fu", k_number},
          {"2i", k_number}}},
        {"return vec3h(.5h, 1.5e+2f, 0x1.8p3, 7.);",
         {{"return", k_keyword},
          {"vec3h", k_type},
          {".5h", k_number},
          {"1.5e+2f", k_number},
          {"0x1.8p3", k_number},
          {"7.", k_number}}},
        {"var m: mat3x3<f32> = mat4x2f(); // tail /* not a block",
         {{"var", k_keyword},
          {"mat3x3", k_type},
          {"f32", k_type},
          {"mat4x2f", k_type},
          {"// tail /* not a block", k_comment}}},
        {"x = a/*in*/+ b1 * e2;", {{"/*in*/", k_comment}}},
        {"if (é_var > 0.0) { discard; } else { continue; }",
         {{"if", k_keyword},
          {"0.0", k_number},
          {"discard", k_keyword},
          {"else", k_keyword},
          {"continue", k_keyword}}},
        {"@group(0) @binding(1) var t: texture_2d<f32>; var s: sampler;",
         {{"@group", k_attribute},
          {"0", k_number},
          {"@binding", k_attribute},
          {"1", k_number},
          {"var", k_keyword},
          {"texture_2d", k_type},
          {"f32", k_type},
          {"var", k_keyword},
          {"sampler", k_type}}},
        {"arrayLength vectors mat5x5 vec2x vec4i fract_ max min",
         {{"arrayLength", k_builtin}, {"vec4i", k_type}, {"max", k_builtin}, {"min", k_builtin}}},
        {"struct S { a: array<u32, 4> } const k = true; alias A = bool;",
         {{"struct", k_keyword},
          {"array", k_type},
          {"u32", k_type},
          {"4", k_number},
          {"const", k_keyword},
          {"true", k_keyword},
          {"alias", k_keyword},
          {"bool", k_type}}},
        {"a.x + @ b", {}},
        {"", {}},
    };
    return cases;
}

TEST(WgslSyntaxTest, ColoursSampleLines) {
    // Comparing whole vectors also catches extra, missing or reordered spans, not just wrong
    // kinds.
    for (const LineCase& c : line_cases()) EXPECT_EQ(coloured(c.line), c.expected) << c.line;
}

// The first span must start at column 0, each later one where its predecessor ended, and the last
// must end at the line's length. For the empty line this leaves no room for even one span, since a
// span may not be empty.
TEST(WgslSyntaxTest, SpansCoverEachLineInOrder) {
    for (const LineCase& c : line_cases()) {
        const auto spans = wgsl_line_spans(c.line, 0);
        int column = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].begin, column) << c.line;
            EXPECT_LT(spans[i].begin, spans[i].end) << c.line;
            // Two neighbours of one kind would have to be a single span; the first span has no
            // predecessor to compare with.
            if (i > 0) {
                EXPECT_NE(spans[i].kind, spans[i - 1].kind) << c.line;
            }
            column = spans[i].end;
        }
        // The length is in code points, like the columns, which matters for the row with é_var,
        // where bytes and characters differ.
        EXPECT_EQ(column, utf8::length(c.line)) << c.line;
    }
}

TEST(WgslSyntaxTest, ColumnsCountCodePoints) {
    // The text is 8 bytes long but has 5 code points. Counted in bytes, the spans would be 0 to 6
    // and 6 to 8.
    EXPECT_EQ(wgsl_line_spans("é€ fn", 0),
              (std::vector<TokenSpan>{{0, 3, TokenKind::Plain}, {3, 5, TokenKind::Keyword}}));
}

// Lines coloured one after the other, each starting at the depth the one
// before left.
std::vector<Coloured> colour_lines(const std::vector<std::string_view>& lines) {
    std::vector<Coloured> out;
    int depth = 0;
    for (const std::string_view line : lines) {
        // The line is coloured before depth is updated, because colouring needs the depth at the
        // line's start and not at its end.
        out.push_back(coloured(line, depth));
        depth = wgsl_comment_depth_after(line, depth);
    }
    return out;
}

TEST(WgslSyntaxTest, BlockCommentOverThreeLines) {
    // The depth after the lines is 1, 1 and 0. "fn middle" holds no comment mark, so it is a
    // comment solely because of the depth handed on to it.
    EXPECT_EQ(colour_lines({"let a = 1; /* start", "fn middle", "end */ fn"}),
              (std::vector<Coloured>{
                  {{"let", k_keyword}, {"1", k_number}, {"/* start", k_comment}},
                  {{"fn middle", k_comment}},
                  {{"end */", k_comment}, {"fn", k_keyword}},
              }));
}

TEST(WgslSyntaxTest, NestedBlockComments) {
    // Inside a block comment `//` is comment text: it hides no close.
    EXPECT_EQ(colour_lines({"/* outer /* inner */ still", "// */ var", "*/ let"}),
              (std::vector<Coloured>{
                  {{"/* outer /* inner */ still", k_comment}},
                  {{"// */", k_comment}, {"var", k_keyword}},
                  {{"let", k_keyword}},
              }));
    // Here the depth after the lines is 2, 1 and 0: the close in the second line ends just the
    // inner comment, so the d behind it is still comment text.
    EXPECT_EQ(colour_lines({"/* a /* b", "c */ d", "e */ fn"}),
              (std::vector<Coloured>{
                  {{"/* a /* b", k_comment}},
                  {{"c */ d", k_comment}},
                  {{"e */", k_comment}, {"fn", k_keyword}},
              }));
}

TEST(WgslSyntaxTest, CommentDepthAfterALine) {
    const struct {
        const char* line;
        int before;
        int after;
    } cases[] = {
        {"/* /* */", 0, 1}, {"*/", 2, 1},          {"// /*", 0, 0},    {"/*/", 0, 1},
        {"*/ /*", 1, 1},    {"x */ y", 0, 0},      {"*/ // /*", 1, 0}, {"/**/ /*", 0, 1},
        {"", 3, 3},         {"a /* b */ c", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wgsl_comment_depth_after(c.line, c.before), c.after)
            << c.line << " from " << c.before;
    }
}

}  // namespace
}  // namespace glintvale::ui
