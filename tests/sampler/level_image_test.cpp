// The level read back whole against the sampler on the real Vulkan device
// (lavapipe on a machine without a GPU): for static shaders every pixel of
// the image is, byte for byte, what a sample shows of that pixel, and a run
// from the image takes the steps a run from the samples takes. Which
// solutions are static, and that the image follows the sampler's shader.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quadpipeline/level_check.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_name.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "shader/shader.hpp"
#include "support/level_points.hpp"
#include "support/random_shader.hpp"

namespace glintvale::sampler {
namespace {

constexpr std::uint32_t k_level = 1024;

using test_support::RandomShader;
using test_support::returning;

using test_support::k_xy_bits_shader;
using test_support::xy_bits_at;

quadpipeline::Uniforms at_pixel(std::uint32_t x, std::uint32_t y) {
    // A time and a size of their own: a static shader sees neither.
    return uniforms_for(37.25F,
                        automaton::Character{x, y, 0.3F, automaton::AnimationState::Falling});
}

// Character positions whose 3 x 3 windows tile the level: every pixel in
// exactly one window, the last column and row of windows reaching past it.
std::vector<std::uint32_t> every_tile() {
    std::vector<std::uint32_t> centres;
    for (std::uint32_t c = 1; c <= k_level; c += 3) centres.push_back(c);
    return centres;
}

class LevelImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = Sampler::create(3, k_level);
        ASSERT_TRUE(created) << created.error();
        sampler.emplace(std::move(created).value());
    }

    // Builds the sampler's pipeline from `body`; false when it did not compile.
    bool use(const std::string& body) {
        auto compiled = quadpipeline::compile_fragment(body);
        if (!compiled) {
            ADD_FAILURE() << compiled.error().text << "\n" << body;
            return false;
        }
        const auto taken = sampler->update_shader({std::move(compiled).value(), ++version});
        EXPECT_TRUE(taken) << taken.error();
        return static_cast<bool>(taken);
    }

    std::optional<automaton::LevelImage> image() {
        auto read = read_level_image(*sampler);
        if (!read) {
            ADD_FAILURE() << read.error().message;
            return std::nullopt;
        }
        EXPECT_EQ(read.value().side(), k_level);
        return std::move(read).value();
    }

