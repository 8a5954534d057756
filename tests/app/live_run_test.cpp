// Runs whose steps the sampling helper takes, as the window runs them,
// driven through `update`: the real gate and helper processes on the
// software driver. The steps land as messages, a batch at a time, and go
// step for step as a run sampled in this process goes; above 1x a moving
// level's steps are computed ahead and still go step for step as at 1x; a
// batch that no longer fits the run is dropped; a shader that turns slow
// stops the run with the simulated time while messages are still handled;
// the inspector reads the pixel under the pointer off the GUI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/glintvale.hpp"
#include "headless_game.hpp"
#include "live_fixture.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_name.hpp"
#include "run_recorder.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::app {
namespace {

using namespace std::chrono_literals;
using automaton::Character;
using automaton::k_step_interval;
using level::LevelName;
using std::chrono::nanoseconds;
using testing::RunRecord;

// Public, for the scripts of the tables below.
class LiveRun : public testing::RunRecorder<testing::Live> {
  public:
    // Handles `message` at once; what it queues waits for settle().
    void dispatch(Message message) { runtime_->dispatch(std::move(message)); }

    void choose(LevelName name) {
        send(message::LevelSelected{name});
        send(message::LoadSolution{});
        ASSERT_TRUE(stopped()) << game().compile_error;
    }

    void land_batches() {
        do {
            runtime_->process_pending();
        } while (game().run_batches.in_flight && runtime_->wait_and_process());
        runtime_->process_pending();
    }

    const RunBatches::Counts& counts() const { return game().run_batches.counts; }

