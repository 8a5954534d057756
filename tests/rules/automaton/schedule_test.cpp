// The step schedule: how many steps a frame performs, the time each step
// pushes, the order of work inside a step, the completion check at the end of
// a frame, and what happens without a sampler or when sampling fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"

namespace glintvale::automaton {
namespace {

using namespace std::chrono_literals;
using enum AnimationState;

constexpr std::uint32_t k_max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t k_s = 6'944'444;  // the step interval in nanoseconds

// An arbitrary instant with room before it.
const Instant k_started = Instant{} + 1000s;

struct DueCase {
    const char* what;
    std::uint32_t steps_done;
    std::int64_t since_start_ns;  // the frame's instant minus the run's start
    std::uint32_t expected;

    friend void PrintTo(const DueCase& c, std::ostream* out) { *out << c.what; }
};

class DueSteps : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueSteps, CountedInFloatFromTheLastStepDone) {
    const DueCase& c = GetParam();
    const Instant now = k_started + std::chrono::nanoseconds{c.since_start_ns};
    EXPECT_EQ(due_steps(k_started, c.steps_done, now), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Instants, DueSteps,
    ::testing::Values(
        DueCase{"at_the_start", 0, 0, 0},
        DueCase{"one_nanosecond_short_of_a_step", 0, k_s - 1, 0},
        DueCase{"exactly_one_step", 0, k_s, 1},
        DueCase{"two_steps", 0, 2 * k_s, 2},
        DueCase{"one_second_is_144_steps", 0, 1'000'000'000, 144},
        DueCase{"counted_from_the_last_step_not_the_start", 144, 1'000'000'000, 0},
        DueCase{"one_step_after_the_last", 10, 11 * k_s, 1},
        DueCase{"an_instant_before_the_last_step", 10, 5 * k_s, 0},
        DueCase{"an_instant_before_the_run_started", 0, -1'000'000'000, 0},
        // 998 whole intervals round down to 997 in float.
        DueCase{"float_rounding_of_998_intervals", 0, 998 * k_s, 997},
        // Seconds and nanoseconds are converted separately: converting the
        // total at once would give 119946.
        DueCase{"seconds_and_nanoseconds_apart", 0, 832'958'292'369, 119945},
        DueCase{"a_stall_of_an_hour", 0, 3'600'000'000'000, 518400},
        DueCase{"a_stall_of_400_days_saturates", 0, 400LL * 86400 * 1'000'000'000, k_max}),
    [](const auto& test) { return std::string{test.param.what}; });
// clang-format on

TEST(StepTime, IsTheStepNumberTimesTheIntervalInFloatSeconds) {
    EXPECT_EQ(step_time(0), 0.0F);
    EXPECT_EQ(step_time(1), 0.006944444F);
    EXPECT_EQ(step_time(11), 0.0763888806F);  // 76,388,884 ns rounds to float first
    EXPECT_EQ(step_time(144), 0.99999994F);
    EXPECT_EQ(step_time(1000), 6.94444418F);
    EXPECT_EQ(step_time(k_max), 29826160.0F);
}

// A running level with a goal list, a character and a sampler to hand.
class Tick : public ::testing::Test {
  protected:
    World world(SampleSource* sampler, UniformSink& sink) {
        return World{character_, level_, sampler, sink};
    }

    static level::Level level_with_goals(std::vector<level::Goal> goals) {
        level::Level level;
        level.goals = std::move(goals);
        return level;
    }

    static level::Goal goal(std::uint32_t x, std::uint32_t y, bool reached = false) {
        return level::Goal{x, y, 40.0F, reached};
    }

    // Advances up to the instant at which `due` more steps are due.
    std::optional<SampleImage> tick_after(std::uint32_t due, const World& w) {
        const auto& running = std::get<Running>(run_state_);
        const Instant now = running.started + k_step_interval * (std::int64_t{running.steps} + due);
        return advance(run_state_, now, w);
    }

    std::uint32_t steps() const { return std::get<Running>(run_state_).steps; }

    // Flat ground along y = 0, 200 pixels wide.
    fixtures::GridLevel flat_{{std::string(200, '.'), std::string(200, '#')}};
    level::Level level_ = level_with_goals({goal(1000, 1000)});  // out of reach: runs go on
    Character character_{10, 1, 0.1F, Falling};
    RunState run_state_ = Running{k_started, 0, false, {}};
};

TEST_F(Tick, PerformsTheDueStepsInOrderEachWithItsOwnTime) {
    const World w = world(&flat_, flat_);
    tick_after(3, w);
    EXPECT_EQ(steps(), 3U);
    EXPECT_EQ(character_, (Character{13, 1, 0.1F, Walking}));
    ASSERT_EQ(flat_.log.size(), 3U);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flat_.log[i].time, step_time(i + 1)) << i;
        EXPECT_EQ(flat_.log[i].x, 10 + i) << "uniforms carry the position before the move";
    }
    EXPECT_EQ(flat_.log[0].time, 0.006944444F) << "the first step after Run is at one interval";

    tick_after(2, w);
    EXPECT_EQ(steps(), 5U);
    EXPECT_EQ(flat_.log[3].time, step_time(4));
    EXPECT_EQ(flat_.log[4].time, step_time(5));
}

TEST_F(Tick, EachStepPushesUniformsThenSamplesOnce) {
    tick_after(4, world(&flat_, flat_));
    EXPECT_EQ(flat_.samples, 4);
    // The grid samples around the last pushed position: had a sample come
    // before its step's uniforms, the walk would lag or stall.
    EXPECT_EQ(character_.x, 14U);
}

TEST_F(Tick, GoalsAreCheckedBeforeTheMove) {
    level_.goals = {goal(50, 1)};  // in reach from x = 11 on, not from x = 10
    const World w = world(&flat_, flat_);
    tick_after(1, w);  // checks at 10, then moves to 11
    EXPECT_FALSE(level_.goals[0].reached);
    EXPECT_TRUE(std::holds_alternative<Running>(run_state_));

    tick_after(1, w);  // checks at 11
    EXPECT_TRUE(level_.goals[0].reached);
    EXPECT_TRUE(flat_.log[1].reached[0]) << "the step's uniforms already show the mark";
    EXPECT_FALSE(flat_.log[0].reached[0]);
}

TEST_F(Tick, ClearsAfterTheLastDueStepCountingEveryStepOfTheRun) {
    level_.goals = {goal(10, 1)};  // under the character: marked by the first step
    run_state_ = Running{k_started, 5, false, {}};
    tick_after(3, world(&flat_, flat_));
    EXPECT_EQ(character_.x, 13U) << "all three due steps are performed";
    ASSERT_TRUE(std::holds_alternative<Cleared>(run_state_));
    EXPECT_EQ(std::get<Cleared>(run_state_).duration, 8 * k_step_interval);
}

// The run's own touches: the step that touched the last goal, however the
// steps fall into frames; none when a mark left by an earlier run was needed.
TEST_F(Tick, OwnStepsCountToTheStepThatTouchedTheLastGoalOnlyWithoutEarlierMarks) {
    const struct {
        const char* what;
        std::uint32_t first_x;
        bool first_marked_before;
        std::optional<std::uint32_t> own_steps;
    } cases[] = {{"both touched by this run", 10, false, 3},
                 {"one under the start, marked before as well", 10, true, 3},
                 {"one behind, marked only before", 5, true, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        character_ = {10, 1, 0.1F, Falling};
        // Reach 3.5, walking right from x = 10: the second goal from step 3
        // (x = 12) on.
        level_.goals = {goal(c.first_x, 1, c.first_marked_before), goal(15, 1)};
        for (auto& g : level_.goals) g.radius = 3.5F;
        run_state_ = Running{k_started, 0, false, {}};
        tick_after(5, world(&flat_, flat_));
        ASSERT_TRUE(std::holds_alternative<Cleared>(run_state_));
        EXPECT_EQ(std::get<Cleared>(run_state_).duration, 5 * k_step_interval);
        EXPECT_EQ(std::get<Cleared>(run_state_).own_steps, c.own_steps);
    }
}

TEST_F(Tick, GoalsMarkedBeforeTheRunClearOnAFrameWithNoStepAsZeroTime) {
    level_.goals = {goal(800, 400, true), goal(300, 600, true)};
    advance(run_state_, k_started, world(&flat_, flat_));
    ASSERT_TRUE(std::holds_alternative<Cleared>(run_state_));
    EXPECT_EQ(std::get<Cleared>(run_state_).duration, 0ns);
    EXPECT_EQ(format_duration(std::get<Cleared>(run_state_).duration), "0.000ns");
    EXPECT_TRUE(flat_.log.empty()) << "no step was due";
}

TEST_F(Tick, AFrameWithNoStepDueLeavesAnUnfinishedRunRunning) {
    advance(run_state_, k_started + 6'944'443ns, world(&flat_, flat_));
    EXPECT_EQ(std::get<Running>(run_state_).steps, 0U);
    EXPECT_EQ(character_.x, 10U);
}

TEST_F(Tick, WithoutASamplerStepsCountCheckGoalsAndPushUniformsButNeverMove) {
    level_.goals = {goal(10, 1), goal(900, 900)};
    fixtures::RecordingSink sink;
    tick_after(3, world(nullptr, sink));
    EXPECT_EQ(steps(), 3U);
    EXPECT_EQ(sink.log.size(), 3U);
    EXPECT_TRUE(level_.goals[0].reached);
    EXPECT_EQ(character_, (Character{10, 1, 0.1F, Falling}));
}

// Captures what is written to standard output while it lives.
class CapturedStdout {
  public:
    CapturedStdout() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CapturedStdout() { std::cout.rdbuf(previous_); }
    std::string text() const { return buffer_.str(); }

  private:
    std::ostringstream buffer_;
    std::streambuf* previous_;
};

TEST_F(Tick, ASamplingFailureIsPrintedAndTheStepDoesNotMove) {
    fixtures::RecordingSink sink;
    fixtures::ScriptedSource source({SampleError{"MissingPipelineError"},
                                     SampleError{"SurfaceError(Lost)"},
                                     fixtures::image_from({"...", "...", "###"})});
    CapturedStdout out;
    tick_after(2, world(&source, sink));
    EXPECT_EQ(out.text(),
              "No image returned! Error: MissingPipelineError\n"
              "No image returned! Error: SurfaceError(Lost)\n");
    EXPECT_EQ(character_, (Character{10, 1, 0.1F, Falling}));
    EXPECT_EQ(steps(), 2U) << "the simulation goes on";

    tick_after(1, world(&source, sink));
    EXPECT_EQ(character_.x, 11U) << "the next good sample moves again";
}

TEST_F(Tick, ReturnsTheLastImageReadForThePreview) {
    fixtures::RecordingSink sink;
    const SampleImage ground = fixtures::image_from({"...", "...", "###"});
    SampleImage last = ground;
    last[0] = 99;  // a mark in a channel the rule ignores
    fixtures::ScriptedSource source({ground, ground, last});
    EXPECT_EQ(tick_after(3, world(&source, sink)), last);

    fixtures::ScriptedSource failing({SampleError{"MissingPipelineError"}});
    CapturedStdout out;
    EXPECT_EQ(tick_after(2, world(&failing, sink)), std::nullopt);
    EXPECT_EQ(tick_after(0, world(&source, sink)), std::nullopt);
}

TEST_F(Tick, TheWalkingDirectionCarriesFromFrameToFrame) {
    fixtures::GridLevel walled{{"......", ".....#", ".....#", "######"}};
    character_ = Character{3, 1, 0.1F, Falling};
    tick_after(2, world(&walled, walled));  // walks to 4, turns at the wall
    EXPECT_TRUE(std::get<Running>(run_state_).facing_left);
    tick_after(1, world(&walled, walled));
    EXPECT_EQ(character_, (Character{3, 1, 0.1F, Walking}));
}

// A frame whose budget runs out leaves the rest due: later frames catch up,
// and the run goes step for step as it does with no budget at all.
TEST_F(Tick, ABudgetSpentLeavesStepsDueAndTheRunGoesTheSame) {
    fixtures::GridLevel walled{{"........", ".......#", ".......#", "########"}};
    const Character start{3, 1, 0.1F, Falling};
    const Instant late = k_started + 12 * k_step_interval;

    character_ = start;
    advance(run_state_, late, world(&walled, walled));
    const Character unlimited = character_;
    const RunState unlimited_state = run_state_;
    const auto unlimited_log = walled.log;

    walled.log.clear();
    character_ = start;
    run_state_ = Running{k_started, 0, false, {}};
    int allowed = 0;
    World w = world(&walled, walled);
    w.budget_spent = [&allowed] { return --allowed <= 0; };
    std::vector<std::uint32_t> steps_per_frame;
    while (steps() < 12) {
        const std::uint32_t before = steps();
        allowed = 5;
        advance(run_state_, late, w);
        steps_per_frame.push_back(steps() - before);
    }
    EXPECT_EQ(steps_per_frame, (std::vector<std::uint32_t>{5, 5, 2}));
    EXPECT_EQ(character_, unlimited);
    EXPECT_EQ(run_state_, unlimited_state);
    ASSERT_EQ(walled.log.size(), unlimited_log.size());
    for (std::size_t i = 0; i < unlimited_log.size(); ++i) {
        EXPECT_EQ(walled.log[i].time, unlimited_log[i].time) << i;
        EXPECT_EQ(walled.log[i].x, unlimited_log[i].x) << i;
    }

    allowed = 0;  // spent before the first step: one step is still done
    const std::uint32_t before = steps();
    advance(run_state_, late + k_step_interval * 3, w);
    EXPECT_EQ(steps() - before, 1U);
}

TEST_F(Tick, OnlyARunningLevelAdvances) {
    const std::vector<RunState> others{Stopped{}, CompileError{},
                                       Cleared{42 * k_step_interval, std::nullopt}};
    for (const RunState& other : others) {
        run_state_ = other;
        const auto outcome = advance(run_state_, k_started + 10s, world(&flat_, flat_));
        EXPECT_EQ(outcome, std::nullopt);
        EXPECT_EQ(run_state_, other);
    }
    EXPECT_TRUE(flat_.log.empty());
    EXPECT_EQ(character_.x, 10U);
}

TEST_F(Tick, TheStepCountStopsAtItsMaximumInsteadOfWrapping) {
    fixtures::RecordingSink sink;
    run_state_ = Running{k_started, k_max - 2, false, {}};
    advance(run_state_, k_started + run_duration(k_max - 2) + 10s, world(nullptr, sink));
    EXPECT_EQ(steps(), k_max);
    ASSERT_EQ(sink.log.size(), 2U);
    EXPECT_EQ(sink.log[1].time, step_time(k_max));

    advance(run_state_, k_started + run_duration(k_max) + 10s, world(nullptr, sink));
    EXPECT_EQ(steps(), k_max);
    EXPECT_EQ(sink.log.size(), 2U);
}

}  // namespace
}  // namespace glintvale::automaton
