// The game with its level drawn and sampled in live helpers, as the window
// runs it, driven through `update`: the real gate, two real helper
// processes on the software driver, and what the drawer reports it drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "live_fixture.hpp"

namespace glintvale::app {
namespace {

using testing::k_floor;

// The floor of k_floor, its red rising with the time: the same ground at
// every step, but a text that reads the time.
constexpr const char* k_floor_with_time =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(fract(uniforms.time), 0.0, step(0.5, in.xy.y), 1.0);\n}\n";

class Live : public testing::Live {
  protected:
    [[nodiscard]] std::uint64_t levels_drawn() const { return live_.drawer->stats().levels_drawn; }
    [[nodiscard]] std::uint64_t picture_id() const { return game().scene.level_picture()->id; }
};

struct PicturesCase {
    const char* what;
    const char* text;
    bool drawn_at_every_step;
};

// A text that draws the same level at every step is drawn once, when it
// comes into force; one that reads the time is drawn again as the run moves.
TEST_F(Live, ALevelThatNeverChangesIsDrawnOnceAndAMovingOneAsTheRunMoves) {
    const std::vector<PicturesCase> cases{
        {"the floor", k_floor, false},
        {"the floor reading the time", k_floor_with_time, true},
    };
    constexpr std::uint32_t k_steps = 12;
    for (const PicturesCase& c : cases) {
        const std::uint64_t before_text = levels_drawn();
        type_text(c.text);
        ASSERT_TRUE(stopped()) << c.what << ": " << game().compile_error;
        EXPECT_GT(levels_drawn(), before_text) << c.what << ": the new text's picture";
        const std::uint64_t before_run = levels_drawn();
        const std::uint64_t shown = picture_id();

        send(message::Run{});
        ASSERT_TRUE(running()) << c.what;
        run_steps(k_steps);
        ASSERT_TRUE(running()) << c.what << ": " << game().run_notice;
        EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, k_steps)
            << c.what << ": every step sampled by the sampling helper";
        if (c.drawn_at_every_step) {
            // At most one picture is on its way at a time, and each step asks
            // for the latest uniforms: every tick here waits for its picture.
            EXPECT_GE(levels_drawn() - before_run, k_steps) << c.what;
            EXPECT_NE(picture_id(), shown) << c.what;
        } else {
            EXPECT_EQ(levels_drawn(), before_run) << c.what;
            EXPECT_EQ(picture_id(), shown) << c.what;
        }
        send(message::Stop{});
    }
}

}  // namespace
}  // namespace glintvale::app