  protected:
    // Every batch the frame asks for landed. The level pictures the steps
    // ask for are drawn meanwhile, one at a time, as in the window.
    void tick(ui::Instant at) override {
        runtime_->dispatch(message::Tick{at});
        land_batches();
    }
};

struct SolutionCase {
    LevelName level;
    std::uint32_t steps;  // to clear it, counted by a simulation of its own
    bool is_static;
};

// Each level's solution, one step per frame, against the same run sampled
// in this process: the same place, goals and sample after every step, and
// the same cleared time. A static level's steps are read from the level the
// helper read back whole once.
TEST_F(LiveRun, TheSolutionsGoStepForStepAsSampledHereAndClearInTheirSteps) {
    test::HeadlessGame here(GameSetup{});
    ASSERT_TRUE(here.state().sampler.has_value());
    const SolutionCase cases[] = {
        {LevelName::Ramp, 726, true},     {LevelName::Cliff, 985, true},
        {LevelName::Tower, 2190, false},  {LevelName::ZigZag, 965, true},
        {LevelName::Circle, 3000, false},
    };
    for (const SolutionCase& c : cases) {
        SCOPED_TRACE(std::string(level::display_text(c.level)));
        ASSERT_NO_FATAL_FAILURE(choose(c.level));
        here.choose(c.level, "");
        const RunBatches::Counts before = counts();
        ASSERT_NO_FATAL_FAILURE(run());
        here.send(message::Run{});
        std::uint32_t step = 1;
        for (; step <= c.steps + 10 && running_state() != nullptr; ++step) {
            frame();
            ASSERT_TRUE(here.step(step));
            ASSERT_EQ(test::where(game()), here.where()) << "step " << step;
            ASSERT_EQ(game().sample_preview.pixels, here.state().sample_preview.pixels)
                << "step " << step;
        }
        ASSERT_TRUE(record_.cleared.has_value()) << game().run_notice;
        EXPECT_EQ(*record_.cleared, automaton::run_duration(c.steps));
        EXPECT_EQ(counts().steps - before.steps, c.steps) << "every step landed as a message";
        EXPECT_EQ(counts().batches - before.batches, c.steps) << "a batch per frame";
        EXPECT_EQ(counts().from_level - before.from_level, c.is_static ? c.steps : 0);
        EXPECT_EQ(counts().computed_ahead, before.computed_ahead) << "1x reads every step";
        send(message::Stop{});
        here.send(message::Stop{});
    }
}

// Tower's level moves with the time: faster than 1x its steps are computed
// ahead in the helper, and the run stands where the run at 1x stands after
// every step it shows, and clears in the same simulated time.
TEST_F(LiveRun, FasterThan1xAMovingLevelGoesStepForStepAsAt1x) {
    ASSERT_NO_FATAL_FAILURE(choose(LevelName::Tower));
    ASSERT_NO_FATAL_FAILURE(run());
    frames_until_cleared();
    const RunRecord reference = record_;
    ASSERT_TRUE(reference.cleared.has_value());
    ASSERT_EQ(*reference.cleared, automaton::run_duration(2190));
    EXPECT_EQ(counts().computed_ahead, 0U) << "1x reads every step";
    send(message::Stop{});

    const nanoseconds sixty_fourth{(k_step_interval.count() + 63) / 64};
    const testing::Play<LiveRun> cases[] = {
        {"16x, sixteen steps a frame", [](LiveRun& t) { t.run_until_cleared_at(16); }},
        {"64x, sixty-four steps a frame", [](LiveRun& t) { t.run_until_cleared_at(64); }},
        {"64x, one step a frame",
         [sixty_fourth](LiveRun& t) {
             t.run_until_cleared_at(64, sixty_fourth);
             EXPECT_EQ(t.record_.after_steps.size(), 2190U) << "every step seen once";
         }},
        {"1x, then 64x, then 4x, paused and stepped on the way",
         [](LiveRun& t) {
             t.run();
             for (int i = 0; i < 300; ++i) t.frame();
             t.send(message::SetSpeed{64});
             for (int i = 0; i < 10; ++i) t.frame();
             t.send(message::Pause{});
             t.send(message::SetSpeed{4});
             for (int i = 0; i < 20; ++i) t.step_once();
             t.send(message::Resume{});
             t.frames_until_cleared();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(message::SetSpeed{1});
        const std::uint64_t before = counts().computed_ahead;
        c.play(*this);
        ASSERT_NO_FATAL_FAILURE(expect_step_for_step(reference));
        EXPECT_GT(counts().computed_ahead, before) << "computed ahead";
        send(message::Stop{});
    }
}

// A floor that sways with the time: every step is read in the helper.
constexpr const char* k_swaying_floor =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    let floor = 0.4 + 0.01 * sin(uniforms.time * 3.0);\n"
    "    return vec4<f32>(0.2, 0.2, step(floor, in.xy.y), 1.0);\n}\n";

// A batch still on its way when the run changes: Stop, Pause, Run again, a
// new text or another level drops its steps, however late they land. (The
// changes are handled at once; the batch lands when the queue is handled.)
TEST_F(LiveRun, ABatchOnItsWayIsDroppedWhenTheRunChanges) {
    enum class Stands { WhereItWas, AtTheStart };
    const struct {
        const char* name;
        std::function<void(LiveRun&)> change;
        bool running_after;
        Stands stands;
    } cases[] = {
        {"Stop", [](LiveRun& t) { t.dispatch(message::Stop{}); }, false, Stands::AtTheStart},
        {"Pause", [](LiveRun& t) { t.dispatch(message::Pause{}); }, true, Stands::WhereItWas},
        {"Stop and Run",
         [](LiveRun& t) {
             t.dispatch(message::Stop{});
             t.dispatch(message::Run{});
         },
         true, Stands::AtTheStart},
        {"a new text, compiled",
         [](LiveRun& t) {
             t.dispatch(message::CodeEditorAction{ui::SelectAll{}});
             t.dispatch(
                 message::CodeEditorAction{ui::PasteText{std::string(k_swaying_floor) + "\n"}});
             t.dispatch(message::Compile{});
         },
         false, Stands::WhereItWas},
        {"another level", [](LiveRun& t) { t.dispatch(message::LevelSelected{LevelName::Cliff}); },
         false, Stands::AtTheStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(message::LevelSelected{LevelName::Ramp});
        type_text(k_swaying_floor);
        ASSERT_TRUE(stopped()) << game().compile_error;
        ASSERT_NO_FATAL_FAILURE(run());
        for (int i = 0; i < 30; ++i) frame();
        const Character before = game().character;
        const std::uint32_t steps_before = steps();
        const std::uint64_t landed = counts().batches;

        frame_ += 5 * k_step_interval;
        runtime_->dispatch(message::Tick{frame_});
        ASSERT_TRUE(game().run_batches.in_flight) << "the frame's steps were asked for";
        c.change(*this);
        settle();

        EXPECT_EQ(counts().batches, landed) << "the batch was dropped";
        EXPECT_FALSE(game().run_batches.in_flight);
        EXPECT_EQ(running(), c.running_after) << game().run_notice;
        if (c.stands == Stands::WhereItWas) {
            EXPECT_EQ(game().character, before);
            if (running()) {
                EXPECT_EQ(steps(), steps_before);
            }
        } else {
            EXPECT_EQ(game().character, automaton::character_at_start(game().level));
            EXPECT_EQ(steps(), 0U);
        }
        send(message::Stop{});
    }
}

// Free until half a second of the run, then four billion iterations a
// pixel: the gate, which judges at time 0, accepts it.
constexpr const char* k_slow_from_half_a_second =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    var s = 0.0;\n"
    "    let n = u32(step(0.5, uniforms.time) * 4000000000.0);\n"
    "    for (var i = 0u; i < n; i++) { s += sin(f32(i) * in.xy.x); }\n"
    "    return vec4<f32>(fract(s), 0.2, step(0.4, in.xy.y), 1.0);\n}\n";

class SlowRun : public LiveRun {
  protected:
    static constexpr std::chrono::milliseconds k_sample_budget{2000};
    void SetUp() override {
        shader_gate::LiveLimits limits = wide_limits();
        limits.sample_budget = k_sample_budget;
        ASSERT_NO_FATAL_FAILURE(start_live(limits));
    }
};

// The step at half a second never comes back in time: the helper is killed
// and the run stops, saying when, while the messages meanwhile are handled
// as they come.
TEST_F(SlowRun, AShaderThatTurnsSlowStopsTheRunNamingTheSimulatedTime) {
    type_text(k_slow_from_half_a_second);
    ASSERT_TRUE(stopped()) << game().compile_error;
    ASSERT_NO_FATAL_FAILURE(run());
    constexpr std::uint32_t k_slow_step = 73;  // the first at 0.5 s or later
    ASSERT_GE(automaton::step_time(k_slow_step), 0.5F);
    ASSERT_LT(automaton::step_time(k_slow_step - 1), 0.5F);
    for (std::uint32_t i = 1; i < k_slow_step; ++i) frame();
    ASSERT_EQ(steps(), k_slow_step - 1) << game().run_notice;

    frame_ += k_step_interval;
    runtime_->dispatch(message::Tick{frame_});
    ASSERT_TRUE(game().run_batches.in_flight);
    // While the step is out, frames and the player's messages are handled
    // as they come: none of them waits for it.
    const ui::Instant clock = game().controls.clock;
    for (int i = 0; i < 3; ++i) {
        frame_ += k_step_interval;
        runtime_->dispatch(message::Tick{frame_});
    }
    EXPECT_TRUE(running()) << "a frame waited for the slow step: " << game().run_notice;
    EXPECT_GT(game().controls.clock, clock) << "the frames were handled";
    runtime_->dispatch(message::SetSpeed{4});
    runtime_->dispatch(message::Inspect{level::PixelPosition{500, 600}});
    EXPECT_TRUE(running()) << game().run_notice;
    EXPECT_EQ(game().controls.speed, 4U);
    EXPECT_EQ(steps(), k_slow_step - 1);

    settle();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().run_notice,
              shader_gate::turned_slow_text("reading the level around the character",
                                            k_sample_budget, automaton::step_time(k_slow_step)));
    EXPECT_NE(game().run_notice.find("at 0.51 s"), std::string::npos) << game().run_notice;
    EXPECT_EQ(live_.sampler->stats().helpers_started, 2U) << "a fresh helper with the text";
}

// The pixel under the pointer is read in the helper off the GUI thread:
// after one step, the nine pixels the character read are what the
// inspector shows for them; a read that lands after the pointer moved on,
// or left the level, shows nothing of it.
TEST_F(LiveRun, TheInspectorReadsWhatTheAutomatonReadOffTheGuiThread) {
    send(message::LevelSelected{LevelName::Ramp});
    type_text(k_swaying_floor);
    ASSERT_TRUE(stopped()) << game().compile_error;
    ASSERT_NO_FATAL_FAILURE(run());
    const Character before = step_after_pausing(40);
    ASSERT_EQ(steps(), 41U);
    ASSERT_TRUE(game().sample_preview.pixels.has_value());
    const std::vector<testing::ReadPixel> around =
        testing::read_around(before, *game().sample_preview.pixels);
    for (const auto& [pixel, rgba] : around) {
        send(message::Inspect{pixel});
        ASSERT_TRUE(game().inspection.has_value());
        EXPECT_EQ(game().inspection->pixel, pixel);
        EXPECT_EQ(game().inspection->rgba, rgba) << "pixel " << pixel.x << ", " << pixel.y;
    }

    // The pointer moves on before the read lands: the pixel it rests on is
    // shown.
    const level::PixelPosition above{before.x, before.y + 1};
    const level::PixelPosition below{before.x, before.y - 1};
    runtime_->dispatch(message::Inspect{above});
    runtime_->dispatch(message::Inspect{below});
    settle();
    ASSERT_TRUE(game().inspection.has_value());
    EXPECT_EQ(game().inspection->pixel, below);
    EXPECT_EQ(game().inspection->rgba, around[7].rgba) << "the middle of the bottom row";
    // It leaves the level before the read lands: nothing is shown.
    runtime_->dispatch(message::Inspect{above});
    runtime_->dispatch(message::Inspect{});
    settle();
    EXPECT_FALSE(game().inspection.has_value());
}

}  // namespace
}  // namespace glintvale::app
