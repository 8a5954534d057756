// The nine rows of the stepping rule, each from a 3 x 3 picture, facing
// either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "rules/automaton/stepping_rule.hpp"

namespace glintvale::automaton {
namespace {

using enum AnimationState;
using fixtures::image_from;

// One case drives three tests: the picture as drawn, its mirror image facing left, and copies with
// the column behind overwritten. Each picture becomes a sample image that goes through step_rule,
// and the resulting Move is compared whole.
struct RuleCase {
    const char* what;
    // Needs three rows of at least three characters, since image_from indexes them without
    // checking. The character's own pixel is the middle one.
    std::vector<std::string> rows;  // facing right, top row first, '#' solid
    Move expected;

    // GoogleTest finds this by argument-dependent lookup and prints the case name when a test
    // fails.
    friend void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.what; }
};

// Facing right: the column ahead is the right one.
const RuleCase k_rule_cases[] = {
    {"r1_falls_through_air", {"...", "...", "..."}, {0, -1, Falling, false}},
    {"r2_steps_down_a_pixel", {"...", "...", "##."}, {1, -1, Walking, false}},
    {"r3_walks_on_flat_ground", {"...", "...", "###"}, {1, 0, Walking, false}},
    {"r4_climbs_a_pixel", {"...", "..#", "###"}, {1, 1, Walking, false}},
    {"r5_turns_at_a_wall", {"..#", "..#", "###"}, {0, 0, Stuck, true}},
    {"r6_waits_under_an_overhang", {"..#", "..#", "##."}, {0, 0, Stuck, false}},
    {"r7_climbs_out_of_risen_ground", {"...", ".##", ".##"}, {1, 1, Walking, false}},
    {"r7_ignores_ahead_below", {"...", ".##", ".#."}, {1, 1, Walking, false}},
    {"r8_pushed_up_with_air_ahead", {"...", ".#.", ".#."}, {0, 1, Stuck, false}},
    {"r8_pushed_up_with_air_below", {"...", ".##", "..."}, {0, 1, Stuck, false}},
    {"r8_pushed_up_under_a_wall_ahead", {"..#", ".##", ".##"}, {0, 1, Stuck, false}},
    {"r9_buried", {".#.", ".#.", "..."}, {0, 0, Stuck, false}},
    {"r7_climbs_out_even_under_solid", {".#.", ".##", ".##"}, {1, 1, Walking, false}},
    {"r9_buried_in_a_wall", {".##", ".##", ".##"}, {0, 0, Stuck, false}},
};

// Takes the rows by value, so the shared table keeps its right-facing drawings. Reversing turns
// "##." into ".##", which moves the gap ahead from the right column to the left.
std::vector<std::string> mirrored(std::vector<std::string> rows) {
    for (std::string& row : rows) std::reverse(row.begin(), row.end());
    return rows;
}

// Index 0 is the column behind only while facing right, so the result must be tested with facing
// left false.
std::vector<std::string> with_behind_column(std::vector<std::string> rows, char fill) {
    for (std::string& row : rows) row[0] = fill;
    return rows;
}

class SteppingRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SteppingRule, FacingRight) {
    const SampleImage image = image_from(GetParam().rows);
    EXPECT_EQ(step_rule(view_of(image), false), GetParam().expected);
}

TEST_P(SteppingRule, FacingLeftInTheMirroredPicture) {
    const SampleImage image = image_from(mirrored(GetParam().rows));
    // Only dx changes sign: r2's {1, -1} becomes {-1, -1}. The last field stays as it is, because
    // it asks for a turn and names no side.
    Move expected = GetParam().expected;
    expected.dx = -expected.dx;
    EXPECT_EQ(step_rule(view_of(image), true), expected);
}

TEST_P(SteppingRule, TheColumnBehindIsNeverLookedAt) {
    // Both fills are needed, as either one may match what a row already holds. With '.', r3's
    // floor "###" becomes ".##" and must still give {1, 0}.
    for (const char fill : {'#', '.'}) {
        const SampleImage image = image_from(with_behind_column(GetParam().rows, fill));
        EXPECT_EQ(step_rule(view_of(image), false), GetParam().expected) << "behind: " << fill;
    }
}

INSTANTIATE_TEST_SUITE_P(NineRows, SteppingRule, ::testing::ValuesIn(k_rule_cases),
                         [](const auto& test) { return std::string{test.param.what}; });

}  // namespace
}  // namespace glintvale::automaton