    // Samples with the character at each (x, y) and counts the windows that
    // differ from the image's; the first few go to the failure message.
    void expect_windows_match(const automaton::LevelImage& image,
                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& at) {
        std::size_t differing = 0;
        std::ostringstream first;
        for (const auto& [x, y] : at) {
            sampler->update_uniforms(at_pixel(x, y));
            const SampleOutcome sampled = sampler->sample();
            ASSERT_TRUE(sampled) << to_string(sampled.error());
            const automaton::SampleImage want = image.window(x, y);
            if (!std::equal(want.begin(), want.end(), sampled.value().begin(),
                            sampled.value().end())) {
                if (++differing <= 5) first << " (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(differing, 0u) << "of " << at.size() << " windows differ, first at"
                                 << first.str();
    }

    // Counts the pixels of `image` that differ from `formula` of their
    // place; the first few go to the failure message.
    static void expect_every_pixel(
        const automaton::LevelImage& image,
        const std::function<std::array<std::uint8_t, 4>(std::int64_t, std::int64_t)>& formula) {
        std::size_t differing = 0;
        std::ostringstream first;
        for (std::int64_t y = 0; y < k_level; ++y) {
            for (std::int64_t x = 0; x < k_level; ++x) {
                if (image.pixel(x, y) != formula(x, y) && ++differing <= 5) {
                    first << " (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(differing, 0u) << "pixels differ from the formula, first at" << first.str();
    }

    std::optional<Sampler> sampler;
    std::uint32_t version = 0;
};

std::vector<std::pair<std::uint32_t, std::uint32_t>> whole_level() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> at;
    for (const std::uint32_t y : every_tile()) {
        for (const std::uint32_t x : every_tile()) at.emplace_back(x, y);
    }
    return at;
}

// Every window along the four edges and corners (the character on the
// level's first and last pixels as well, so that windows reach past it),
// and every seventh window of a grid over the rest.
std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_and_grid() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> at;
    for (const std::uint32_t c : every_tile()) {
        for (const std::uint32_t edge : {0U, 1U, k_level - 2, k_level - 1}) {
            at.emplace_back(c, edge);
            at.emplace_back(edge, c);
        }
    }
    const auto tiles = every_tile();
    for (std::size_t j = 3; j < tiles.size(); j += 7) {
        for (std::size_t i = (j * 3) % 7; i < tiles.size(); i += 7)
            at.emplace_back(tiles[i], tiles[j]);
    }
    return at;
}

// Every pixel of the image is the shader at its level point, f32(x) / 1024
// and f32(y) / 1024 to the last bit of both, and every window a sample shows
// equals the image's: together, every sample of a static shader is the
// shader at the level points, wherever the character stands.
TEST_F(LevelImageTest, EveryPixelIsTheShaderAtItsLevelPointToTheLastBit) {
    ASSERT_TRUE(shader::is_static(k_xy_bits_shader));
    ASSERT_TRUE(use(k_xy_bits_shader));
    auto level = image();
    ASSERT_TRUE(level);
    expect_every_pixel(*level, xy_bits_at);
    expect_windows_match(*level, whole_level());
}

// Reading the level leaves the character where the last uniforms put it:
// the next sample is the window around it, not around the level's middle.
TEST_F(LevelImageTest, ASampleAfterTheLevelIsReadShowsTheCharactersWindow) {
    ASSERT_TRUE(use(k_xy_bits_shader));
    sampler->update_uniforms(at_pixel(40, 900));
    auto level = image();
    ASSERT_TRUE(level);
    const SampleOutcome sampled = sampler->sample();
    ASSERT_TRUE(sampled) << to_string(sampled.error());
    const automaton::SampleImage want = level->window(40, 900);
    EXPECT_TRUE(
        std::equal(want.begin(), want.end(), sampled.value().begin(), sampled.value().end()));
}

// The level drawn with the character away from the middle is the shader
// with the character where it stands: every pixel is the formula of its
// point and of the character's, to the last bit, and the window around the
// character is the sample there.
TEST_F(LevelImageTest, IsDrawnWithTheCharacterWhereItStands) {
    const std::string body = returning(
        "unpack4x8unorm(bitcast<u32>(x) ^ (bitcast<u32>(y) * 2654435761u) ^ "
        "(bitcast<u32>(uniforms.character_position.x) * 40503u) ^ "
        "(bitcast<u32>(uniforms.character_position.y) * 2246822519u))");
    ASSERT_FALSE(shader::is_static(body));
    ASSERT_TRUE(use(body));
    const auto expected = [](std::int64_t x, std::int64_t y, std::uint32_t cx, std::uint32_t cy) {
        const auto bits = [](std::int64_t v) {
            return std::bit_cast<std::uint32_t>(static_cast<float>(v) / 1024.0F);
        };
        const std::uint32_t word =
            bits(x) ^ (bits(y) * 2654435761U) ^ (bits(cx) * 40503U) ^ (bits(cy) * 2246822519U);
        return std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    };
    for (const auto& [cx, cy] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {40, 900}, {1023, 0}, {0, 1023}, {512, 511}}) {
        SCOPED_TRACE("the character at (" + std::to_string(cx) + ", " + std::to_string(cy) + ")");
        sampler->update_uniforms(at_pixel(cx, cy));
        auto level = image();
        ASSERT_TRUE(level);
        expect_every_pixel(*level,
                           [&](std::int64_t x, std::int64_t y) { return expected(x, y, cx, cy); });
        expect_windows_match(*level, {{cx, cy}});
    }
}

TEST_F(LevelImageTest, WithoutAPipelineThereIsNoLevel) {
    auto read = read_level_image(*sampler);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "MissingPipelineError");
}

struct Shader {
    std::string name;
    std::string body;
};

// Ramp's, Cliff's and ZigZag's solutions read nothing but in.xy; Tower's and
// Circle's move with the time.
constexpr level::LevelName k_static_solutions[] = {level::LevelName::Ramp, level::LevelName::Cliff,
                                                   level::LevelName::ZigZag};
constexpr level::LevelName k_moving_solutions[] = {level::LevelName::Tower,
                                                   level::LevelName::Circle};

TEST(Solutions, ThatMoveWithTheTimeAreNotStatic) {
    for (const level::LevelName name : k_moving_solutions) {
        EXPECT_FALSE(shader::is_static(level::get(name).solution)) << level::display_text(name);
    }
}

std::vector<Shader> static_shaders() {
    std::vector<Shader> shaders;
    for (const level::LevelName name : k_static_solutions) {
        shaders.push_back(
            {std::string(level::display_text(name)), std::string(level::get(name).solution)});
    }
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        shaders.push_back({"Random" + std::to_string(seed), RandomShader(seed).body()});
    }
    return shaders;
}

class StaticShader : public LevelImageTest, public ::testing::WithParamInterface<Shader> {};

TEST_P(StaticShader, ImageEqualsTheSamplesAtTheEdgesAndOnAGrid) {
    ASSERT_TRUE(shader::is_static(GetParam().body)) << GetParam().body;
    ASSERT_TRUE(use(GetParam().body));
    auto level = image();
    ASSERT_TRUE(level);
    expect_windows_match(*level, edges_and_grid());
}

INSTANTIATE_TEST_SUITE_P(SolutionsAndRandom, StaticShader, ::testing::ValuesIn(static_shaders()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace glintvale::sampler
