// The pace of a recording: a frame every sixth step, each shown for the
// run's time until the next, the last one captioned and held; frames drawn
// large and shrunk; mistakes refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "fixtures.hpp"
#include "record/caption.hpp"
#include "record/recording.hpp"
#include "support/gif_reader.hpp"

namespace glintvale::record {
namespace {

using testing::filled;
using testing::font;
using testing::set;

constexpr Rgb k_sky{25, 25, 240};

TEST(Recording, DrawsFramesAtLeastAsLargeAsTheLevelInWholeMultiples) {
    struct Size {
        std::uint32_t size;
        std::uint32_t factor;
    };
    for (const Size& c : std::vector<Size>{
             {512, 2}, {1024, 1}, {64, 16}, {300, 4}, {1000, 2}, {2048, 1}, {1025, 1}}) {
        EXPECT_EQ(draw_factor(c.size), c.factor) << c.size;
        EXPECT_EQ(draw_side(c.size), c.size * c.factor) << c.size;
        EXPECT_GE(draw_side(c.size), k_level_side) << c.size;
    }
}

TEST(Recording, TakesEverySixthStep) {
    for (std::uint32_t step : {0U, 6U, 12U, 726U}) EXPECT_TRUE(Recording::wants(step)) << step;
    for (std::uint32_t step : {1U, 5U, 7U, 725U}) EXPECT_FALSE(Recording::wants(step)) << step;
}

// A recording of 64 pixels (drawn at 1024) of a run that ends at `last`:
// the frame of each sixth step, the sprite stand-in one pixel further
// right each time, then the last.
test_support::DecodedGif record_run(std::uint32_t last) {
    Recording recording(64, font());
    const std::uint32_t side = draw_side(64);
    const auto drawn = [side](std::uint32_t step) {
        RgbaImage image = filled(side, side, k_sky);
        for (std::uint32_t y = 0; y < 16; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) set(image, step / 6 * 16 + x, y, {0, 0, 0});
        }
        return image;
    };
    for (std::uint32_t step = 0; step <= last; ++step) {
        if (Recording::wants(step)) {
            EXPECT_TRUE(recording.add(step, drawn(step)));
        }
    }
    std::optional<RgbaImage> final_frame;
    if (!recording.holds(last)) final_frame = drawn(last);
    auto bytes = recording.finish(last, final_frame, "Time: 1.000s");
    EXPECT_TRUE(bytes) << bytes.error();
    return test_support::decode_gif(bytes ? bytes.value() : std::string());
}

TEST(Recording, ShowsEachFrameForTheRunsTimeAndHoldsTheLast) {
    struct Run {
        std::uint32_t last;
        std::size_t frames;
        int shown;  // hundredths of a second before the last frame: last / 1.44, rounded
    };
    for (const Run& run :
         std::vector<Run>{{36, 7, 25}, {40, 8, 28}, {6, 2, 4}, {0, 1, 0}, {144, 25, 100}}) {
        const test_support::DecodedGif gif = record_run(run.last);
        ASSERT_EQ(gif.error, "") << run.last;
        EXPECT_EQ(gif.width, 64U);
        ASSERT_EQ(gif.frames.size(), run.frames) << run.last;
        int shown = 0;
        for (std::size_t i = 0; i + 1 < gif.frames.size(); ++i) {
            shown += gif.frames[i].delay;
            // A full frame is 1/24 s: 4 or 5 hundredths.
            if (i + 2 < gif.frames.size() || run.last % 6 == 0) {
                EXPECT_GE(gif.frames[i].delay, 4) << run.last << " frame " << i;
                EXPECT_LE(gif.frames[i].delay, 5) << run.last << " frame " << i;
            }
        }
        EXPECT_EQ(shown, run.shown) << run.last;
        EXPECT_EQ(gif.frames.back().delay, k_last_frame_delay);
    }
}

TEST(Recording, OnlyTheLastFrameHasTheCaptionAndFramesAreShrunk) {
    const test_support::DecodedGif gif = record_run(40);
    ASSERT_EQ(gif.frames.size(), 8U);
    const std::vector<Rgb> caption = caption_colours();
    const auto text_pixels = [&](std::size_t frame) {
        std::size_t count = 0;
        for (std::uint32_t y = 64 - band_height(64); y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                const Rgb colour = gif.at(frame, x, y);
                count += colour != k_band_colour &&
                         std::find(caption.begin(), caption.end(), colour) != caption.end();
            }
        }
        return count;
    };
    EXPECT_EQ(text_pixels(6), 0U);
    EXPECT_GT(text_pixels(7), 0U);
    EXPECT_EQ(gif.at(7, 0, 64 - 1), k_band_colour);
    // The 16-pixel square drawn at 1024 is one pixel at 64, one further
    // right each frame; the sky stays exactly the sky.
    for (std::size_t frame = 0; frame < 7; ++frame) {
        EXPECT_EQ(gif.at(frame, static_cast<std::uint32_t>(frame), 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(gif.at(frame, static_cast<std::uint32_t>(frame) + 1, 0), k_sky);
    }
}

TEST(Recording, RefusesFramesOfTheWrongSizeOrOutOfOrder) {
    Recording recording(64, font());
    const RgbaImage right = filled(draw_side(64), draw_side(64), k_sky);
    ASSERT_TRUE(recording.add(0, right));
    const auto small = recording.add(6, filled(64, 64, k_sky));
    ASSERT_FALSE(small);
    EXPECT_NE(small.error().find("64 x 64"), std::string::npos) << small.error();
    ASSERT_TRUE(recording.add(6, right));
    EXPECT_FALSE(recording.add(6, right));
    EXPECT_FALSE(recording.add(0, right));
    EXPECT_FALSE(recording.finish(12, std::nullopt, "Time: 1.000s")) << "the last frame is missing";
}

}  // namespace
}  // namespace glintvale::record
