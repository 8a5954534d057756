// The automaton's view of the 3 x 3 level pixels around the character: RGBA8
// bytes, rows top first. A pixel is solid when its blue byte is below 128.
// Plain data: depends on nothing but the standard library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace glintvale::automaton {

// Side of the sampled window in level pixels; the character is its centre.
inline constexpr std::uint32_t k_sample_side = 3;
inline constexpr std::size_t k_sample_bytes = std::size_t{k_sample_side} * k_sample_side * 4;

// One read-back sample image: pixel (column i, row j) shows the level pixel
// (x + i - 1, y + 1 - j) around the character at (x, y), four bytes each in
// the order red, green, blue, alpha, rows top first with no padding.
using SampleImage = std::array<std::uint8_t, k_sample_bytes>;

using Rgba = std::array<std::uint8_t, 4>;

struct Sample {
    std::span<const std::uint8_t> data;  // a view of the image's bytes, not a copy
    std::uint32_t width = k_sample_side;
    std::uint32_t height = k_sample_side;

    // The four bytes of a pixel; a pixel outside the image (or beyond the
    // bytes held) reads as four zero bytes, which is solid.
    [[nodiscard]] Rgba pixel(std::uint32_t column, std::uint32_t row) const;
};

// Wraps a sample image as a 3 x 3 Sample.
[[nodiscard]] inline Sample view_of(const SampleImage& image) {
    return Sample{image, k_sample_side, k_sample_side};
}

[[nodiscard]] inline bool is_solid(const Rgba& pixel) {
    return pixel[2] < 128;
}

}  // namespace glintvale::automaton
