// Value types of the shader nodes and the constant literals that feed unlinked
// inputs, with their WGSL text form. Depends on nothing but the standard library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace glintvale::nodes::graph {

// The type of the values a node works with; the enumerator values are the codes.
enum class ValueType : std::uint8_t { Float = 0, Vec2 = 1, Vec3 = 2, Vec4 = 3 };

// Number of f32 components of a value type: 1 to 4.
std::size_t component_count(ValueType type);
// The WGSL spelling of a value type, e.g. "vec2<f32>".
std::string_view wgsl_type(ValueType type);

// A constant of one value type. Only the first component_count(type) values
// carry meaning; equality ignores the others.
struct Literal {
    ValueType type = ValueType::Float;
    std::array<float, 4> values{};

    static Literal scalar(float v) { return {ValueType::Float, {v, 0.0f, 0.0f, 0.0f}}; }
    static Literal vec2(float x, float y) { return {ValueType::Vec2, {x, y, 0.0f, 0.0f}}; }
    static Literal vec3(float x, float y, float z) { return {ValueType::Vec3, {x, y, z, 0.0f}}; }
    static Literal vec4(float x, float y, float z, float w) {
        return {ValueType::Vec4, {x, y, z, w}};
    }
    // Every used component set to v.
    static Literal splat(ValueType type, float v) { return {type, {v, v, v, v}}; }

    bool operator==(const Literal& other) const;
};

std::ostream& operator<<(std::ostream& out, const Literal& literal);

// Appends the WGSL text of a literal: each component in fixed point with exactly
// two decimals, rounded from the float's exact binary value with ties to even
// ("0.12" for 0.125); vectors as "vec2<f32>(1.00,0.50)", no spaces.
void append_literal(const Literal& literal, std::string& text);
std::string format_literal(const Literal& literal);

}  // namespace glintvale::nodes::graph
