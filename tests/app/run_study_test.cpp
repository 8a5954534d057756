// Studying a run through `update`, on the real sampler: pausing, stepping and
// the speeds go step for step as an uninterrupted run at 1x does, the trail
// holds where the character stood, and the pixel inspector reads what the
// automaton reads.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

#include "app/glintvale.hpp"
#include "app/run_recorder.hpp"
#include "app/update_fixture.hpp"
#include "rules/automaton/schedule.hpp"

namespace glintvale::app {
namespace {

using automaton::Character;
using automaton::k_step_interval;
using std::chrono::nanoseconds;
using testing::RunRecord;

// Public, for the scripts of the table below.
class Studying : public testing::RunRecorder<testing::Update> {
  public:
    // The base class has to start the game first, since `send` needs it. Each test then begins
    // with a shader that is known to clear the level.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Update::SetUp());
        send(message::LoadSolution{});
        ASSERT_TRUE(stopped()) << game().compile_error;
    }
};

// One plain run at 1x is the reference. Each script then studies a run in its own way, and
// wherever its step counts meet the reference the character must stand on the same pixel.
TEST_F(Studying, PausingSteppingAndSpeedsGoStepForStepAsAnUninterruptedRun) {
    ASSERT_NO_FATAL_FAILURE(run());
    frames_until_cleared();
    // A copy, because `run()` empties `record_` for the next run.
    const RunRecord reference = record_;
    ASSERT_TRUE(reference.cleared.has_value());
    // The record has one entry for each step count seen, so frames that took several steps would
    // leave far fewer.
    ASSERT_GT(reference.after_steps.size(), 700U) << "one step per frame";
    send(message::Stop{});

    // 16x in frames 1/16 of a step apart (rounded up): one step per frame.
    const nanoseconds sixteenth{(k_step_interval.count() + 15) / 16};
    const testing::Play<Studying> cases[] = {
        {"paused, stepped, resumed",
         [](Studying& t) {
             for (int i = 0; i < 100; ++i) t.frame();
             t.send(message::Pause{});
             const std::uint32_t paused_at = t.steps();
             const Character stood = t.game().character;
             // Time moves on by five step intervals here, yet the paused run must take no step.
             for (int i = 0; i < 5; ++i) t.frame();
             EXPECT_EQ(t.steps(), paused_at) << "a step while paused";
             EXPECT_EQ(t.game().character, stood);
             // Besides ignoring ticks, a paused game should not ask for frames at all.
             EXPECT_FALSE(subscription(t.game()).frames) << "frames while paused";
             for (std::uint32_t i = 1; i <= 50; ++i) {
                 t.step_once();
                 EXPECT_EQ(t.steps(), paused_at + i) << "Step is one step";
             }
             t.send(message::Resume{});
             t.frames_until_cleared();
         }},
        {"16x, one step per frame",
         [sixteenth](Studying& t) {
             t.run_until_cleared_at(16, sixteenth);
             // Includes the position `run()` records before the first frame; the frame that clears
             // adds a time instead of a position.
             EXPECT_EQ(t.record_.after_steps.size(), 726U) << "every step seen once";
         }},
        {"16x, sixteen steps per frame", [](Studying& t) { t.run_until_cleared_at(16); }},
        {"1x, then 16x, then 4x, paused on the way",
         [](Studying& t) {
             for (int i = 0; i < 50; ++i) t.frame();
             t.send(message::SetSpeed{16});
             for (int i = 0; i < 10; ++i) t.frame();
             t.send(message::Pause{});
             // The speed changes while paused, so the single step that follows must still be one
             // step and not four.
             t.send(message::SetSpeed{4});
             t.step_once();
             t.send(message::Resume{});
             t.frames_until_cleared();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous script may have left the speed at 16 or 4.
        send(message::SetSpeed{1});
        ASSERT_NO_FATAL_FAILURE(run());
        c.play(*this);
        // Only counts this run reached are compared, so a run with sixteen steps a frame is
        // checked at fewer points, but its cleared time must still be equal.
        ASSERT_NO_FATAL_FAILURE(expect_step_for_step(reference));
        send(message::Stop{});
    }
}

TEST_F(Studying, TheTrailHoldsEveryPixelStoodOnUntilStop) {
    ASSERT_NO_FATAL_FAILURE(run());
    for (int i = 0; i < 300; ++i) frame();
    std::set<std::pair<std::uint32_t, std::uint32_t>> on_trail;
    for (const level::PixelPosition& point : game().trail.points()) {
        // `insert` reports false for a pixel already in the set, so a pixel stood on again must
        // not be listed a second time.
        EXPECT_TRUE(on_trail.insert({point.x, point.y}).second) << "twice on the trail";
    }
    // Standing still or coming back gives several step counts one pixel, hence a lookup for each
    // count and not a comparison of sizes.
    for (const auto& [count, character] : record_.after_steps) {
        EXPECT_TRUE(on_trail.contains({character.x, character.y})) << "after " << count;
    }
    send(message::Stop{});
    EXPECT_TRUE(game().trail.points().empty());
}

// The character's own read: after one step, the nine pixels of the image it
// sampled are what the inspector shows for those pixels at that time.
TEST_F(Studying, TheInspectorReadsWhatTheAutomatonRead) {
    // The second level changes with each step: red moves by 7/144 of its range, about 12 in bytes,
    // so an inspector reading at the wrong time would show another colour.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"the welcome level", std::string(welcome_text())},
        {"a level that moves with time",
         "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
         "    let t = uniforms.time;\n"
         "    return vec4<f32>(fract(t * 7.0), in.xy.x, step(0.45 + 0.1 * sin(t * 9.0), "
         "in.xy.y), 1.0);\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type_text(c.text);
        ASSERT_TRUE(stopped()) << game().compile_error;
        ASSERT_NO_FATAL_FAILURE(run());
        // The position before the step is the one needed: the step sampled around it and may then
        // have moved the character.
        const Character before = step_after_pausing(40);
        ASSERT_TRUE(game().sample_preview.pixels.has_value());
        for (const auto& [pixel, rgba] :
             testing::read_around(before, *game().sample_preview.pixels)) {
            send(message::Inspect{pixel});
            ASSERT_TRUE(game().inspection.has_value());
            EXPECT_EQ(game().inspection->pixel, pixel);
            EXPECT_EQ(game().inspection->rgba, rgba) << "pixel " << pixel.x << ", " << pixel.y;
            EXPECT_EQ(game().inspection->solid, automaton::is_solid(rgba));
        }
        // Inspect without a pixel ends the inspection.
        send(message::Inspect{});
        EXPECT_FALSE(game().inspection.has_value());
        send(message::Stop{});
    }
}

// Under the pointer, a moving level's pixel follows the steps.
TEST_F(Studying, AnInspectedPixelFollowsTheRun) {
    type_text(
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    return vec4<f32>(fract(uniforms.time * 7.0), 0.0, step(0.5, in.xy.y), 1.0);\n}\n");
    ASSERT_TRUE(stopped()) << game().compile_error;
    // Sent once only. The later values must come from the game reading the pixel again as steps
    // are taken.
    send(message::Inspect{level::PixelPosition{600, 700}});
    ASSERT_TRUE(game().inspection.has_value());
    EXPECT_EQ(game().inspection->rgba[0], 0) << "time 0 before a run";
    EXPECT_FALSE(game().inspection->solid);
    ASSERT_NO_FATAL_FAILURE(run());
    frame();
    frame();
    ASSERT_TRUE(game().inspection.has_value());
    // fract(2 / 144 * 7) = 0.0972..., 24.8 in bytes.
    EXPECT_NEAR(game().inspection->rgba[0], 25, 1);
}

}  // namespace
}  // namespace glintvale::app
