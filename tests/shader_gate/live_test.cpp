// The live helper against the real helper process on lavapipe: the level
// handed over through shared memory as the sampler draws it, samples read
// back, a helper that misses a deadline killed and replaced (with the shader
// given again and a fresh image), refused shaders and a stopped helper.
// Budgets are wide except the one a test is about.
#include "shader_gate/live.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "quadpipeline/uniforms.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/automaton/stepping_rule.hpp"
#include "rules/level/level.hpp"
#include "sampler/automaton_link.hpp"
#include "shader_gate/helper/serve.hpp"
#include "shader_gate/shaders.hpp"

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;
using Kind = LiveFailure::Kind;

constexpr std::uint32_t k_side = 1024;

LiveHelper make_helper(std::chrono::milliseconds level_budget = 10s,
                       LiveRole role = LiveRole::Samples) {
    return LiveHelper(spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
                      LiveLimits{.start_budget = 20s,
                                 .shader_budget = 20s,
                                 .level_budget = level_budget,
                                 .sample_budget = 10s},
                      role);
}

std::string at_time(float time, float x = 0.5F, float y = 0.5F) {
    return uniform_bytes(quadpipeline::Uniforms{time, 0.03F, x, y});
}

std::array<std::uint8_t, 4> pixel(const std::vector<std::uint8_t>& level, std::uint32_t column,
                                  std::uint32_t row) {
    const std::size_t at = (std::size_t{row} * k_side + column) * 4;
    return {level[at], level[at + 1], level[at + 2], level[at + 3]};
}

// Red from x, green from y, blue from the time: where each pixel was shaded
// and with which uniforms shows in its colour.
const std::string k_gradient =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(in.xy.x, in.xy.y, uniforms.time, 1.0);\n}\n";

// Free at time 0, a billion steps a pixel from time 1 on.
const std::string k_slower_with_time =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    var s = 0.0;\n"
    "    let n = u32(uniforms.time * 1000000000.0);\n"
    "    for (var i = 0u; i < n; i++) { s += sin(f32(i) * in.xy.x); }\n"
    "    return vec4<f32>(fract(s), 0.0, 1.0, 1.0);\n}\n";

TEST(LiveHelper, HandsTheLevelOverRowsTopFirstWithTheUniformsGiven) {
    auto helper = make_helper();
    ASSERT_TRUE(helper.use_shader(k_gradient));
    for (const float time : {0.0F, 0.5F}) {
        auto level = helper.draw_level(k_gradient, at_time(time));
        ASSERT_TRUE(level) << level.error().text;
        ASSERT_EQ(level.value().size(), std::size_t{k_side} * k_side * 4);
        const auto top_left = pixel(level.value(), 0, 0);
        const auto bottom_right = pixel(level.value(), k_side - 1, k_side - 1);
        EXPECT_LE(top_left[0], 1);
        EXPECT_GE(top_left[1], 254) << "the first row is the top";
        EXPECT_GE(bottom_right[0], 254);
        EXPECT_LE(bottom_right[1], 1);
        EXPECT_NEAR(top_left[2], time * 255.0F, 1.0F) << "the time given";
    }
    EXPECT_EQ(helper.stats().helpers_started, 1u);
    EXPECT_EQ(helper.stats().levels_drawn, 2u);
}

TEST(LiveHelper, SamplesAroundTheCharacter) {
    auto helper = make_helper();
    ASSERT_TRUE(helper.use_shader(k_gradient));
    auto sample = helper.sample(k_gradient, at_time(0.0F, 0.25F, 0.75F));
    ASSERT_TRUE(sample) << sample.error().text;
    ASSERT_EQ(sample.value().size(), 3u * 3u * 4u);
    // The centre pixel, shaded at the character's own level pixel.
    const std::size_t centre = (1 * 3 + 1) * 4;
    EXPECT_NEAR(sample.value()[centre], 0.25F * 255.0F, 1.5F);
    EXPECT_NEAR(sample.value()[centre + 1], 0.75F * 255.0F, 1.5F);
}

TEST(LiveHelper, ReplacesAHelperThatMissedItsDeadline) {
    auto helper = make_helper(3s);
    ASSERT_TRUE(helper.use_shader(k_slower_with_time));
    ASSERT_TRUE(helper.draw_level(k_slower_with_time, at_time(0.0F)));

    auto slow = helper.draw_level(k_slower_with_time, at_time(1.0F));
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().kind, Kind::TooSlow) << slow.error().text;
    EXPECT_EQ(slow.error().budget, 3s);

    // A fresh helper, with the shader and an image of its own.
    auto again = helper.draw_level(k_slower_with_time, at_time(0.0F));
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(pixel(again.value(), 10, 10), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(helper.stats().helpers_started, 2u);
}

