// Where the automaton reads the level, written out on the CPU for tests to
// hold the GPU's answers against: level pixel (x, y) is the player's shader
// evaluated at in.xy = (f32(x) / 1024, f32(y) / 1024), the bottom left corner
// of the pixel, and every pixel beyond the level is opaque black (solid).
// A shader that writes the bits of both coordinates into its four bytes
// shows whether a read-back saw exactly that point. Plain data; knows
// nothing of the product's code.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "support/random_shader.hpp"

namespace glintvale::test_support {

inline constexpr std::int64_t k_level_side = 1024;

// The four bytes every pixel beyond the level reads as.
inline constexpr std::array<std::uint8_t, 4> k_beyond_level_rgba = {0, 0, 0, 255};

// x's bits exclusive-or y's times an odd constant, as the four bytes of the
// pixel: a change in the last bit of either coordinate changes the pixel.
inline const std::string k_xy_bits_shader =
    returning("unpack4x8unorm(bitcast<u32>(x) ^ (bitcast<u32>(y) * 2654435761u))");

// What k_xy_bits_shader gives at level pixel (x, y), computed here from the
// point itself.
inline std::array<std::uint8_t, 4> xy_bits_at(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= k_level_side || y >= k_level_side) return k_beyond_level_rgba;
    const float fx = static_cast<float>(x) / 1024.0F;
    const float fy = static_cast<float>(y) / 1024.0F;
    const std::uint32_t word =
        std::bit_cast<std::uint32_t>(fx) ^ (std::bit_cast<std::uint32_t>(fy) * 2654435761U);
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

}  // namespace glintvale::test_support
