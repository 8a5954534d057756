// The level sampler on the real Vulkan device (lavapipe on a machine without
// a GPU): the adapter it asks for, which level pixel each of the nine pixels
// shows up to the level's edges and what shows beyond them, the pixel
// coordinates the player's shader sees, when the pipeline is (re)built, and
// the errors that come back instead of an image.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "gpu/context.hpp"
#include "quadpipeline/level_check.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "shader/shader.hpp"
#include "support/level_points.hpp"
#include "support/required.hpp"

namespace glintvale::sampler {
namespace {

constexpr std::uint32_t k_side = 3;
constexpr std::size_t k_bytes = 36;

// The player's text compiled as the game compiles it.
shader::VersionedShader player_shader(std::string_view body, std::uint32_t version) {
    auto compiled = quadpipeline::compile_fragment(body);
    return {test_support::required(std::move(compiled), "player shader"), version};
}

// A fragment body returning `colour`, a WGSL vec4<f32> expression.
std::string returning(std::string_view colour) {
    return "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n    return " +
           std::string(colour) + ";\n}\n";
}

// One byte of pixel (column, row) of a sample, channel 0..3.
std::uint8_t byte_at(const SampleBytes& bytes, std::uint32_t column, std::uint32_t row,
                     std::uint32_t channel) {
    return bytes.at((row * k_side + column) * 4 + channel);
}

quadpipeline::Uniforms at_pixel(std::uint32_t x, std::uint32_t y, float time = 0.0F) {
    return uniforms_for(time, automaton::Character{x, y, 0.1F, automaton::AnimationState::Falling});
}

class SamplerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = Sampler::create(k_side, 1024);
        ASSERT_TRUE(created) << created.error();
        sampler.emplace(std::move(created).value());
    }

    // A sample that must succeed, with its length checked.
    SampleBytes sample_ok() {
        auto outcome = sampler->sample();
        if (!outcome) {
            ADD_FAILURE() << to_string(outcome.error());
            return SampleBytes(k_bytes, 0);
        }
        auto bytes = std::move(outcome).value();
        EXPECT_EQ(bytes.size(), k_bytes);
        return bytes;
    }

    std::optional<Sampler> sampler;
};

// The viewport is four levels wide: a quarter of a level per clip unit.
TEST_F(SamplerTest, IsThreeByThreeWithScaleOfLevelPixelsPerViewportWidth) {
    EXPECT_EQ(sampler->side(), 3u);
    EXPECT_EQ(sampler->scale(), 0.25F);
    EXPECT_EQ(sampler->shader_version(), std::nullopt);
}

TEST_F(SamplerTest, RunsOnAnAdapterRequestedForHighPerformance) {
    EXPECT_EQ(gpu::power_preference_of(sampler->adapter()), WGPUPowerPreference_HighPerformance);
}

TEST_F(SamplerTest, SampleBeforeAnyShaderIsMissingPipelineError) {
    sampler->update_uniforms(at_pixel(10, 10));  // ignored without a pipeline
    auto outcome = sampler->sample();
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(std::holds_alternative<MissingPipelineError>(outcome.error()));

    SamplerSource source(*sampler);
    auto result = source.sample();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "MissingPipelineError");
}

