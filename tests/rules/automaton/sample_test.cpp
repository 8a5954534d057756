// Pixel access to a sample image: row order, bounds, and the solid threshold.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/automaton/sample.hpp"

namespace glintvale::automaton {
namespace {

// Every byte holds its own offset, so a pixel's bytes show where they came from.
SampleImage numbered_image() {
    SampleImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
    return image;
}

TEST(SamplePixel, RowsRunTopFirstAndColumnsLeftToRight) {
    const SampleImage image = numbered_image();
    const Sample sample = view_of(image);
    EXPECT_EQ(sample.pixel(0, 0), (Rgba{0, 1, 2, 3}));
    EXPECT_EQ(sample.pixel(2, 0), (Rgba{8, 9, 10, 11}));
    EXPECT_EQ(sample.pixel(1, 1), (Rgba{16, 17, 18, 19}));  // the character's own pixel
    EXPECT_EQ(sample.pixel(0, 2), (Rgba{24, 25, 26, 27}));
    EXPECT_EQ(sample.pixel(2, 2), (Rgba{32, 33, 34, 35}));
}

TEST(SamplePixel, OutsideTheImageReadsAsFourZeroBytes) {
    const SampleImage image = numbered_image();
    const Sample sample = view_of(image);
    for (const auto& [column, row] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {3, 0}, {0, 3}, {3, 3}, {4294967295U, 1}, {1, 4294967295U}}) {
        EXPECT_EQ(sample.pixel(column, row), (Rgba{0, 0, 0, 0})) << column << ", " << row;
    }
    EXPECT_TRUE(is_solid(sample.pixel(3, 1)));
}

TEST(SamplePixel, PixelsBeyondTheBytesHeldReadAsZero) {
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // two and a half pixels
    const Sample sample{bytes, 3, 3};
    EXPECT_EQ(sample.pixel(1, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_EQ(sample.pixel(2, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(sample.pixel(1, 1), (Rgba{0, 0, 0, 0}));
}

TEST(SamplePixel, SolidMeansBlueBelow128WhateverTheOtherChannels) {
    EXPECT_TRUE(is_solid(Rgba{255, 255, 127, 255}));
    EXPECT_FALSE(is_solid(Rgba{0, 0, 128, 0}));
    EXPECT_TRUE(is_solid(Rgba{0, 0, 0, 0}));
    EXPECT_FALSE(is_solid(Rgba{0, 0, 255, 0}));
}

}  // namespace
}  // namespace glintvale::automaton
