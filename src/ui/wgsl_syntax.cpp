// The WGSL line scanner: comments first (line comments end the line, block
// comments nest), then attributes, numbers and words looked up in the tables
// of keywords, types and built-in functions. Anything else is plain.
#include "ui/wgsl_syntax.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "ui/utf8.hpp"

namespace glintvale::ui {

namespace {

// Cuts one line into coloured spans in a single pass from left to right. At each offset
// wgsl_line_spans picks a token kind, a skip function or short loop finds where the token ends,
// and SpanWriter turns that byte offset into a column and stores the span. Words get their kind
// from their shape first, then from a sorted table built once. The only state between lines is the
// comment depth, which the caller passes in; wgsl_comment_depth_after works it out for the next
// line and must read comments just as wgsl_line_spans does.
constexpr std::array k_keywords = {
    "alias",   "break",      "case",    "const", "const_assert", "continue", "continuing",
    "default", "diagnostic", "discard", "else",  "enable",       "false",    "fn",
    "for",     "if",         "let",     "loop",  "override",     "requires", "return",
    "struct",  "switch",     "true",    "var",   "while",
};

// Types spelled out; vectors, matrices and textures are recognised by shape.
constexpr std::array k_types = {
    "array", "atomic", "bool", "f16", "f32", "i32", "ptr", "sampler", "sampler_comparison", "u32",
};

// The order here is free, since word_table sorts all three lists together.
constexpr std::array k_builtins = {
    "abs",
    "acos",
    "acosh",
    "all",
    "any",
    "arrayLength",
    "asin",
    "asinh",
    "atan",
    "atan2",
    "atanh",
    "atomicAdd",
    "atomicLoad",
    "atomicMax",
    "atomicMin",
    "atomicStore",
    "bitcast",
    "ceil",
    "clamp",
    "cos",
    "cosh",
    "countLeadingZeros",
    "countOneBits",
    "countTrailingZeros",
    "cross",
    "degrees",
    "determinant",
    "distance",
    "dot",
    "dpdx",
    "dpdxCoarse",
    "dpdxFine",
    "dpdy",
    "dpdyCoarse",
    "dpdyFine",
    "exp",
    "exp2",
    "extractBits",
    "faceForward",
    "firstLeadingBit",
    "firstTrailingBit",
    "floor",
    "fma",
    "fract",
    "frexp",
    "fwidth",
    "insertBits",
    "inverseSqrt",
    "ldexp",
    "length",
    "log",
    "log2",
    "max",
    "min",
    "mix",
    "modf",
    "normalize",
    "pack2x16float",
    "pack4x8snorm",
    "pack4x8unorm",
    "pow",
    "quantizeToF16",
    "radians",
    "reflect",
    "refract",
    "reverseBits",
    "round",
    "saturate",
    "select",
    "sign",
    "sin",
    "sinh",
    "smoothstep",
    "sqrt",
    "step",
    "storageBarrier",
    "tan",
    "tanh",
    "textureDimensions",
    "textureGather",
    "textureLoad",
    "textureNumLayers",
    "textureNumLevels",
    "textureSample",
    "textureSampleBias",
    "textureSampleCompare",
    "textureSampleGrad",
    "textureSampleLevel",
    "textureStore",
    "transpose",
    "trunc",
    "unpack2x16float",
    "unpack4x8snorm",
    "unpack4x8unorm",
    "workgroupBarrier",
};

// Every listed word with its kind, sorted for binary search.
const std::vector<std::pair<std::string_view, TokenKind>>& word_table() {
    // Built on the first call and kept for the rest of the run. The views point at string
    // literals, so they stay valid.
    static const auto table = [] {
        std::vector<std::pair<std::string_view, TokenKind>> words;
        for (const char* word : k_keywords) words.emplace_back(word, TokenKind::Keyword);
        for (const char* word : k_types) words.emplace_back(word, TokenKind::Type);
        for (const char* word : k_builtins) words.emplace_back(word, TokenKind::Builtin);
        // Pairs compare by word first, which is the order the binary search in word_kind relies
        // on.
        std::sort(words.begin(), words.end());
        return words;
    }();
    return table;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_word_start(char c) {
    // Every byte of a multi-byte UTF-8 character counts as a letter, so such a character stays
    // whole inside one word. The cast matters where char is signed and these bytes would be
    // negative.
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80U;
}

bool is_word_char(char c) {
    return is_word_start(c) || is_digit(c);
}

// vec2..vec4 and mat2x2..mat4x4, bare or with an f, h, i or u suffix
// (matrices only f and h).
bool is_shaped_type(std::string_view word) {
    auto size = [](char c) { return c >= '2' && c <= '4'; };
    auto suffix_ok = [](std::string_view rest, std::string_view allowed) {
        return rest.empty() ||
               (rest.size() == 1 && allowed.find(rest[0]) != std::string_view::npos);
    };
    // The length test comes before word[3] is read. "vec3f" leaves "f" and passes; "vec3fx" leaves
    // two characters and is no type.
    if (word.starts_with("vec") && word.size() >= 4 && size(word[3])) {
        return suffix_ok(word.substr(4), "fhiu");
    }
    if (word.starts_with("mat") && word.size() >= 6 && size(word[3]) && word[4] == 'x' &&
        size(word[5])) {
        return suffix_ok(word.substr(6), "fh");
    }
    // The bare prefix is 8 characters long and does not count; anything after it does, as in
    // "texture_2d".
    return word.starts_with("texture_") && word.size() > 8;
}

TokenKind word_kind(std::string_view word) {
    if (is_shaped_type(word)) return TokenKind::Type;
    const auto& table = word_table();
    const auto found = std::lower_bound(table.begin(), table.end(), word,
                                        [](const std::pair<std::string_view, TokenKind>& entry,
                                           std::string_view w) { return entry.first < w; });
    // The search stops at the first entry not below the word, which may be another word or the
    // end, so equality is checked again.
    return found != table.end() && found->first == word ? found->second : TokenKind::Plain;
}

// False at the last character of a line, so a lone '/' there opens nothing.
bool at(std::string_view line, std::size_t i, char first, char second) {
    return i + 1 < line.size() && line[i] == first && line[i + 1] == second;
}

// The end of the block comment text from `i` while `depth` > 0, lowering
// `depth` for each close and raising it for each nested open.
std::size_t skip_block_comment(std::string_view line, std::size_t i, int& depth) {
    while (i < line.size() && depth > 0) {
        if (at(line, i, '/', '*')) {
            ++depth;
            i += 2;
        } else if (at(line, i, '*', '/')) {
            --depth;
            i += 2;
        } else {
            ++i;
        }
    }
    return i;
}

std::size_t skip_digits(std::string_view line, std::size_t i, bool hex) {
    while (i < line.size() && (hex ? is_hex_digit(line[i]) : is_digit(line[i]))) ++i;
    return i;
}

// The end of the number starting at `i`: decimal or hexadecimal, with an
// optional fraction, exponent (e, or p for hexadecimal) and i, u, f or h
// suffix.
std::size_t skip_number(std::string_view line, std::size_t i) {
    const bool hex =
        line[i] == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X');
    if (hex) i += 2;
    i = skip_digits(line, i, hex);
    // The dot is taken even without digits after it, so "1." is one number. For ".5" the digit
    // skip before this finds nothing and the dot starts the fraction.
    if (i < line.size() && line[i] == '.') i = skip_digits(line, i + 1, hex);
    const char exponent = hex ? 'p' : 'e';
    if (i < line.size() && (line[i] == exponent || line[i] == exponent - 'a' + 'A')) {
        // The exponent counts only if a digit follows its optional sign; otherwise i stays on the
        // letter. "1.5e-3f" is taken whole, while "2e+" ends after the 2.
        std::size_t j = i + 1;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && is_digit(line[j])) i = skip_digits(line, j, false);
    }
    // In a hexadecimal number an 'f' has already been read as a digit, as in "0x1f".
    if (i < line.size() && std::string_view("iufh").find(line[i]) != std::string_view::npos) ++i;
    return i;
}

// Collects spans over a line, turning byte offsets into columns as it goes;
// neighbouring spans of one kind merge.
class SpanWriter {
  public:
    SpanWriter(std::string_view line) : line_(line) {}

