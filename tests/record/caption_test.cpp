// The caption: an opaque band at the bottom in the caption's colours only,
// the text inside the frame whatever its length, nothing above the band
// touched.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.hpp"
#include "record/caption.hpp"

namespace glintvale::record {
namespace {

using testing::filled;
using testing::font;

// Draws captions onto frames of one flat colour, so that a pixel differing from that colour above
// the band shows as damage. One helper scans a captioned image into tallies, and the first test
// checks these for texts and frame sizes from roomy to cramped. The other tests compare whole
// pixel buffers, once for two different texts and once for a refused font.
constexpr Rgb k_level{30, 60, 240};

struct Counted {
    std::size_t text = 0;     // band pixels with some of the text's colour
    std::size_t foreign = 0;  // band pixels in no caption colour
    std::size_t above = 0;    // pixels above the band that changed
    // Starts at the largest value so the first text pixel replaces it; with no text it stays there
    // and rightmost stays 0.
    std::uint32_t leftmost = 0xffffffff;
    std::uint32_t rightmost = 0;
};

Counted count(const RgbaImage& image) {
    const std::vector<Rgb> allowed = caption_colours();
    const std::uint32_t top = image.height - band_height(image.height);
    Counted counted;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const Rgb colour = image.rgb(x, y);
            if (y < top) {
                // Adds 1 for a changed pixel. This works only because the level is one flat
                // colour.
                counted.above += colour != k_level;
                continue;
            }
            if (std::find(allowed.begin(), allowed.end(), colour) == allowed.end()) {
                ++counted.foreign;
            }
            // A foreign colour also lands here, so the text tally and its extent mean something
            // only when foreign is 0.
            if (colour != k_band_colour) {
                ++counted.text;
                counted.leftmost = std::min(counted.leftmost, x);
                counted.rightmost = std::max(counted.rightmost, x);
            }
        }
    }
    return counted;
}

TEST(Caption, DrawsTheTextOnTheBandInTheCaptionsColoursOnly) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases{
        {"Time: 5.042s", 512},
        {"Time: 20.833s", 64},
        {"Not cleared after 694.444ms", 512},
        {"Not cleared after 694.444ms and a great deal more text than fits the frame", 200},
    };
    for (const auto& [text, side] : cases) {
        RgbaImage image = filled(side, side, k_level);
        ASSERT_TRUE(draw_caption(image, text, font())) << text;
        const Counted counted = count(image);
        EXPECT_EQ(counted.above, 0U) << text;
        EXPECT_EQ(counted.foreign, 0U) << text;
        EXPECT_GT(counted.text, 0U) << text;
        // Centred, and inside the frame with a margin.
        EXPECT_GT(counted.leftmost, side / 40) << text;
        // With side 64 the margin is 64 / 40 = 1, so text may span columns 2 to 62.
        EXPECT_LT(counted.rightmost, side - side / 40) << text;
        // Left plus right minus side is about twice the text's offset from the centre: at side 200
        // the limit of 10 allows some 5 pixels. The casts keep a negative difference from
        // wrapping.
        EXPECT_LE(static_cast<int>(counted.leftmost + counted.rightmost) - static_cast<int>(side),
                  static_cast<int>(side / 20))
            << text;
        EXPECT_GE(static_cast<int>(counted.leftmost + counted.rightmost) - static_cast<int>(side),
                  -static_cast<int>(side / 20))
            << text;
    }
}

TEST(Caption, DifferentTimesDrawDifferentPixels) {
    RgbaImage one = filled(256, 256, k_level);
    RgbaImage other = filled(256, 256, k_level);
    ASSERT_TRUE(draw_caption(one, "Time: 5.042s", font()));
    ASSERT_TRUE(draw_caption(other, "Time: 5.043s", font()));
    EXPECT_NE(one.pixels, other.pixels);
}

// The refusal must come before any painting, since the pixels are compared with a copy taken
// beforehand.
TEST(Caption, BytesThatAreNoFontLeaveTheFrameAlone) {
    RgbaImage image = filled(64, 64, k_level);
    const RgbaImage before = image;
    const auto drawn = draw_caption(image, "Time: 1.000s", std::string(64, 'x'));
    ASSERT_FALSE(drawn);
    EXPECT_NE(drawn.error().find("not a TrueType font"), std::string::npos);
    EXPECT_EQ(image.pixels, before.pixels);
}

}  // namespace
}  // namespace glintvale::record
