// Goal marks: the strict distance rule, marks that stay, reset and completion.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rules/level/level.hpp"

namespace glintvale::level {
namespace {

// Builds a level whose goals are exactly the given ones, so a test controls every position, radius
// and mark. The rest comes from Ramp. Tests then call check_goals with a character position and
// read the marks back by index, in the order given here.
Level with_goals(std::vector<Goal> goals) {
    Level level = get(LevelName::Ramp);
    level.goals = std::move(goals);
    return level;
}

struct ReachCase {
    const char* what;
    // Signed, so that cases can lie left of and below the goal.
    std::int64_t dx;  // character minus goal centre
    std::int64_t dy;
    bool reached;

    friend void PrintTo(const ReachCase& c, std::ostream* out) { *out << c.what; }
};

class GoalReach : public testing::TestWithParam<ReachCase> {};

TEST_P(GoalReach, ReachedOnlyStrictlyInsideTheRadius) {
    const ReachCase& c = GetParam();
    // Far enough from zero that the largest negative offset, -40, still gives 460, so the casts to
    // unsigned below cannot wrap.
    constexpr std::int64_t centre = 500;
    Level level = with_goals({Goal{centre, centre, 40.0F, false}});
    level.check_goals(static_cast<std::uint32_t>(centre + c.dx),
                      static_cast<std::uint32_t>(centre + c.dy));
    // The radius is 40, so the squared distance must be under 1600. Offsets (28, 28) give 1568 and
    // reach the goal, (24, 32) gives exactly 1600 and does not, and (29, 29) gives 1682.
    EXPECT_EQ(level.goals[0].reached, c.reached);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Distances, GoalReach,
    testing::Values(ReachCase{"on_the_centre", 0, 0, true},
                    ReachCase{"about_39_8_right_above", 39, 8, true},
                    ReachCase{"about_39_8_left_below", -39, -8, true},
                    ReachCase{"exactly_40_along_x", 40, 0, false},
                    ReachCase{"exactly_40_along_negative_y", 0, -40, false},
                    ReachCase{"exactly_40_along_24_32", 24, 32, false},
                    ReachCase{"exactly_40_along_negative_24_32", -24, -32, false},
                    ReachCase{"just_inside_diagonal", 28, 28, true},
                    ReachCase{"just_outside_diagonal", 29, 29, false}),
    [](const auto& test) { return std::string{test.param.what}; });
// clang-format on

TEST(GoalMarks, CheckMarksEveryGoalInReachAndKeepsEarlierMarks) {
    Level level = with_goals(
        {Goal{100, 100, 40.0F, false}, Goal{110, 100, 40.0F, false}, Goal{300, 300, 40.0F, false}});
    // The goals are 20, 30 and about 297 pixels away. The first two overlap here, so a check that
    // stopped at its first hit would leave goals[1] unmarked.
    level.check_goals(80, 100);
    EXPECT_TRUE(level.goals[0].reached);
    EXPECT_TRUE(level.goals[1].reached);
    EXPECT_FALSE(level.goals[2].reached);

    level.check_goals(900, 900);  // far from all: nothing becomes unreached
    EXPECT_TRUE(level.goals[0].reached);
    EXPECT_TRUE(level.goals[1].reached);
}

TEST(GoalMarks, ACharacterAtTheLevelOriginDoesNotWrapIntoReach) {
    // A goal near the top right must stay out of reach from (0, 0): the
    // differences are signed, never unsigned wraparounds.
    Level level = with_goals({Goal{1000, 1000, 40.0F, false}, Goal{20, 20, 40.0F, false}});
    level.check_goals(0, 0);
    EXPECT_FALSE(level.goals[0].reached);
    // The offset (20, 20) is about 28 pixels, inside the radius. This shows that the origin can
    // reach goals at all, so the expectation above does not pass merely because nothing is ever
    // marked there.
    EXPECT_TRUE(level.goals[1].reached);
}

TEST(GoalMarks, ResetUnmarksEveryGoal) {
    Level level = get(LevelName::Cliff);
    for (Goal& goal : level.goals) goal.reached = true;
    level.reset_goals();
    // Comparing with a fresh Cliff covers the whole level, so a reset that also altered a goal's
    // position or radius would fail.
    EXPECT_EQ(level, get(LevelName::Cliff));
}

TEST(GoalMarks, CompletedOnlyWhenEveryGoalIsReached) {
    Level level = get(LevelName::Ramp);
    EXPECT_FALSE(level.completed());
    level.goals[0].reached = true;
    EXPECT_FALSE(level.completed());
    // Ramp must have no further unmarked goal beyond these two, or the last expectation fails.
    level.goals[1].reached = true;
    EXPECT_TRUE(level.completed());
}

TEST(GoalMarks, ALevelWithoutGoalsIsCompleted) {
    // With no goals there is none left unreached, so an empty list counts as complete.
    EXPECT_TRUE(with_goals({}).completed());
}

}  // namespace
}  // namespace glintvale::level