// Each pixel reports its level pixel's offset from the character: red is
// the column offset + 1, green the row offset + 1 (y up), both as bytes.
TEST_F(SamplerTest, PixelsShowTheLevelAroundTheCharacterRowsTopFirst) {
    const std::string offsets = returning(
        "vec4<f32>(floor((in.xy - uniforms.character_position) * 1024.0) + 1.0, 255.0, 255.0) / "
        "255.0");
    ASSERT_TRUE(sampler->update_shader(player_shader(offsets, 1)));
    const struct {
        std::uint32_t x, y;
    } positions[] = {{1, 2}, {200, 800}, {512, 512}, {1022, 1022}, {50, 600}};
    for (const auto& p : positions) {
        SCOPED_TRACE("character at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        sampler->update_uniforms(at_pixel(p.x, p.y));
        const SampleBytes bytes = sample_ok();
        for (std::uint32_t row = 0; row < k_side; ++row) {
            for (std::uint32_t column = 0; column < k_side; ++column) {
                EXPECT_EQ(byte_at(bytes, column, row, 0), column) << "column " << column;
                EXPECT_EQ(byte_at(bytes, column, row, 1), 2 - row) << "row " << row;
            }
        }
    }
}

// Solid (blue 0) below the character's point, air from it up: only the
// bottom row is solid, and the character's own pixel is byte 16. On row 0
// the bottom row lies beyond the level, which is solid too.
TEST_F(SamplerTest, GroundJustBelowTheCharacterIsTheBottomRow) {
    const std::string ground = returning(
        "vec4<f32>(0.1, 0.1, select(0.0, 1.0, in.xy.y >= uniforms.character_position.y), 1.0)");
    ASSERT_TRUE(sampler->update_shader(player_shader(ground, 1)));
    for (const std::uint32_t y : {0u, 1u, 300u, 1022u}) {
        SCOPED_TRACE("character row " + std::to_string(y));
        sampler->update_uniforms(at_pixel(700, y));
        const SampleBytes bytes = sample_ok();
        for (std::uint32_t column = 0; column < k_side; ++column) {
            EXPECT_EQ(byte_at(bytes, column, 0, 2), 255);
            EXPECT_EQ(byte_at(bytes, column, 1, 2), 255);
            EXPECT_EQ(byte_at(bytes, column, 2, 2), 0);
        }
        EXPECT_EQ(bytes[16 + 2], 255) << "the character's own pixel is air";
    }
}

std::string describe(const automaton::Rgba& pixel) {
    return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
           std::to_string(pixel[2]) + ", " + std::to_string(pixel[3]) + ")";
}

// The nine pixels of `bytes` against `expected(level x, level y)` around a
// character at (x, y), byte for byte.
template <typename Expected>
void expect_window(const SampleBytes& bytes, std::uint32_t x, std::uint32_t y, Expected expected) {
    for (std::uint32_t row = 0; row < k_side; ++row) {
        for (std::uint32_t column = 0; column < k_side; ++column) {
            const std::int64_t level_x = std::int64_t{x} + column - 1;
            const std::int64_t level_y = std::int64_t{y} + 1 - row;
            const automaton::Rgba want = expected(level_x, level_y);
            const automaton::Rgba got{
                byte_at(bytes, column, row, 0), byte_at(bytes, column, row, 1),
                byte_at(bytes, column, row, 2), byte_at(bytes, column, row, 3)};
            EXPECT_TRUE(got == want) << "level pixel (" << level_x << ", " << level_y
                                     << "): " << describe(got) << " not " << describe(want);
        }
    }
}

// Each of the nine pixels is the shader at the bottom left corner of its
// level pixel, in.xy = (f32(X + i - 1) / 1024, f32(Y + 1 - j) / 1024), to
// the last bit of both coordinates: at the level's four corners, along its
// edges (where x = 0 or y = 0 lies on the level's own border) and at inner
// positions; each pixel beyond the level is solid. The viewport, which
// reaches past the target, is accepted: nothing reaches the device's
// uncaptured-error callback.
TEST_F(SamplerTest, EveryPixelIsTheShaderAtItsLevelPointToTheLastBit) {
    const auto errors_before = gpu::uncaptured_error_count();
    ASSERT_TRUE(sampler->update_shader(player_shader(test_support::k_xy_bits_shader, 1)));
    const struct {
        std::uint32_t x, y;
    } positions[] = {
        {0, 0},     {1023, 0},   {0, 1023},  {1023, 1023}, {0, 512},   {1023, 512},
        {512, 0},   {512, 1023}, {1, 1},     {1022, 1022}, {1, 1022},  {1022, 1},
        {255, 256}, {700, 300},  {300, 301}, {3, 997},     {641, 2},   {1000, 17},
        {128, 384}, {999, 999},  {77, 513},  {512, 511},   {256, 768}, {2, 2},
    };
    for (const auto& p : positions) {
        SCOPED_TRACE("character at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        sampler->update_uniforms(at_pixel(p.x, p.y));
        expect_window(sample_ok(), p.x, p.y, test_support::xy_bits_at);
    }
    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

// Ground that ends a quarter pixel above row 300 (solid below y = 300.25 /
// 1024): row 300's point, y = 300 / 1024, is solid, row 301's is air.
TEST_F(SamplerTest, GroundEndingInsideAPixelIsReadAtThePixelsCorner) {
    const std::string ground =
        returning("vec4<f32>(0.1, 0.1, select(1.0, 0.0, in.xy.y < 300.25 / 1024.0), 1.0)");
    ASSERT_TRUE(sampler->update_shader(player_shader(ground, 1)));
    sampler->update_uniforms(at_pixel(40, 301));
    const SampleBytes bytes = sample_ok();
    for (std::uint32_t column = 0; column < k_side; ++column) {
        EXPECT_EQ(byte_at(bytes, column, 0, 2), 255) << "row 302";
        EXPECT_EQ(byte_at(bytes, column, 1, 2), 255) << "row 301";
        EXPECT_EQ(byte_at(bytes, column, 2, 2), 0) << "row 300";
    }
}

// A sample at an edge right after one inside the level, where all nine
// pixels were air: the pixels beyond the level are solid again, not what
// the sample before left there.
TEST_F(SamplerTest, ASampleAtAnEdgeKeepsNothingOfTheSampleBefore) {
    const std::string air = returning("vec4<f32>(0.2, 0.4, 1.0, 1.0)");
    ASSERT_TRUE(sampler->update_shader(player_shader(air, 1)));
    const auto air_or_beyond = [](std::int64_t x, std::int64_t y) {
        if (x < 0 || y < 0 || x >= 1024 || y >= 1024) return automaton::Rgba{0, 0, 0, 255};
        return automaton::Rgba{51, 102, 255, 255};
    };
    const struct {
        std::uint32_t x, y;
    } edges[] = {{0, 0}, {1023, 1023}, {0, 600}, {1023, 40}, {300, 0}, {800, 1023}};
    for (const auto& edge : edges) {
        SCOPED_TRACE("character at (" + std::to_string(edge.x) + ", " + std::to_string(edge.y) +
                     ")");
        sampler->update_uniforms(at_pixel(512, 512));
        expect_window(sample_ok(), 512, 512, air_or_beyond);
        sampler->update_uniforms(at_pixel(edge.x, edge.y));
        expect_window(sample_ok(), edge.x, edge.y, air_or_beyond);
    }
}

TEST_F(SamplerTest, ClipPositionIsTheTargetsPixelCentre) {
    const std::string clip = returning("vec4<f32>(in.clip_position.xy - 0.5, 0.0, 255.0) / 255.0");
    ASSERT_TRUE(sampler->update_shader(player_shader(clip, 1)));
    sampler->update_uniforms(at_pixel(400, 400));
    const SampleBytes bytes = sample_ok();
    for (std::uint32_t row = 0; row < k_side; ++row) {
        for (std::uint32_t column = 0; column < k_side; ++column) {
            EXPECT_EQ(byte_at(bytes, column, row, 0), column);
            EXPECT_EQ(byte_at(bytes, column, row, 1), row);
        }
    }
}

TEST_F(SamplerTest, TheLevelTimeReachesTheShader) {
    const std::string clock = returning("vec4<f32>(uniforms.time / 10.0, 0.0, 0.0, 1.0)");
    ASSERT_TRUE(sampler->update_shader(player_shader(clock, 1)));
    sampler->update_uniforms(at_pixel(400, 400, 2.0F));
    EXPECT_EQ(sample_ok()[16], 51);  // 0.2 x 255
}

// A pipeline is rebuilt only for a new version: the same version with another
// text keeps drawing the text the pipeline was built from.
TEST_F(SamplerTest, OnlyANewVersionRebuildsThePipeline) {
    const std::string solid = returning("vec4<f32>(0.0, 0.0, 0.0, 1.0)");
    const std::string air = returning("vec4<f32>(0.0, 0.0, 1.0, 1.0)");
    sampler->update_uniforms(at_pixel(300, 300));

    ASSERT_TRUE(sampler->update_shader(player_shader(solid, 1)));
    sampler->update_uniforms(at_pixel(300, 300));
    EXPECT_EQ(sample_ok()[16 + 2], 0);

    ASSERT_TRUE(sampler->update_shader(player_shader(air, 1)));
    EXPECT_EQ(sample_ok()[16 + 2], 0) << "same version: the handed shader is discarded";
    EXPECT_EQ(sampler->shader_version(), 1u);

    ASSERT_TRUE(sampler->update_shader(player_shader(air, 2)));
    EXPECT_EQ(sample_ok()[16 + 2], 255);
    EXPECT_EQ(sampler->shader_version(), 2u);
}

// Text that validates but has no fs_main cannot form a pipeline: the error
// comes back as text, the last good pipeline keeps sampling, and nothing
// reaches the device's uncaptured-error callback.
TEST_F(SamplerTest, AShaderThatCannotFormAPipelineKeepsTheLastGoodOne) {
    auto no_entry_point = shader::validate_shader(
        shader::join_with_header("fn helper() -> f32 {\n    return 1.0;\n}\n"));
    ASSERT_TRUE(no_entry_point) << no_entry_point.error().text;
    const auto errors_before = gpu::uncaptured_error_count();

    EXPECT_FALSE(sampler->update_shader({no_entry_point.value(), 1}));
    EXPECT_FALSE(sampler->sample()) << "a first shader that fails leaves no pipeline";

    const std::string air = returning("vec4<f32>(0.0, 0.0, 1.0, 1.0)");
    ASSERT_TRUE(sampler->update_shader(player_shader(air, 2)));
    EXPECT_FALSE(sampler->update_shader({no_entry_point.value(), 3}));
    EXPECT_EQ(sampler->shader_version(), 2u);
    sampler->update_uniforms(at_pixel(300, 300));
    EXPECT_EQ(sample_ok()[16 + 2], 255);

    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

// A read-back that fails, here one given no time to wait for a slow shader,
// leaves the read-back buffer usable: every later sample reads the level, and
// nothing reaches the device's uncaptured-error callback.
TEST_F(SamplerTest, SamplesAfterATimedOutReadBackSucceed) {
    // Tens of millions of dependent steps per pixel: far more than the GPU can
    // finish between the submission and a wait of no time at all.
    const std::string slow =
        "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    var x = uniforms.time;\n"
        "    for (var i = 0u; i < 20000000u; i++) {\n"
        "        x = fract(x * 1.0001 + 0.1);\n"
        "    }\n"
        "    return vec4<f32>(x, 0.0, 0.0, 1.0);\n}\n";
    const std::string air = returning("vec4<f32>(0.0, 0.0, 1.0, 1.0)");
    const auto errors_before = gpu::uncaptured_error_count();

    ASSERT_TRUE(sampler->update_shader(player_shader(slow, 1)));
    sampler->update_uniforms(at_pixel(300, 300));
    const auto timed_out = sampler->sample(std::chrono::nanoseconds{0});
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(to_string(timed_out.error()), "SurfaceError(Timeout)");

    ASSERT_TRUE(sampler->update_shader(player_shader(air, 2)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sample_ok()[16 + 2], 255) << "sample " << i;

    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

TEST(SamplerErrorText, IsTheVariantNameWithTheSurfaceKindInParentheses) {
    using quadpipeline::SurfaceErrorKind;
    const struct {
        SamplerError error;
        std::string_view text;
    } cases[] = {
        {MissingPipelineError{}, "MissingPipelineError"},
        {SurfaceError{SurfaceErrorKind::Timeout}, "SurfaceError(Timeout)"},
        {SurfaceError{SurfaceErrorKind::Outdated}, "SurfaceError(Outdated)"},
        {SurfaceError{SurfaceErrorKind::Lost}, "SurfaceError(Lost)"},
        {SurfaceError{SurfaceErrorKind::OutOfMemory}, "SurfaceError(OutOfMemory)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_string(c.error), c.text);
        auto result = to_sample_result(c.error);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.text);
    }
}

}  // namespace
}  // namespace glintvale::sampler