TEST(LiveHelper, RefusesAShaderThatDoesNotCompileAndKeepsNoneInUse) {
    auto helper = make_helper();
    auto used = helper.use_shader(test_shaders::solid("colour"));
    ASSERT_FALSE(used);
    EXPECT_EQ(used.error().kind, Kind::Refused);
    EXPECT_NE(used.error().text.find("colour"), std::string::npos) << used.error().text;
    const std::string green = test_shaders::solid("0.0, 1.0, 0.0, 1.0");
    ASSERT_TRUE(helper.use_shader(green));
    auto level = helper.draw_level(green, at_time(0.0F));
    ASSERT_TRUE(level) << level.error().text;
    EXPECT_EQ(pixel(level.value(), 500, 500), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    // A request with another body puts that body in use first.
    auto gradient = helper.sample(k_gradient, at_time(0.0F, 0.25F, 0.75F));
    ASSERT_TRUE(gradient) << gradient.error().text;
    EXPECT_NEAR(gradient.value()[(1 * 3 + 1) * 4], 0.25F * 255.0F, 1.5F);
}

// The helper keeps the shader it had when it refuses another, and so does
// this side: that shader is still in use, with nothing given again.
TEST(LiveHelper, ARefusedShaderLeavesTheOneInUseBefore) {
    auto helper = make_helper();
    const std::string green = test_shaders::solid("0.0, 1.0, 0.0, 1.0");
    ASSERT_TRUE(helper.use_shader(green));
    auto refused = helper.use_shader(test_shaders::solid("colour"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::Refused);
    EXPECT_TRUE(helper.ready_for(green));
    auto sample = helper.sample_in_use(green, at_time(0.0F));
    ASSERT_TRUE(sample) << sample.error().text;
    EXPECT_EQ(sample.value()[(1 * 3 + 1) * 4 + 1], 255) << "green";
    EXPECT_EQ(helper.stats().helpers_started, 1u);
}

// A shader given up on while the helper draws it ends that request at once,
// long before its deadline, and the next request brings a fresh helper.
TEST(LiveHelper, GivesUpOnAShaderAtOnceWhenAbandoned) {
    LiveHelper helper(spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
                      LiveLimits{.start_budget = 20s,
                                 .shader_budget = 120s,
                                 .level_budget = 120s,
                                 .sample_budget = 10s});
    const std::string green = test_shaders::solid("0.0, 1.0, 0.0, 1.0");
    ASSERT_TRUE(helper.use_shader(green));
    const std::string slow(test_shaders::k_billion_loop);
    auto drawn =
        std::async(std::launch::async, [&] { return helper.draw_level(slow, at_time(0.0F)); });
    // Until the request has started, an abandonment made before it is not
    // its own: it is given up on again until it ends.
    while (drawn.wait_for(20ms) != std::future_status::ready) helper.abandon(slow, true);
    auto level = drawn.get();
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().kind, Kind::Unavailable) << level.error().text;
    // Killed by this side, or never asked: not given up by the helper itself,
    // whose device stops answering after a while.
    const std::string& why = level.error().text;
    EXPECT_TRUE(why.find("signal 9") != std::string::npos ||
                why.find("gave up") != std::string::npos)
        << why;

    auto again = helper.draw_level(green, at_time(0.0F));
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(pixel(again.value(), 500, 500), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(helper.stats().helpers_started, 2u);
}

// A run's steps as the game's automaton takes them from samples asked one
// at a time: each step's uniforms at its own time with the character where
// it stands, then the stepping rule.
std::vector<StepRecord> sampled_steps(LiveHelper& helper, const std::string& body,
                                      const StepRun& run) {
    std::vector<StepRecord> records;
    automaton::Character character{run.x, run.y, run.character_size, {}};
    bool facing_left = run.facing_left;
    for (std::uint32_t n = 0; n < run.count; ++n) {
        const auto uniforms =
            sampler::uniforms_for(automaton::step_time(run.first_step + n), character);
        auto sample = helper.sample(body, uniform_bytes(uniforms));
        if (!sample || sample.value().size() != k_step_sample_bytes) {
            ADD_FAILURE() << "no sample for step " << run.first_step + n;
            return records;
        }
        StepRecord record{character.x, character.y, {}};
        std::copy(sample.value().begin(), sample.value().end(), record.pixels.begin());
        records.push_back(record);
        automaton::SampleImage image{};
        std::copy(sample.value().begin(), sample.value().end(), image.begin());
        const automaton::Move move = automaton::step_rule(automaton::view_of(image), facing_left);
        character.x = static_cast<std::uint32_t>(static_cast<std::int64_t>(character.x) + move.dx);
        character.y = static_cast<std::uint32_t>(static_cast<std::int64_t>(character.y) + move.dy);
        if (move.turn) facing_left = !facing_left;
    }
    return records;
}

// A run's first steps from the level's start.
StepRun from_start(level::LevelName name, std::uint32_t count, bool ahead) {
    const level::Level level = level::get(name);
    return StepRun{.x = level.start.x,
                   .y = level.start.y,
                   .facing_left = false,
                   .character_size = level.character_size,
                   .first_step = 1,
                   .count = count,
                   .ahead = ahead,
                   .work_budget = std::chrono::microseconds{0}};
}

// Tower's floor rises into the character: a derivative keeps it from the
// compute stage.
const std::string k_derivative_floor =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    let floor = 0.08 + 0.05 * uniforms.time + 0.0 * dpdx(in.xy.x);\n"
    "    return vec4<f32>(0.1, 0.1, step(floor, in.xy.y), 1.0);\n}\n";

// However the helper takes them (sampled, computed ahead, read from the
// level read whole), a run's steps are those of samples asked one at a time.
// Only a helper that samples reads a static text's level whole: the one that
// draws the window's levels has no runs to read it for.
TEST(LiveHelper, TakesARunsStepsAsSamplesOneAtATimeWouldGo) {
    const struct {
        const char* name;
        std::string body;
        level::LevelName level;
        bool ahead;
        LiveRole role;
        bool from_level;
        bool computed_ahead;
        bool refused_ahead;
    } cases[] = {
        {"Tower's solution, sampled", level::get(level::LevelName::Tower).solution,
         level::LevelName::Tower, false, LiveRole::Samples, false, false, false},
        {"Tower's solution, ahead", level::get(level::LevelName::Tower).solution,
         level::LevelName::Tower, true, LiveRole::Samples, false, true, false},
        {"Ramp's solution, static", level::get(level::LevelName::Ramp).solution,
         level::LevelName::Ramp, true, LiveRole::Samples, true, false, false},
        {"Ramp's solution, static, on the drawing helper",
         level::get(level::LevelName::Ramp).solution, level::LevelName::Ramp, false,
         LiveRole::Draws, false, false, false},
        {"a derivative, asked ahead", k_derivative_floor, level::LevelName::Tower, true,
         LiveRole::Samples, false, false, true},
    };
    auto sampler = make_helper();
    auto drawer = make_helper(10s, LiveRole::Draws);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveHelper& helper = c.role == LiveRole::Samples ? sampler : drawer;
        ASSERT_TRUE(helper.use_shader(c.body));
        const StepRun run = from_start(c.level, 400, c.ahead);
        auto taken = helper.step_run(c.body, run);
        ASSERT_TRUE(taken) << taken.error().text;
        const std::vector<StepRecord> expected = sampled_steps(helper, c.body, run);
        ASSERT_EQ(taken.value().records.size(), expected.size());
        for (std::size_t n = 0; n < expected.size(); ++n) {
            ASSERT_EQ(taken.value().records[n], expected[n]) << "step " << run.first_step + n;
        }
        EXPECT_NE(expected.front(), expected.back()) << "the character moved";
        EXPECT_EQ(taken.value().from_level, c.from_level);
        EXPECT_EQ(taken.value().computed_ahead > 0, c.computed_ahead)
            << taken.value().computed_ahead;
        EXPECT_EQ(!taken.value().not_ahead.empty(), c.refused_ahead) << taken.value().not_ahead;
    }
    EXPECT_EQ(sampler.stats().helpers_started, 1u);
    EXPECT_EQ(drawer.stats().helpers_started, 1u);
}

// A batch ends once its steps took the work budget; the next one goes on
// from where it ended, step for step as one batch.
TEST(LiveHelper, EndsABatchOnceItsStepsTookTheWorkBudget) {
    auto helper = make_helper();
    const std::string tower = level::get(level::LevelName::Tower).solution;
    StepRun run = from_start(level::LevelName::Tower, 50, false);
    auto whole = helper.step_run(tower, run);
    ASSERT_TRUE(whole) << whole.error().text;
    ASSERT_EQ(whole.value().records.size(), 50u);

    run.work_budget = std::chrono::microseconds{1};  // over after the first step
    std::vector<StepRecord> pieces;
    while (pieces.size() < 50) {
        auto piece = helper.step_run(tower, run);
        ASSERT_TRUE(piece) << piece.error().text;
        ASSERT_EQ(piece.value().records.size(), 1u);
        pieces.push_back(piece.value().records.front());
        // The next piece starts where the rule takes the character.
        const StepRecord& last = pieces.back();
        automaton::SampleImage image{};
        std::copy(last.pixels.begin(), last.pixels.end(), image.begin());
        const automaton::Move move =
            automaton::step_rule(automaton::view_of(image), run.facing_left);
        run.x = static_cast<std::uint32_t>(static_cast<std::int64_t>(last.x) + move.dx);
        run.y = static_cast<std::uint32_t>(static_cast<std::int64_t>(last.y) + move.dy);
        if (move.turn) run.facing_left = !run.facing_left;
        run.first_step += 1;
    }
    EXPECT_EQ(pieces, whole.value().records);
}

// A step slower than a sample's deadline: the helper is killed, the failure
// names the sample's budget, and the next batch has a fresh helper.
TEST(LiveHelper, AStepSlowerThanASampleMissesTheDeadline) {
    auto helper = LiveHelper(
        spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
        LiveLimits{
            .start_budget = 20s, .shader_budget = 20s, .level_budget = 10s, .sample_budget = 2s});
    ASSERT_TRUE(helper.use_shader(k_slower_with_time));
    // Step 144 is at 1 s: a billion iterations a pixel.
    const StepRun slow{500, 500, false, 0.03F, 144, 10, false, std::chrono::microseconds{1000}};
    auto taken = helper.step_run(k_slower_with_time, slow);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, Kind::TooSlow) << taken.error().text;
    EXPECT_EQ(taken.error().budget, 2s);

    // Step 0 is at time 0: free.
    const StepRun free{500, 500, false, 0.03F, 0, 1, false, std::chrono::microseconds{0}};
    auto again = helper.step_run(k_slower_with_time, free);
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again.value().records.size(), 1u);
    EXPECT_EQ(helper.stats().helpers_started, 2u);
}

