// UTF-8 helpers for text that is already valid: counting and finding code
// points, decoding one, encoding one. The code editor's model and view use
// them; neither checks validity here (the model cleans text on the way in).
// Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glintvale::ui::utf8 {

inline bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The number of code points in `text`.
inline int length(std::string_view text) {
    int count = 0;
    for (const char byte : text) count += is_continuation(byte) ? 0 : 1;
    return count;
}

// The byte offset of code point `column` of `text`; its size when the text is
// shorter.
inline std::size_t byte_of(std::string_view text, int column) {
    std::size_t at = 0;
    for (int skipped = 0; at < text.size() && skipped < column; ++skipped) {
        ++at;
        while (at < text.size() && is_continuation(text[at])) ++at;
    }
    return at;
}

// Decodes the code point at `at` and moves `at` past it.
inline char32_t decode(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80U) return lead;
    const int extra = lead >= 0xF0U ? 3 : lead >= 0xE0U ? 2 : 1;
    char32_t code = lead & (0x3FU >> extra);
    for (int i = 0; i < extra && at < text.size(); ++i) {
        code = (code << 6U) | (static_cast<unsigned char>(text[at++]) & 0x3FU);
    }
    return code;
}

inline void append(std::string& out, char32_t code) {
    if (code < 0x80U) {
        out += static_cast<char>(code);
    } else if (code < 0x800U) {
        out += static_cast<char>(0xC0U | (code >> 6U));
        out += static_cast<char>(0x80U | (code & 0x3FU));
    } else if (code < 0x10000U) {
        out += static_cast<char>(0xE0U | (code >> 12U));
        out += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (code & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (code >> 18U));
        out += static_cast<char>(0x80U | ((code >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (code & 0x3FU));
    }
}

}  // namespace glintvale::ui::utf8
