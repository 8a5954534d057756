// The box filter: each block's mean, rounded, opaque.
#include <gtest/gtest.h>

#include "record/image.hpp"

namespace glintvale::record {
namespace {

struct Block {
    std::array<std::uint8_t, 4> reds;  // the 2 x 2 block's red channel
    std::uint8_t mean;
};

TEST(Shrink, EachBlockBecomesItsRoundedMean) {
    const std::vector<Block> cases{
        {{0, 0, 0, 0}, 0},      {{255, 255, 255, 255}, 255}, {{0, 0, 0, 255}, 64},
        {{0, 0, 0, 254}, 64},   {{0, 0, 0, 1}, 0},           {{0, 0, 1, 1}, 1},
        {{10, 20, 30, 40}, 25}, {{255, 0, 255, 0}, 128},
    };
    for (const Block& c : cases) {
        // Two blocks side by side: the case's, then a flat one that must not
        // bleed into it.
        RgbaImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200)};
        const std::array<std::pair<int, int>, 4> at{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        for (int i = 0; i < 4; ++i) {
            image.pixels[(at[i].second * 4 + at[i].first) * 4] = c.reds[i];
            image.pixels[(at[i].second * 4 + at[i].first) * 4 + 3] = 7;  // alpha is dropped
        }
        const RgbaImage small = shrink(image, 2);
        ASSERT_EQ(small.width, 2U);
        ASSERT_EQ(small.height, 1U);
        EXPECT_EQ(small.pixels[0], c.mean) << int{c.reds[0]} << " " << int{c.reds[3]};
        EXPECT_EQ(small.pixels[1], 200);
        EXPECT_EQ(small.pixels[3], 255);
        EXPECT_EQ(small.rgb(1, 0), (Rgb{200, 200, 200}));
    }
}

TEST(Shrink, LargerFactorsAverageTheirWholeBlockAndOneCopies) {
    RgbaImage image{6, 3, std::vector<std::uint8_t>(6 * 3 * 4, 0)};
    image.pixels[(2 * 6 + 2) * 4 + 1] = 90;  // one green pixel in the first 3 x 3 block
    EXPECT_EQ(shrink(image, 3).rgb(0, 0), (Rgb{0, 10, 0}));
    EXPECT_EQ(shrink(image, 3).rgb(1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(shrink(image, 1).pixels, image.pixels);
}

}  // namespace
}  // namespace glintvale::record