// A static text's level is read back whole after the helper said it took
// the text; the request after that one waits for the read within a level's
// budget, not a sample's, and its steps come from that level.
TEST(LiveHelper, TheRequestAfterAStaticTextWaitsForItsLevelWithinALevelsBudget) {
    // The same level whatever the time: a whole level read takes far longer
    // than the 3 x 3 the helper samples as it takes the text.
    const std::string slow_static =
        "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    var s = 0.0;\n"
        "    for (var i = 0u; i < 3000u; i++) { s += sin(f32(i) * in.xy.x); }\n"
        "    return vec4<f32>(fract(s), 0.0, step(0.1, in.xy.y), 1.0);\n}\n";
    auto helper = LiveHelper(
        spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
        LiveLimits{
            .start_budget = 20s, .shader_budget = 20s, .level_budget = 60s, .sample_budget = 50ms});
    ASSERT_TRUE(helper.use_shader(slow_static));
    auto taken = helper.step_run(slow_static, from_start(level::LevelName::Ramp, 20, false));
    ASSERT_TRUE(taken) << taken.error().text;
    EXPECT_TRUE(taken.value().from_level);
    EXPECT_EQ(taken.value().records.size(), 20u);
    EXPECT_EQ(helper.stats().helpers_started, 1u);
}

