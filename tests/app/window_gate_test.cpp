// The shader gate and the live helpers in the game's window. When the
// program file is gone (a player's package upgrade or rebuild replaces or
// removes it while the game runs), the helpers are still forked from the
// game as it was started, so shaders are still judged in a helper and a slow
// one is still refused while the window answers: no text runs unchecked in
// the game's process. The helpers that draw for the window run below the
// game. A shader that turns slow during a run, whose cost grows with the
// time, stops the run with a message naming the simulated time, and the
// window goes on answering: Stop, the editor, closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game_window.hpp"
#include "shader_gate/launch.hpp"
#include "support/proc.hpp"

namespace glintvale::app::testing {
namespace {

class ProgramRemoved : public GameWindow {
  protected:
    void before_start() override {
        copy_ = folder() / "glintvale-copy";
        std::filesystem::remove(copy_);
        std::filesystem::copy_file(GLINTVALE_PROGRAM, copy_);
        std::filesystem::permissions(copy_, std::filesystem::perms::owner_all);
    }
    std::filesystem::path program_path() const override { return copy_; }

    std::filesystem::path copy_;
};

TEST_F(ProgramRemoved, ShadersAreStillJudgedByTheGate) {
    // The window is up; no shader has been judged yet, so no helper runs.
    ASSERT_TRUE(std::filesystem::remove(copy_));
    const std::size_t start = mark();
    ASSERT_NO_FATAL_FAILURE(type_code(
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; for "
        "(var i = 0u; i < 1000000000u; i = i + 1u) { s = s + sin(f32(i)); } return "
        "vec4<f32>(s, s, s, 1.0); }"));
    ASSERT_TRUE(wait_for_input_handled()) << "the window stopped answering";
    EXPECT_TRUE(poll_until(
        [&] { return log().find("shader verdict: TooSlow\n", start) != std::string::npos; },
        k_timeout))
        << log().substr(start);
    EXPECT_EQ(log().find("shader verdict: Unavailable", start), std::string::npos)
        << log().substr(start);
    ASSERT_TRUE(wait_for_input_handled()) << "the window stopped answering";
}

// The niceness of process `pid` (field 19 of /proc/<pid>/stat), if it runs.
std::optional<int> niceness(pid_t pid) {
    const auto value = test_support::stat_field(pid, 19);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

using test_support::children_of;

class Helpers : public GameWindow {};

// The helpers that draw and sample the level for the window run below the
// game, so that a slow shader takes from the window only what it leaves
// over; the gate's helper, which judges a text by how long it takes to
// draw, and the zygote run as the game does.
TEST_F(Helpers, ThoseThatDrawForTheWindowRunBelowTheGame) {
    const auto game = niceness(game_pid());
    ASSERT_TRUE(game);
    // Judged once, so that the gate's helper runs too.
    ASSERT_NO_FATAL_FAILURE(type_accepted_code(
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { return "
        "vec4<f32>(in.xy.x, 0.5, 1.0, 1.0); }"));
    const int below = std::min(*game + shader_gate::k_below_game_niceness, 19);
    std::string seen;
    const bool found = poll_until(
        [&] {
            int nicer = 0;
            int same = 0;
            seen.clear();
            for (const pid_t child : children_of(game_pid())) {
                const auto value = niceness(child);
                if (!value) continue;
                seen += std::to_string(child) + ": " + std::to_string(*value) + "\n";
                if (*value == below) ++nicer;
                if (*value == *game) ++same;
            }
            return nicer == 2 && same == 2;
        },
        k_timeout);
    EXPECT_TRUE(found) << "the game runs at " << *game << "; its children:\n" << seen;
    EXPECT_TRUE(close_window());
}

// The run's message, in a surface-coloured box along the level's top edge.
bool shows_run_notice(const Screenshot& shot) {
    return count(shot, Rect{layout::k_level.x, 2, layout::k_level.width, 8}, k_surface) >
           layout::k_level.width * 6;
}

class SlowingShader : public GameWindow {};

TEST_F(SlowingShader, StopsTheRunWithAMessageWhileTheWindowAnswers) {
    ASSERT_NO_FATAL_FAILURE(type_accepted_code(k_slowing));

    // Stop, pressed while the run moves, stops it.
    const std::size_t first = mark();
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    ASSERT_TRUE(wait_for_state("Running", first));
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    ASSERT_TRUE(wait_for_state("Stopped", first));
    ASSERT_TRUE(wait_for_input_handled()) << "no frame after Stop";

    // Left to run, the run stops by itself and says when.
    const std::size_t second = mark();
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    ASSERT_TRUE(wait_for_state("Running", second));
    constexpr std::string_view k_message = "This shader turned too slow at ";
    ASSERT_TRUE(poll_until(
        [&] { return log().find(k_message, second) != std::string::npos; }, k_timeout))
        << log().substr(second);
    const std::string text = log().substr(log().find(k_message, second));
    EXPECT_NE(text.find(" s of the run ("), std::string::npos) << text;
    EXPECT_NE(text.find("), so the run stopped."), std::string::npos) << text;
    EXPECT_TRUE(wait_for_state("Stopped", second));
    bool held = false;
    wait_for_screen(shows_run_notice, held);
    EXPECT_TRUE(held) << "no message over the level";
    ASSERT_TRUE(wait_for_input_handled()) << "no frame after the run stopped";

    // The editor still edits; the window still closes on request.
    ASSERT_NO_FATAL_FAILURE(select_all_code());
    EXPECT_TRUE(close_window());
}

}  // namespace
}  // namespace glintvale::app::testing
