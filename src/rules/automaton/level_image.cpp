// Pixels and 3 x 3 windows of a level image.
#include "rules/automaton/level_image.hpp"

#include <algorithm>
#include <utility>

namespace glintvale::automaton {

std::optional<LevelImage> LevelImage::from_rows(std::uint32_t side,
                                                std::vector<std::uint8_t> bytes) {
    // Widening `side` first keeps the product from wrapping in 32 bits.
    if (bytes.size() != std::size_t{side} * side * 4) return std::nullopt;
    return LevelImage(side, std::move(bytes));
}

Rgba LevelImage::pixel(std::int64_t x, std::int64_t y) const {
    const std::int64_t side = side_;
    if (x < 0 || y < 0 || x >= side || y >= side) return k_beyond_level;
    // Rows are stored top first while y points up, hence the flip: with side 4, pixel (1, 0) lies
    // in the last row, at byte (3 * 4 + 1) * 4 = 52.
    const auto offset = static_cast<std::size_t>(((side - 1 - y) * side + x) * 4);
    return {bytes_[offset], bytes_[offset + 1], bytes_[offset + 2], bytes_[offset + 3]};
}

SampleImage LevelImage::window(std::uint32_t x, std::uint32_t y) const {
    SampleImage image{};
    auto out = image.begin();
    for (std::int64_t row = 0; row < k_sample_side; ++row) {
        for (std::int64_t column = 0; column < k_sample_side; ++column) {
            // Signed arithmetic lets x = 0 reach column -1, which pixel answers with
            // k_beyond_level, so the level's edges read as solid.
            const Rgba rgba = pixel(std::int64_t{x} + column - 1, std::int64_t{y} + 1 - row);
            out = std::copy(rgba.begin(), rgba.end(), out);
        }
    }
    return image;
}

}  // namespace glintvale::automaton
