// The live helper against the real helper process on lavapipe: the level
// handed over through shared memory as the sampler draws it, samples read
// back, a helper that misses a deadline killed and replaced (with the shader
// given again and a fresh image), refused shaders and a stopped helper.
// Budgets are wide except the one a test is about.
#include "shader_gate/live.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "quadpipeline/uniforms.hpp"
#include "shader_gate/helper/serve.hpp"
#include "shader_gate/shaders.hpp"

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;
using Kind = LiveFailure::Kind;

constexpr std::uint32_t k_side = 1024;

LiveHelper make_helper(std::chrono::milliseconds level_budget = 10s) {
    return LiveHelper(spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
                      LiveLimits{.start_budget = 20s,
                                 .shader_budget = 20s,
                                 .level_budget = level_budget,
                                 .sample_budget = 10s});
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
    auto sample = helper.sample_now(green, at_time(0.0F));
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
    auto drawn = std::async(std::launch::async,
                            [&] { return helper.draw_level(slow, at_time(0.0F)); });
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
