// The game with its level drawn and sampled in live helpers, as the window
// runs it, driven through `update`: the real gate, two real helper
// processes on the software driver, and what the drawer reports it drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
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
        // Stop puts the character back: a picture of the start is on its
        // way for a text that reads the time, and the window awaits it.
        runtime_->dispatch(message::Stop{});
        runtime_->process_pending();
        EXPECT_EQ(subscription(game()).awaiting, c.drawn_at_every_step) << c.what;
        settle();
        EXPECT_FALSE(subscription(game()).awaiting) << c.what;
    }
}

// The gate's draw deadline short enough that a text too slow to draw is
// refused within seconds.
class LiveJudged : public Live {
  protected:
    void SetUp() override {
        using namespace std::chrono_literals;
        ASSERT_NO_FATAL_FAILURE(start_live(wide_limits(), {}, 3s));
    }
};

constexpr std::array<std::uint8_t, 4> k_in_force{51, 102, 153, 255};
constexpr const char* k_in_force_text =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(0.2, 0.4, 0.6, 1.0);\n}\n";
constexpr const char* k_too_slow =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    var s = 0.0;\n"
    "    for (var i = 0u; i < 1000000000u; i = i + 1u) { s = s + sin(f32(i) + in.xy.x); }\n"
    "    return vec4<f32>(s, s, s, 1.0);\n}\n";

struct RefusedCase {
    const char* what;
    const char* text;
    const char* says;  // a part of the message shown in the level's place
};

// The helpers take a new text while the gate judges it. What they drew
// shows only once the gate accepts the text; a text it refuses never shows,
// and leaves both helpers with the text in force, drawn and sampled as
// before, whether they refused it themselves or were drawing it.
TEST_F(LiveJudged, ATextShowsOnlyOnceAcceptedAndARefusedOneLeavesTheHelpersOnTheLevelInForce) {
    type_text(k_in_force_text);
    ASSERT_TRUE(stopped()) << game().compile_error;
    ASSERT_EQ(game().compiled_text, k_in_force_text);
    const auto& accepted = *game().scene.level_picture()->pixels;
    EXPECT_TRUE(std::equal(k_in_force.begin(), k_in_force.end(), accepted.begin()))
        << "the accepted text's picture, shown with its verdict";
    const std::uint64_t shown = picture_id();

    const std::vector<RefusedCase> cases{
        {"a text that does not compile", testing::k_broken, "expected"},
        {"a text too slow to draw", k_too_slow, "too long"},
    };
    for (const RefusedCase& c : cases) {
        type_text(c.text);
        ASSERT_TRUE(failed()) << c.what;
        EXPECT_NE(game().compile_error.find(c.says), std::string::npos)
            << c.what << ": " << game().compile_error;
        EXPECT_EQ(picture_id(), shown) << c.what << ": nothing of the refused text shows";
        EXPECT_EQ(game().compiled_text, k_in_force_text) << c.what;
        EXPECT_TRUE(live_.sampler->ready_for(k_in_force_text)) << c.what;
        EXPECT_TRUE(live_.drawer->ready_for(k_in_force_text)) << c.what;
        send(message::Inspect{level::PixelPosition{200, 100}});
        ASSERT_TRUE(game().inspection) << c.what << ": the sampling helper answers";
        EXPECT_EQ(game().inspection->rgba, k_in_force) << c.what;
    }

    // The level in force runs as soon as the editor holds it again.
    type_text(k_in_force_text);
    ASSERT_TRUE(stopped()) << game().compile_error;
    send(message::Run{});
    run_steps(3);
    ASSERT_TRUE(running()) << game().run_notice;
    EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, 3U);
}

}  // namespace
}  // namespace glintvale::app
