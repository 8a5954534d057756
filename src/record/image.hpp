// An RGBA image with 8 bits per channel, rows top first, and its reduction
// by a box filter. Plain data; depends on the standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace glintvale::record {

using Rgb = std::array<std::uint8_t, 3>;

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    [[nodiscard]] Rgb rgb(std::uint32_t x, std::uint32_t y) const {
        const std::size_t at = (std::size_t{y} * width + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

// Each `factor` x `factor` block of `image` becomes one pixel with the
// block's mean colour, rounded; the alpha of every result pixel is opaque.
// Sides must be multiples of `factor`; a factor of 1 copies the image.
RgbaImage shrink(const RgbaImage& image, std::uint32_t factor);

}  // namespace glintvale::record
