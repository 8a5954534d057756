// A level image in memory: where each level pixel sits in its rows, the 3 x 3
// windows it hands the automaton up to and beyond the level's edges, and the
// source that follows the character.
#include "rules/automaton/level_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace glintvale::automaton {
namespace {

constexpr std::uint32_t k_side = 5;

// Level pixel (x, y) holds (x, y, 200, 7): each pixel says where it is.
LevelImage numbered_level() {
    std::vector<std::uint8_t> rows;
    for (std::uint32_t row = 0; row < k_side; ++row) {
        const auto y = static_cast<std::uint8_t>(k_side - 1 - row);
        for (std::uint8_t x = 0; x < k_side; ++x) rows.insert(rows.end(), {x, y, 200, 7});
    }
    auto image = LevelImage::from_rows(k_side, std::move(rows));
    EXPECT_TRUE(image);
    return std::move(image).value();
}

Rgba at(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= k_side || y >= k_side) return k_beyond_level;
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 7};
}

TEST(LevelImage, RowsRunTopFirstAndBeyondTheLevelIsOpaqueBlack) {
    const LevelImage image = numbered_level();
    EXPECT_EQ(image.side(), k_side);
    for (std::int64_t y = -2; y <= k_side + 1; ++y) {
        for (std::int64_t x = -2; x <= k_side + 1; ++x) {
            EXPECT_EQ(image.pixel(x, y), at(x, y)) << x << ", " << y;
        }
    }
    EXPECT_TRUE(is_solid(k_beyond_level));
    EXPECT_EQ(k_beyond_level, (Rgba{0, 0, 0, 255}));
}

TEST(LevelImage, OnlyAWholeSquareOfPixelsIsAnImage) {
    EXPECT_FALSE(LevelImage::from_rows(2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(LevelImage::from_rows(2, std::vector<std::uint8_t>(17)));
    EXPECT_FALSE(LevelImage::from_rows(3, std::vector<std::uint8_t>(16)));
    EXPECT_TRUE(LevelImage::from_rows(2, std::vector<std::uint8_t>(16)));
    EXPECT_TRUE(LevelImage::from_rows(0, {}));
}

// Column i, row j of the window shows level pixel (x + i - 1, y + 1 - j),
// inside the level, at its edges and corners, and far beyond it.
TEST(LevelImage, WindowsAreLaidOutAsTheSamplerLaysThemOut) {
    const LevelImage image = numbered_level();
    const struct {
        std::uint32_t x, y;
    } positions[] = {{2, 2}, {0, 0}, {4, 4}, {0, 4}, {4, 0}, {1, 3}, {5, 2}, {4294967295U, 7}};
    for (const auto& p : positions) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        const SampleImage window = image.window(p.x, p.y);
        const Sample sample = view_of(window);
        for (std::uint32_t row = 0; row < 3; ++row) {
            for (std::uint32_t column = 0; column < 3; ++column) {
                EXPECT_EQ(sample.pixel(column, row),
                          at(std::int64_t{p.x} + column - 1, std::int64_t{p.y} + 1 - row))
                    << "column " << column << ", row " << row;
            }
        }
    }
}

TEST(LevelImageSource, SamplesAroundWhereTheCharacterStandsWhenAsked) {
    const LevelImage image = numbered_level();
    Character character{1, 1, 0.1F, AnimationState::Falling};
    LevelImageSource source(image, character);
    for (const auto& [x, y] : {std::pair{1U, 1U}, {3U, 2U}, {0U, 4U}}) {
        character.x = x;
        character.y = y;
        auto sampled = source.sample();
        ASSERT_TRUE(sampled);
        EXPECT_EQ(sampled.value(), image.window(x, y));
    }
}

}  // namespace
}  // namespace glintvale::automaton
