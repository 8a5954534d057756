// The palette: the cube exactly, the fixed colours exactly, the first
// frame's common colours exactly while slots last, everything else to its
// nearest entry, and never the transparent slot.
#include <gtest/gtest.h>

#include <random>

#include "fixtures.hpp"
#include "record/palette.hpp"

namespace glintvale::record {
namespace {

using testing::filled;
using testing::set;

Rgb entry(const Palette& palette, Rgb colour) {
    return palette.colours()[palette.index(colour)];
}

TEST(Palette, KeepsEveryCubeColourAndTheFixedOnesExactly) {
    const std::vector<Rgb> fixed{{22, 22, 29}, {220, 215, 186}, {51, 255, 0}};
    const Palette palette = Palette::build(filled(8, 8, {0, 0, 0}), fixed);
    ASSERT_EQ(palette.colours().size(), k_palette_size);
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 51) {
            for (int b = 0; b <= 255; b += 51) {
                const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b)};
                EXPECT_EQ(entry(palette, colour), colour);
            }
        }
    }
    for (const Rgb& colour : fixed) EXPECT_EQ(entry(palette, colour), colour);
}

TEST(Palette, KeepsTheFirstFramesCommonColoursAndRoundsTheRareOnes) {
    // 100 x 100 pixels: a colour needs 5 of them (1 / 2000) for a slot.
    RgbaImage first = filled(100, 100, {0, 0, 0});
    const Rgb sky{25, 25, 240};
    const Rgb ground{140, 90, 40};
    const Rgb rare{120, 10, 200};
    for (std::uint32_t x = 0; x < 100; ++x) {
        for (std::uint32_t y = 0; y < 50; ++y) set(first, x, y, sky);
        set(first, x, 60, ground);
    }
    for (std::uint32_t x = 0; x < 4; ++x) set(first, x, 90, rare);
    const Palette palette = Palette::build(first, {});
    EXPECT_EQ(entry(palette, sky), sky);
    EXPECT_EQ(entry(palette, ground), ground);
    EXPECT_NE(entry(palette, rare), rare);
    // The rare one goes to its nearest entry: the cube's (102, 0, 204).
    EXPECT_EQ(entry(palette, rare), (Rgb{102, 0, 204}));
    // A colour near a kept one goes to it rather than to the cube.
    EXPECT_EQ(entry(palette, Rgb{27, 24, 238}), sky);
}

TEST(Palette, WhenSlotsRunOutTheMostCommonColoursWin) {
    // 60 colours off the cube, colour i on 10 + i pixels of a 100 x 100
    // frame; 39 slots follow the cube (the last is transparency's).
    RgbaImage first = filled(100, 100, {0, 0, 0});
    std::vector<Rgb> colours;
    std::uint32_t at = 0;
    for (std::uint32_t i = 0; i < 60; ++i) {
        const Rgb colour{static_cast<std::uint8_t>(1 + i * 4), 7, 250};
        colours.push_back(colour);
        for (std::uint32_t n = 0; n < 10 + i; ++n, ++at) set(first, at % 100, at / 100, colour);
    }
    const Palette palette = Palette::build(first, {});
    for (std::uint32_t i = 0; i < 60; ++i) {
        const bool kept = i >= 60 - 39;
        EXPECT_EQ(entry(palette, colours[i]) == colours[i], kept) << "colour " << i;
    }
}

TEST(Palette, NeverAnswersWithTheTransparentSlot) {
    // A frame of many colours fills every slot.
    RgbaImage first = filled(256, 256, {0, 0, 0});
    std::mt19937 random(7);
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            const auto value = static_cast<std::uint8_t>(((x / 8) * 7 + (y / 8) * 3) % 256);
            set(first, x, y, {value, static_cast<std::uint8_t>(255 - value), 77});
        }
    }
    const Palette palette = Palette::build(first, {});
    for (int i = 0; i < 20000; ++i) {
        const Rgb colour{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                         static_cast<std::uint8_t>(random())};
        const std::uint8_t index = palette.index(colour);
        ASSERT_NE(index, palette.transparent());
        // At least as near as the cube's nearest: 25 per channel at most.
        const Rgb got = palette.colours()[index];
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += (got[c] - colour[c]) * (got[c] - colour[c]);
        ASSERT_LE(distance, 3 * 25 * 25);
    }
}

}  // namespace
}  // namespace glintvale::record
