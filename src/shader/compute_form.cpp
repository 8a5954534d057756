// A scanner over WGSL text that knows comments, attributes, identifiers and
// braces, which is all the compute form needs: no other token changes.
#include "shader/compute_form.hpp"

#include <array>
#include <cstddef>

#include "shader/shader.hpp"

namespace glintvale::shader {

namespace {

// The attributes that tie a declaration to a pipeline stage or its inputs and
// outputs. A plain function may carry none of them.
constexpr std::array<std::string_view, 9> k_stage_attributes = {
    "fragment",    "vertex",    "compute",   "location",       "builtin",
    "interpolate", "invariant", "blend_src", "workgroup_size",
};

constexpr std::string_view k_uniform_binding =
    "@group(0) @binding(0) var<uniform> uniforms: Uniforms;";
constexpr std::string_view k_private_uniforms = "var<private> uniforms: Uniforms;";

bool is_identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier_part(char c) {
    return is_identifier_start(c) || (c >= '0' && c <= '9');
}

// The end of the comment that starts at `at`, or `at` when none does. Block
// comments nest; an unclosed one runs to the end of the text.
std::size_t comment_end(std::string_view text, std::size_t at) {
    if (text.substr(at, 2) == "//") {
        const std::size_t end = text.find('\n', at);
        return end == std::string_view::npos ? text.size() : end;
    }
    if (text.substr(at, 2) != "/*") return at;
    std::size_t depth = 0;
    std::size_t i = at;
    while (i < text.size()) {
        if (text.substr(i, 2) == "/*") {
            ++depth;
            i += 2;
        } else if (text.substr(i, 2) == "*/") {
            i += 2;
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    return text.size();
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Past any blank space and comments from `at`.
std::size_t skip_blank(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        if (is_blank(text[at])) {
            ++at;
            continue;
        }
        const std::size_t end = comment_end(text, at);
        if (end == at) break;
        at = end;
    }
    return at;
}

std::size_t identifier_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_identifier_part(text[at])) ++at;
    return at;
}

// Past the parenthesised argument list that starts at `open`, comments
// included; the end of the text when it never closes.
std::size_t arguments_end(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    std::size_t i = open;
    while (i < text.size()) {
        const std::size_t end = comment_end(text, i);
        if (end != i) {
            i = end;
            continue;
        }
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i + 1;
        ++i;
    }
    return text.size();
}

bool is_stage_attribute(std::string_view name) {
    for (const std::string_view attribute : k_stage_attributes) {
        if (name == attribute) return true;
    }
    return false;
}

// Where the attribute that starts with '@' at `at` ends, when it is a stage
// attribute; `at` otherwise.
std::size_t stage_attribute_end(std::string_view text, std::size_t at) {
    const std::size_t name = skip_blank(text, at + 1);
    const std::size_t name_end = identifier_end(text, name);
    if (name_end == name || !is_stage_attribute(text.substr(name, name_end - name))) return at;
    const std::size_t after = skip_blank(text, name_end);
    if (after < text.size() && text[after] == '(') return arguments_end(text, after);
    return name_end;
}

// What the scan found besides the text without stage attributes.
struct Scan {
    std::string text;
    bool module_variable = false;  // a `var` outside every brace
};

Scan scan(std::string_view text) {
    Scan result;
    result.text.reserve(text.size());
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t comment = comment_end(text, i);
        if (comment != i) {
            result.text.append(text.substr(i, comment - i));
            i = comment;
            continue;
        }
        const char c = text[i];
        if (c == '@') {
            const std::size_t end = stage_attribute_end(text, i);
            if (end != i) {
                result.text.push_back(' ');
                i = end;
                continue;
            }
        }
        if (is_identifier_start(c)) {
            const std::size_t end = identifier_end(text, i);
            const std::string_view word = text.substr(i, end - i);
            if (word == "var" && depth == 0) result.module_variable = true;
            result.text.append(word);
            i = end;
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && depth > 0) --depth;
        result.text.push_back(c);
        ++i;
    }
    return result;
}

std::string make_compute_header() {
    std::string header = without_stage_attributes(shader_header());
    const std::size_t binding = header.find(k_uniform_binding);
    if (binding != std::string::npos) {
        header.replace(binding, k_uniform_binding.size(), k_private_uniforms);
    }
    return header;
}

}  // namespace

std::string_view compute_header() {
    static const std::string header = make_compute_header();
    return header;
}

std::string without_stage_attributes(std::string_view text) {
    return scan(text).text;
}

Result<std::string> compute_form(std::string_view body) {
    Scan scanned = scan(body);
    if (scanned.module_variable) {
        return Error{
            "it declares a variable at module scope, which would keep its value "
            "from one evaluation to the next"};
    }
    std::string joined(compute_header());
    joined.append(scanned.text);
    return joined;
}

}  // namespace glintvale::shader
