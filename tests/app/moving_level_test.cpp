// Moving levels with their steps computed ahead on the GPU, against the same
// levels sampled one step at a time: the real scene and sampler on the
// software driver, through `update` and through `verify`. Both ways stand
// in the same place after every step, through stops, new runs and new
// texts, and verify writes the same lines; --verbose says which way the
// steps were taken, and why a text was not computed ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "app/glintvale.hpp"
#include "app/verify.hpp"
#include "headless_game.hpp"
#include "rules/level/level.hpp"
#include "support/random_shader.hpp"

namespace glintvale::app {
namespace {

using level::LevelName;
using test_support::returning;

GameSetup stepping(bool ahead) {
    GameSetup setup;
    setup.read_static_levels_once = true;
    setup.step_moving_levels_ahead = ahead;
    return setup;
}

// The character climbs a floor that rises and sinks, between two walls: it
// never reaches a goal of Tower.
const std::string k_breathing_floor =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    let floor = 0.05 + 0.01 * sin(uniforms.time);\n"
    "    let walls = step(in.xy.x, 0.1) + step(0.9, in.xy.x);\n"
    "    return vec4<f32>(0.1, 0.1, step(floor + walls, in.xy.y), 1.0);\n}\n";

const std::string k_derivative_floor =
    returning("vec4<f32>(0.1, 0.1, step(0.08 + 0.05 * uniforms.time, y) + 0.0 * dpdx(x), 1.0)");

struct Case {
    const char* name;
    LevelName level;
    std::string text;  // empty: the level's solution
    std::uint32_t steps;
};

// Step for step, in the same two games one text after another, with a stop
// and a second run of each.
TEST(MovingLevels, AreWalkedStepForStepAsTheSamplesWalkThem) {
    test::HeadlessGame ahead(stepping(true));
    test::HeadlessGame sampled(stepping(false));
    ASSERT_TRUE(ahead.state().sampler && sampled.state().sampler);
    const Case cases[] = {
        {"Tower's solution", LevelName::Tower, "", 2500},
        {"Circle's solution", LevelName::Circle, "", 3100},
        {"a breathing floor", LevelName::Tower, k_breathing_floor, 1500},
        {"a derivative, sampled both ways", LevelName::Tower, k_derivative_floor, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ahead.choose(c.level, c.text);
        sampled.choose(c.level, c.text);
        ASSERT_TRUE(std::holds_alternative<automaton::Stopped>(ahead.state().run_state))
            << ahead.state().compile_error;
        for (const std::uint32_t steps : {c.steps / 3, c.steps}) {
            ahead.send(message::Run{});
            sampled.send(message::Run{});
            std::uint32_t step = 1;
            for (; step <= steps; ++step) {
                const bool went_on = ahead.step(step);
                ASSERT_EQ(sampled.step(step), went_on) << "step " << step;
                if (!went_on) break;
                ASSERT_EQ(ahead.where(), sampled.where()) << "step " << step;
                ASSERT_EQ(ahead.state().sample_preview.pixels,
                          sampled.state().sample_preview.pixels)
                    << "step " << step;
            }
            EXPECT_GT(step, 100U) << "a run of a few steps shows little";
            ahead.send(message::Stop{});
            sampled.send(message::Stop{});
        }
    }
    EXPECT_GT(ahead.state().steps_ahead.counts().from_batches, 0U);
    EXPECT_EQ(sampled.state().steps_ahead.counts().batches, 0U);
}

struct VerifyCase {
    const char* name;
    LevelName level;
    std::string text;  // empty: the level's solution
    std::uint32_t max_steps;
    std::string last_line;
    std::string ahead_verbose;    // the start of --verbose's line, stepped ahead
    std::string sampled_verbose;  // and sampled
};

// verify writes the same lines either way; --verbose says how.
TEST(MovingLevels, VerifyWritesTheSameEitherWayAndSaysHow) {
    const VerifyCase cases[] = {
        {"Tower", LevelName::Tower, "", k_default_max_steps, "cleared: 2190 steps, 15.208s",
         "steps: computed ahead on the GPU, 2190 in ",
         "steps: sampled one at a time, 2190 round trips"},
        {"Circle", LevelName::Circle, "", k_default_max_steps, "cleared: 3000 steps, 20.833s",
         "steps: computed ahead on the GPU, 3000 in ",
         "steps: sampled one at a time, 3000 round trips"},
        {"breathing", LevelName::Tower, k_breathing_floor, 2000, "not cleared after 2000 steps",
         "steps: computed ahead on the GPU, 2000 in ",
         "steps: sampled one at a time, 2000 round trips"},
        {"derivative", LevelName::Tower, k_derivative_floor, 300, "not cleared after 300 steps",
         "steps: sampled one at a time, 300 round trips; not computed ahead: the compute stage "
         "cannot take it: built-in cannot be used by compute pipeline stage",
         "steps: sampled one at a time, 300 round trips"},
        {"Ramp, static", LevelName::Ramp, "", k_default_max_steps, "cleared: 726 steps, 5.042s",
         "steps: read from the level, read back whole once",
         "steps: read from the level, read back whole once"},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines[2];
        std::string verbose[2];
        int statuses[2] = {-1, -1};
        for (const bool ahead : {false, true}) {
            for (const bool says : {false, true}) {
                VerifyOptions options;
                options.level = c.level;
                if (c.text.empty()) {
                    options.shader = SolutionShader{};
                } else {
                    options.shader = ShaderText{c.text};
                }
                options.max_steps = c.max_steps;
                options.step_moving_levels_ahead = ahead;
                options.verbose = says;
                std::ostringstream out;
                std::ostringstream err;
                const int status = verify(options, GameSetup{}, out, err);
                EXPECT_EQ(err.str(), "");
                if (says) {
                    // The line that --verbose adds comes first.
                    const std::string text = out.str();
                    ASSERT_TRUE(text.ends_with(lines[ahead])) << text;
                    verbose[ahead] = text.substr(0, text.size() - lines[ahead].size());
                } else {
                    lines[ahead] = out.str();
                    statuses[ahead] = status;
                }
            }
        }
        EXPECT_EQ(lines[true], lines[false]);
        EXPECT_NE(lines[true].find(c.last_line + "\n"), std::string::npos) << lines[true];
        EXPECT_EQ(statuses[true], statuses[false]);
        EXPECT_TRUE(verbose[true].starts_with(c.ahead_verbose)) << verbose[true];
        EXPECT_TRUE(verbose[false].starts_with(c.sampled_verbose)) << verbose[false];
        EXPECT_TRUE(verbose[true].ends_with("\n"));
        EXPECT_EQ(std::count(verbose[true].begin(), verbose[true].end(), '\n'), 1);
    }
}

}  // namespace
}  // namespace glintvale::app
