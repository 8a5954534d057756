// Colouring for WGSL source, one line at a time: spans of keywords, types,
// built-in functions, numbers, comments, attributes and plain text.
//
// Block comments nest and span lines, so a line is read knowing how deep in
// block comments it starts; the depth after it is what the next line starts
// with. Columns count code points. Depends on nothing but the standard
// library; knows nothing of ImGui or of the editor's model.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace glintvale::ui {

enum class TokenKind : std::uint8_t { Plain, Keyword, Type, Builtin, Number, Comment, Attribute };

inline constexpr int k_token_kinds = 7;

// Columns [begin, end) of one line.
struct TokenSpan {
    int begin = 0;
    int end = 0;
    TokenKind kind = TokenKind::Plain;
    bool operator==(const TokenSpan&) const = default;
};

// The spans of `line`, which starts inside `comment_depth` nested block
// comments. They cover the line from its first column to its last, in order,
// and neighbouring spans differ in kind; an empty line has none.
std::vector<TokenSpan> wgsl_line_spans(std::string_view line, int comment_depth);

// How deep in block comments the line after `line` starts, without building
// spans.
int wgsl_comment_depth_after(std::string_view line, int comment_depth);

}  // namespace glintvale::ui
