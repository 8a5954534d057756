// Value types, literals and their WGSL text form.
#include "nodes/graph/elements/literal.hpp"

#include <charconv>
#include <ostream>

namespace glintvale::nodes::graph {

std::size_t component_count(ValueType type) {
    return static_cast<std::size_t>(type) + 1;
}

std::string_view wgsl_type(ValueType type) {
    switch (type) {
        case ValueType::Float:
            return "f32";
        case ValueType::Vec2:
            return "vec2<f32>";
        case ValueType::Vec3:
            return "vec3<f32>";
        case ValueType::Vec4:
            return "vec4<f32>";
    }
    return "f32";
}

bool Literal::operator==(const Literal& other) const {
    if (type != other.type) return false;
    for (std::size_t i = 0; i < component_count(type); ++i) {
        if (values[i] != other.values[i]) return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Literal& literal) {
    return out << format_literal(literal);
}

namespace {

// Fixed point, two decimals. Formatting with a precision rounds the exact binary
// value correctly, ties to even, and the largest float needs 39 digits.
void append_component(float v, std::string& text) {
    std::array<char, 64> buffer{};
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 2);
    (void)error;  // 64 characters always suffice
    text.append(buffer.data(), end);
}

}  // namespace

void append_literal(const Literal& literal, std::string& text) {
    const std::size_t count = component_count(literal.type);
    if (count > 1) {
        text += wgsl_type(literal.type);
        text += '(';
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        append_component(literal.values[i], text);
    }
    if (count > 1) text += ')';
}

std::string format_literal(const Literal& literal) {
    std::string text;
    append_literal(literal, text);
    return text;
}

}  // namespace glintvale::nodes::graph
