// The character walking through small levels drawn as text, one automaton
// step at a time: flat ground, steps, walls, overhangs, gaps and ground that
// rises into it; and moves that would leave the unsigned coordinate range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "rules/automaton/schedule.hpp"

namespace glintvale::automaton {
namespace {

using enum AnimationState;

struct Spot {
    std::uint32_t x;
    std::uint32_t y;
    AnimationState animation;

    friend bool operator==(const Spot&, const Spot&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Spot& spot) {
        return out << "(" << spot.x << ", " << spot.y << ") " << display_name(spot.animation);
    }
};

// A character in a level drawn as text, with no goals.
class Walk : public ::testing::Test {
  protected:
    void start(std::vector<std::string> rows, std::uint32_t x, std::uint32_t y) {
        grid_ = std::make_unique<fixtures::GridLevel>(std::move(rows));
        character_ = Character{x, y, 0.1F, Falling};
    }

    // Performs `count` steps and returns where each one left the character.
    std::vector<Spot> steps(int count) {
        std::vector<Spot> spots;
        const World world{character_, level_, grid_.get(), *grid_};
        for (int i = 0; i < count; ++i) {
            perform_step(++step_number_, facing_left_, world);
            spots.push_back({character_.x, character_.y, character_.animation});
        }
        return spots;
    }

    std::unique_ptr<fixtures::GridLevel> grid_;
    Character character_;
    level::Level level_;
    bool facing_left_ = false;
    std::uint32_t step_number_ = 0;
};

// Level drawings keep one text row per line.
// clang-format off
TEST_F(Walk, FlatGroundMovesOnePixelPerStep) {
    start({"......",
           "......",
           "######"}, 1, 1);
    EXPECT_EQ(steps(3), (std::vector<Spot>{{2, 1, Walking}, {3, 1, Walking}, {4, 1, Walking}}));
}

TEST_F(Walk, AOnePixelStepIsClimbedDiagonally) {
    start({"......",
           "...###",
           "######"}, 1, 1);
    EXPECT_EQ(steps(3), (std::vector<Spot>{{2, 1, Walking}, {3, 2, Walking}, {4, 2, Walking}}));
}

TEST_F(Walk, ATwoPixelWallStopsForOneStepAndTurnsBack) {
    start({".....",
           "....#",
           "....#",
           "#####"}, 3, 1);
    EXPECT_EQ(steps(1), (std::vector<Spot>{{3, 1, Stuck}}));
    EXPECT_TRUE(facing_left_);
    EXPECT_EQ(steps(2), (std::vector<Spot>{{2, 1, Walking}, {1, 1, Walking}}));
}

TEST_F(Walk, AnOverhangKeepsTheCharacterStuckFacingTheSameWay) {
    start({".....",
           "..###",
           "..###",
           "##..."}, 1, 1);
    EXPECT_EQ(steps(2), (std::vector<Spot>{{1, 1, Stuck}, {1, 1, Stuck}}));
    EXPECT_FALSE(facing_left_);
}

TEST_F(Walk, AGapIsWalkedIntoThenFallenThroughOnePixelPerStep) {
    start({"......",
           "......",
           "##....",
           "##....",
           "##....",
           "######"}, 1, 4);
    EXPECT_EQ(steps(4), (std::vector<Spot>{
                            {2, 3, Walking}, {2, 2, Falling}, {2, 1, Falling}, {3, 1, Walking}}));
}

TEST_F(Walk, GroundRisingIntoTheCharacterWithAirAboveAheadIsClimbedOutOf) {
    start({"......",
           "......",
           "######"}, 2, 1);
    for (std::uint32_t x = 0; x < 6; ++x) grid_->fill(x, 1);  // the whole floor rises
    EXPECT_EQ(steps(2), (std::vector<Spot>{{3, 2, Walking}, {4, 2, Walking}}));
}

TEST_F(Walk, GroundRisingIntoTheCharacterWithAirAheadPushesItUp) {
    start({"......",
           "......",
           "######"}, 2, 1);
    grid_->fill(2, 1);  // a bump rises under the character alone
    EXPECT_EQ(steps(2), (std::vector<Spot>{{2, 2, Stuck}, {3, 1, Walking}}));
}

// clang-format on

// Moves at the edge of the unsigned range: a coordinate never wraps.
struct EdgeCase {
    const char* what;
    std::vector<std::string> rows;  // the sample, top row first
    bool facing_left;
    std::uint32_t x, y;
    Spot expected;

    friend void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.what; }
};

constexpr std::uint32_t k_max = std::numeric_limits<std::uint32_t>::max();

class EdgeOfRange : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeOfRange, CoordinatesSaturate) {
    const EdgeCase& c = GetParam();
    fixtures::ScriptedSource source({fixtures::image_from(c.rows)});
    fixtures::RecordingSink sink;
    level::Level level;
    Character character{c.x, c.y, 0.1F, Falling};
    bool facing_left = c.facing_left;
    perform_step(1, facing_left, World{character, level, &source, sink});
    EXPECT_EQ((Spot{character.x, character.y, character.animation}), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moves, EdgeOfRange,
    ::testing::Values(
        EdgeCase{"walking_left_at_x_0", {"...", "...", "###"}, true, 0, 5, {0, 5, Walking}},
        EdgeCase{"stepping_down_left_at_x_0", {"...", "...", ".##"}, true, 0, 5, {0, 4, Walking}},
        EdgeCase{"falling_at_y_0", {"...", "...", "..."}, false, 7, 0, {7, 0, Falling}},
        EdgeCase{"walking_right_at_the_top_of_x", {"...", "...", "###"}, false, k_max, 5,
                 {k_max, 5, Walking}},
        EdgeCase{"pushed_up_at_the_top_of_y", {"...", ".#.", ".#."}, false, 3, k_max,
                 {3, k_max, Stuck}}),
    [](const auto& test) { return std::string{test.param.what}; });
// clang-format on

}  // namespace
}  // namespace glintvale::automaton
