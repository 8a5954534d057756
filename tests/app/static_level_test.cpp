// Static levels played from one read-back of the whole level, against the
// same levels played with a sampler round trip per step: the real scene and
// sampler on the software driver, through `update` and through `verify`.
// Which texts are read once, that the image follows the shader, and that
// both ways take the same steps to the same places with the same output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "app/glintvale.hpp"
#include "app/verify.hpp"
#include "headless_game.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"
#include "support/random_shader.hpp"
#include "ui/application.hpp"

namespace glintvale::app {
namespace {

using level::LevelName;

// One game, with level images or without.
class Game : public test::HeadlessGame {
  public:
    explicit Game(bool read_static_levels_once) : HeadlessGame(setup(read_static_levels_once)) {}

  private:
    static GameSetup setup(bool read_static_levels_once) {
        GameSetup setup;
        setup.read_static_levels_once = read_static_levels_once;
        return setup;
    }
};

constexpr std::uint32_t k_steps = 3000;

struct Case {
    const char* name;
    LevelName level;
    std::string text;  // empty: the level's solution
    bool is_static;
};

// Step for step, the game that reads its static levels once stands where
// the game that samples every step stands, level after level in the same two
// games: each new text's level is read anew.
TEST(StaticLevels, AreWalkedStepForStepAsTheSamplesWalkThem) {
    Game from_image(true);
    Game sampled(false);
    ASSERT_TRUE(from_image.state().sampler && sampled.state().sampler);
    const Case cases[] = {
        {"Ramp's solution", LevelName::Ramp, "", true},
        {"Cliff's solution", LevelName::Cliff, "", true},
        {"Tower's solution reads the time", LevelName::Tower, "", false},
        {"ZigZag's solution", LevelName::ZigZag, "", true},
        {"Circle's solution reads the time", LevelName::Circle, "", false},
        {"a random static text on Circle", LevelName::Circle, test_support::RandomShader(7).body(),
         true},
        {"a floor on Ramp", LevelName::Ramp,
         test_support::returning("vec4<f32>(0.1, 0.1, step(0.3 + 0.2 * x, y), 1.0)"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        from_image.choose(c.level, c.text);
        sampled.choose(c.level, c.text);
        ASSERT_TRUE(std::holds_alternative<automaton::Stopped>(from_image.state().run_state))
            << from_image.state().compile_error;
        from_image.send(message::Run{});
        sampled.send(message::Run{});
        EXPECT_EQ(from_image.state().level_image.has_value(), c.is_static);
        EXPECT_FALSE(sampled.state().level_image.has_value());
        std::uint32_t step = 1;
        for (; step <= k_steps; ++step) {
            const bool went_on = from_image.step(step);
            ASSERT_EQ(sampled.step(step), went_on) << "step " << step;
            if (!went_on) break;
            ASSERT_EQ(from_image.where(), sampled.where()) << "step " << step;
        }
        EXPECT_GT(step, 100u) << "a run of a few steps shows little";
        from_image.send(message::Stop{});
        sampled.send(message::Stop{});
    }
}

// A static text replaced by another while the first one's image is held:
// the next run reads the new level, and a text that reads the time drops it.
TEST(StaticLevels, TheImageFollowsTheCompiledText) {
    Game game(true);
    const std::string air = test_support::returning("vec4<f32>(1.0)");
    const std::string solid = test_support::returning("vec4<f32>(0.0, 0.0, 0.0, 1.0)");
    const std::string timed = test_support::returning("vec4<f32>(uniforms.time)");
    game.choose(LevelName::Ramp, air);
    game.send(message::Run{});
    ASSERT_TRUE(game.state().level_image);
    EXPECT_EQ(game.state().level_image->pixel(500, 500), (automaton::Rgba{255, 255, 255, 255}));
    game.send(message::Stop{});
    EXPECT_TRUE(game.state().level_image) << "Stop keeps the level";

    game.choose(LevelName::Ramp, solid);
    EXPECT_FALSE(game.state().level_image) << "a new text drops the old level";
    game.send(message::Run{});
    ASSERT_TRUE(game.state().level_image);
    EXPECT_EQ(game.state().level_image->pixel(500, 500), (automaton::Rgba{0, 0, 0, 255}));
    game.send(message::Stop{});

    game.choose(LevelName::Ramp, timed);
    game.send(message::Run{});
    EXPECT_FALSE(game.state().level_image);
}

// verify writes the same lines either way, for runs that clear their level
// and for one that does not, and both end as a simulation of our rules
// outside the game, at the level points, ends.
TEST(StaticLevels, VerifyWritesTheSameEitherWay) {
    const struct {
        LevelName level;
        std::uint32_t max_steps;
        std::string_view last_line;
    } cases[] = {{LevelName::Ramp, k_default_max_steps, "cleared: 726 steps, 5.042s\n"},
                 {LevelName::Cliff, k_default_max_steps, "cleared: 985 steps, 6.840s\n"},
                 {LevelName::ZigZag, k_default_max_steps, "cleared: 965 steps, 6.701s\n"},
                 {LevelName::ZigZag, 500, "not cleared after 500 steps\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(level::display_text(c.level));
        std::string outputs[2];
        int statuses[2] = {-1, -1};
        for (const bool once : {true, false}) {
            VerifyOptions options;
            options.level = c.level;
            options.shader = SolutionShader{};
            options.max_steps = c.max_steps;
            options.read_static_levels_once = once;
            std::ostringstream out;
            std::ostringstream err;
            statuses[once] = verify(options, GameSetup{}, out, err);
            outputs[once] = out.str();
            EXPECT_EQ(err.str(), "");
        }
        EXPECT_EQ(outputs[true], outputs[false]);
        EXPECT_TRUE(outputs[false].ends_with(c.last_line)) << outputs[false];
        EXPECT_EQ(statuses[true], statuses[false]);
        EXPECT_EQ(statuses[true], c.max_steps == 500 ? k_exit_not_cleared : k_exit_cleared)
            << outputs[true];
    }
}

}  // namespace
}  // namespace glintvale::app
