// The box filter.
#include "record/image.hpp"

#include <algorithm>

namespace glintvale::record {

// Adds up each channel over a block and divides by the block's area. `factor` divides the sides,
// so a remainder of columns or rows would be left out of the result.
RgbaImage shrink(const RgbaImage& image, std::uint32_t factor) {
    if (factor <= 1) return image;
    RgbaImage result{image.width / factor, image.height / factor, {}};
    result.pixels.resize(std::size_t{result.width} * result.height * 4);
    const std::uint32_t area = factor * factor;
    // One row of sums per row of the result.
    std::vector<std::uint32_t> sums(std::size_t{result.width} * 3);
    for (std::uint32_t y = 0; y < result.height; ++y) {
        // The sums are shared by all result rows and must start again from zero for each.
        std::fill(sums.begin(), sums.end(), 0U);
        for (std::uint32_t dy = 0; dy < factor; ++dy) {
            const std::uint8_t* row =
                &image.pixels[(std::size_t{y} * factor + dy) * image.width * 4];
            // Stopping at result.width * factor keeps x / factor inside `sums`.
            for (std::uint32_t x = 0; x < result.width * factor; ++x) {
                std::uint32_t* sum = &sums[std::size_t{x / factor} * 3];
                sum[0] += row[std::size_t{x} * 4];
                sum[1] += row[std::size_t{x} * 4 + 1];
                sum[2] += row[std::size_t{x} * 4 + 2];
            }
        }
        std::uint8_t* out = &result.pixels[std::size_t{y} * result.width * 4];
        for (std::uint32_t x = 0; x < result.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Adding half the area rounds to nearest: with factor 2, values 10, 10, 11 and 11
                // sum to 42, and (42 + 2) / 4 is 11, where plain division would give 10.
                out[std::size_t{x} * 4 + c] =
                    static_cast<std::uint8_t>((sums[std::size_t{x} * 3 + c] + area / 2) / area);
            }
            out[std::size_t{x} * 4 + 3] = 255;
        }
    }
    return result;
}

}  // namespace glintvale::record
