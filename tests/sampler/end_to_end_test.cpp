// Every level's reference solution clears its level: a headless run with the
// real sampler on Vulkan (lavapipe on a machine without a GPU), one automaton
// step at a time, exactly as the game steps it, but without a clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "quadpipeline/level_check.hpp"
#include "rules/automaton/character.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_name.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "shader/shader.hpp"

namespace glintvale::sampler {
namespace {

// Four simulated minutes. The longest walk a level asks for is a few level
// widths (about 4,000 pixels at one pixel per step, under 30 simulated
// seconds) plus the waits of the moving levels, so a solution that needs more
// is stuck or walking in circles.
constexpr std::uint32_t k_step_cap = 4 * 60 * 144;

struct RunResult {
    std::uint32_t steps = 0;
    bool cleared = false;
    automaton::Character character;
    std::string goals;  // "1" per reached goal, "0" per unreached, in goal order
};

std::string goal_marks(const level::Level& level) {
    std::string marks;
    for (const auto& goal : level.goals) marks += goal.reached ? '1' : '0';
    return marks;
}

// Pushes each step's uniforms into the sampler, as the game's state does.
class SamplerUniformSink final : public automaton::UniformSink {
  public:
    explicit SamplerUniformSink(Sampler& sampler) : sampler_(sampler) {}
    void update_uniforms(float time, const automaton::Character& character,
                         std::span<const level::Goal>) override {
        sampler_.update_uniforms(uniforms_for(time, character));
    }

  private:
    Sampler& sampler_;
};

// Steps 1, 2, 3, ... until every goal is reached or the cap.
RunResult run_solution(level::LevelName name, Sampler& sampler) {
    level::Level level = level::get(name);
    automaton::Character character = automaton::character_at_start(level);
    SamplerSource source(sampler);
    SamplerUniformSink uniforms(sampler);
    const automaton::World world{character, level, &source, uniforms};
    bool facing_left = false;

    RunResult result;
    while (result.steps < k_step_cap && !level.completed()) {
        ++result.steps;
        auto image = automaton::perform_step(result.steps, facing_left, world);
        if (!image) break;  // a failed sample is reported on standard output
    }
    result.cleared = level.completed();
    result.character = character;
    result.goals = goal_marks(level);
    return result;
}

// Each solution's steps to its clear, from a simulation of our own rules
// outside the game that evaluates each solution in 32-bit floats at the
// level points (the bottom left corners of the level pixels).
struct Expected {
    level::LevelName level;
    std::uint32_t steps;
};

class SolutionClearsLevel : public ::testing::TestWithParam<Expected> {};

TEST_P(SolutionClearsLevel, InTheStepsOfTheLevelPoints) {
    const level::LevelName name = GetParam().level;
    auto created = Sampler::create(3, 1024);
    ASSERT_TRUE(created) << created.error();
    Sampler& sampler = created.value();
    auto solution = quadpipeline::compile_fragment(level::get(name).solution);
    ASSERT_TRUE(solution) << solution.error().text;
    ASSERT_TRUE(sampler.update_shader({std::move(solution).value(), 1}));

    const RunResult result = run_solution(name, sampler);
    const std::string time = automaton::format_duration(automaton::run_duration(result.steps));
    std::cout << level::display_text(name) << ": " << (result.cleared ? "cleared" : "NOT cleared")
              << " after " << result.steps << " steps (" << time << ")\n";
    RecordProperty("steps", static_cast<int>(result.steps));
    RecordProperty("cleared_time", time);
    EXPECT_TRUE(result.cleared) << "goals " << result.goals << ", character at ("
                                << result.character.x << ", " << result.character.y << ") "
                                << automaton::display_name(result.character.animation);
    EXPECT_EQ(result.steps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolutionClearsLevel,
                         ::testing::Values(Expected{level::LevelName::Ramp, 726},
                                           Expected{level::LevelName::Cliff, 985},
                                           Expected{level::LevelName::Tower, 2190},
                                           Expected{level::LevelName::ZigZag, 965},
                                           Expected{level::LevelName::Circle, 3000}),
                         [](const auto& param_info) {
                             return std::string(level::display_text(param_info.param.level));
                         });

}  // namespace
}  // namespace glintvale::sampler