// Requests made for the text in force refuse another text rather than put
// it in use; a helper without a text yet takes theirs.
TEST(LiveHelper, RequestsForTheTextInForceRefuseAnotherText) {
    auto helper = make_helper();
    auto first = helper.sample_in_use(k_gradient, at_time(0.0F, 0.25F, 0.75F));
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_NEAR(first.value()[(1 * 3 + 1) * 4], 0.25F * 255.0F, 1.5F);

    const std::string green = test_shaders::solid("0.0, 1.0, 0.0, 1.0");
    auto other = helper.sample_in_use(green, at_time(0.0F));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().kind, Kind::Unavailable);
    auto steps = helper.step_run(green, from_start(level::LevelName::Ramp, 3, false));
    ASSERT_FALSE(steps);
    EXPECT_EQ(steps.error().kind, Kind::Unavailable);
    // The text in force is still the one drawn.
    auto again = helper.sample_in_use(k_gradient, at_time(0.0F, 0.25F, 0.75F));
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again.value(), first.value());
    EXPECT_EQ(helper.stats().helpers_started, 1u);
}

TEST(LiveHelper, IsUnavailableOnceStoppedOrWithoutAHelper) {
    auto helper = make_helper();
    ASSERT_TRUE(helper.use_shader(test_shaders::solid("1.0")));
    helper.stop();
    auto level = helper.draw_level(test_shaders::solid("1.0"), at_time(0.0F));
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().kind, Kind::Unavailable);

    LiveHelper missing(spawn_launcher("/nonexistent/shader_gate_helper", {}));
    auto used = missing.use_shader(test_shaders::solid("1.0"));
    ASSERT_FALSE(used);
    EXPECT_EQ(used.error().kind, Kind::Unavailable);
    EXPECT_NE(used.error().text.find("No such file"), std::string::npos) << used.error().text;
}

}  // namespace
}  // namespace glintvale::shader_gate
