// The GIF encoder read back with giflib: every frame's screen is the frame
// given (in the palette's colours), a later frame stores only the rectangle
// that changed, delays and repetition come through, and a frame of the
// wrong size is refused without spoiling the file.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "record/gif.hpp"
#include "support/gif_reader.hpp"

namespace glintvale::record {
namespace {

using testing::filled;
using testing::set;

constexpr Rgb k_sky{25, 25, 240};  // off the cube: kept because the first frame is mostly sky
constexpr Rgb k_red{255, 0, 0};

std::vector<Rgb> screen_of(const RgbaImage& image) {
    std::vector<Rgb> screen;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) screen.push_back(image.rgb(x, y));
    }
    return screen;
}

GifEncoder encoder_for(const RgbaImage& first) {
    auto encoder = GifEncoder::create(first.width, first.height, Palette::build(first, {}));
    EXPECT_TRUE(encoder) << encoder.error();
    return std::move(encoder).value();
}

TEST(GifEncoder, FramesComeBackAsGivenWithOnlyTheChangedRectangleStored) {
    const RgbaImage first = filled(16, 12, k_sky);
    RgbaImage moved = first;
    set(moved, 3, 4, k_red);
    set(moved, 5, 6, k_red);  // the rectangle from (3, 4) to (5, 6)
    RgbaImage back = moved;
    set(back, 3, 4, k_sky);  // only (3, 4) differs from the frame before

    struct Step {
        const RgbaImage* frame;
        std::uint16_t delay;
        std::array<std::uint32_t, 4> rectangle;  // left, top, width, height
    };
    const std::vector<Step> steps{
        {&first, 4, {0, 0, 16, 12}},
        {&moved, 5, {3, 4, 3, 3}},
        {&moved, 4, {0, 0, 1, 1}},  // nothing changed: one transparent pixel
        {&back, 300, {3, 4, 1, 1}},
    };
    GifEncoder encoder = encoder_for(first);
    for (const Step& step : steps) ASSERT_TRUE(encoder.add(*step.frame, step.delay));
    EXPECT_EQ(encoder.frames(), steps.size());
    auto bytes = encoder.finish();
    ASSERT_TRUE(bytes) << bytes.error();

    const test_support::DecodedGif gif = test_support::decode_gif(bytes.value());
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, 16U);
    EXPECT_EQ(gif.height, 12U);
    EXPECT_TRUE(gif.repeats_forever);
    ASSERT_EQ(gif.frames.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const test_support::GifFrame& frame = gif.frames[i];
        EXPECT_EQ(frame.screen, screen_of(*steps[i].frame)) << "frame " << i;
        EXPECT_EQ(frame.delay, steps[i].delay) << "frame " << i;
        EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT) << "the frame before stays";
        EXPECT_EQ((std::array<std::uint32_t, 4>{frame.left, frame.top, frame.width, frame.height}),
                  steps[i].rectangle)
            << "frame " << i;
    }
}

TEST(GifEncoder, LaterColoursGoToTheirNearestEntry) {
    const RgbaImage first = filled(8, 8, k_sky);
    RgbaImage later = first;
    set(later, 1, 1, {120, 10, 200});  // not in the first frame: the cube's nearest
    GifEncoder encoder = encoder_for(first);
    ASSERT_TRUE(encoder.add(first, 4));
    ASSERT_TRUE(encoder.add(later, 4));
    const auto gif = test_support::decode_gif(encoder.finish().value());
    ASSERT_EQ(gif.frames.size(), 2U);
    EXPECT_EQ(gif.at(1, 1, 1), (Rgb{102, 0, 204}));
    EXPECT_EQ(gif.at(1, 0, 0), k_sky);
}

TEST(GifEncoder, RefusesAFrameOfAnotherSizeAndStillEndsAWholeFile) {
    const RgbaImage first = filled(8, 8, k_sky);
    GifEncoder encoder = encoder_for(first);
    ASSERT_TRUE(encoder.add(first, 4));
    const auto refused = encoder.add(filled(8, 9, k_sky), 4);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("8 x 9"), std::string::npos) << refused.error();
    const auto gif = test_support::decode_gif(encoder.finish().value());
    EXPECT_EQ(gif.error, "");
    EXPECT_EQ(gif.frames.size(), 1U);
    EXPECT_FALSE(encoder.finish()) << "an encoder ends once";
}

TEST(GifEncoder, RefusesScreensGifCannotHold) {
    for (const auto& [width, height] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 8}, {8, 0}, {65536, 8}}) {
        EXPECT_FALSE(GifEncoder::create(width, height, Palette::build(filled(1, 1, k_sky), {})))
            << width << " x " << height;
    }
}

}  // namespace
}  // namespace glintvale::record