    // Covers the bytes from the last end up to `end_byte`, so calls must come in rising order.
    // Only bytes that start a code point move the column: a two-byte character adds 1.
    void add(std::size_t end_byte, TokenKind kind) {
        int end_column = column_;
        for (; byte_ < end_byte; ++byte_) end_column += utf8::is_continuation(line_[byte_]) ? 0 : 1;
        if (end_column == column_) return;
        // Spans touch, so moving the end is enough to merge. "a = b" arrives as five plain pieces
        // and becomes one span, [0, 5).
        if (!spans_.empty() && spans_.back().kind == kind) {
            spans_.back().end = end_column;
        } else {
            spans_.push_back({column_, end_column, kind});
        }
        column_ = end_column;
    }

    std::vector<TokenSpan> take() { return std::move(spans_); }

  private:
    std::string_view line_;
    std::size_t byte_ = 0;
    int column_ = 0;
    std::vector<TokenSpan> spans_;
};

}  // namespace

std::vector<TokenSpan> wgsl_line_spans(std::string_view line, int comment_depth) {
    SpanWriter spans(line);
    std::size_t i = 0;
    int depth = comment_depth;
    // Each branch moves i forward by at least one byte, which ends the loop, and reports the new
    // end at once, so the spans leave no gaps.
    while (i < line.size()) {
        if (depth > 0) {
            i = skip_block_comment(line, i, depth);
            spans.add(i, TokenKind::Comment);
        } else if (at(line, i, '/', '/')) {
            i = line.size();
            spans.add(i, TokenKind::Comment);
        } else if (at(line, i, '/', '*')) {
            depth = 1;
            // Starts past the opener because depth = 1 already counts it; starting at i would
            // count it twice.
            i = skip_block_comment(line, i + 2, depth);
            spans.add(i, TokenKind::Comment);
        } else if (line[i] == '@' && i + 1 < line.size() && is_word_start(line[i + 1])) {
            // The first ++i steps over the '@'. An '@' with no word behind it falls through to
            // plain.
            for (++i; i < line.size() && is_word_char(line[i]);) ++i;
            spans.add(i, TokenKind::Attribute);
        } else if (is_digit(line[i]) ||
                   (line[i] == '.' && i + 1 < line.size() && is_digit(line[i + 1]))) {
            i = skip_number(line, i);
            spans.add(i, TokenKind::Number);
        } else if (is_word_start(line[i])) {
            // Digits inside a word are consumed here, so the 2 in "vec2" never reaches the number
            // branch.
            const std::size_t begin = i;
            while (i < line.size() && is_word_char(line[i])) ++i;
            spans.add(i, word_kind(line.substr(begin, i - begin)));
        } else {
            // Only a single-byte character gets here, since bytes from 0x80 up start a word; one
            // step cannot split a character.
            ++i;
            spans.add(i, TokenKind::Plain);
        }
    }
    return spans.take();
}

int wgsl_comment_depth_after(std::string_view line, int comment_depth) {
    int depth = comment_depth;
    for (std::size_t i = 0; i < line.size();) {
        if (depth > 0) {
            i = skip_block_comment(line, i, depth);
        } else if (at(line, i, '/', '/')) {
            // Block comment marks behind "//" are not counted, so the depth stays 0.
            break;
        } else if (at(line, i, '/', '*')) {
            depth = 1;
            i += 2;
        } else {
            ++i;
        }
    }
    return depth;
}

}  // namespace glintvale::ui
