// Levels of the player's own: the limits every one keeps, and the level
// that is played from one.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "rules/level/level_definition.hpp"

namespace glintvale::level {
namespace {

// The error a check gave, or none when it passed: printable in a failure.
std::optional<std::string> error_of(const Status<>& checked) {
    // A check that passed converts to true and has no error to read, so the conversion is tested
    // before error() is called.
    if (checked) return std::nullopt;
    return checked.error();
}

// A definition within every limit, used as the baseline. Each case changes it in one respect, so
// the message that comes back can be traced to that change alone.
LevelDefinition good() {
    return {"Good", {10, 20}, 0.1F, {Goal{30, 40, 40.0F, false}}, "fn f() {}\n"};
}

TEST(LevelDefinition, IsPlayedWithEveryGoalUnreached) {
    LevelDefinition definition = good();
    // A second goal, on the last column and with the largest radius, shows that the whole list is
    // carried over in order and not just its first entry.
    definition.goals.push_back(Goal{1023, 0, 256.0F, false});
    const Level level = level_of(definition);
    EXPECT_EQ(level.start, (PixelPosition{10, 20}));
    EXPECT_EQ(level.character_size, 0.1F);
    EXPECT_EQ(level.goals, definition.goals);
    EXPECT_EQ(level.solution, "fn f() {}\n");
    // The solution is optional. A definition without one still gives a playable level, whose
    // solution is the empty text. That differs from a definition holding an empty text:
    // check_solution refuses "".
    definition.solution.reset();
    EXPECT_EQ(level_of(definition).solution, "");
}

// A row holds a change to the good definition and the exact message expected, or nullopt where the
// definition must still pass. The change is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct LimitCase {
    const char* what;
    void (*change)(LevelDefinition&);
    std::optional<std::string> broken;
};

TEST(LevelDefinition, KeepsEveryLimit) {
    // Rejected values lie just past a limit where that is practical: 33 characters against 32, x =
    // 1024 against 1023, a radius of 7 against 8. The NaN row matters because every ordered
    // comparison with NaN is false, so a check written as "too small or too large" would let it
    // through.
    const std::vector<LimitCase> cases{
        {"as it is", [](LevelDefinition&) {}, std::nullopt},
        {"no solution", [](LevelDefinition& d) { d.solution.reset(); }, std::nullopt},
        {"the largest of all",
         [](LevelDefinition& d) {
             // All the upper limits at once, which shows that they are inclusive. The goals are
             // identical copies, so goals sharing one place are accepted too.
             d.name = std::string(k_max_name_bytes, 'x');
             d.start = {1023, 1023};
             d.character_size = 0.5F;
             d.goals.assign(k_max_goals, Goal{1023, 1023, 256.0F, false});
         },
         std::nullopt},
        {"the smallest of all",
         [](LevelDefinition& d) {
             // The lower limits are inclusive as well: one character, pixel 0, a size of 0.02 and
             // a single goal of radius 8.
             d.name = "x";
             d.start = {0, 0};
             d.character_size = 0.02F;
             d.goals.assign(1, Goal{0, 0, 8.0F, false});
         },
         std::nullopt},
        {"an empty name", [](LevelDefinition& d) { d.name.clear(); },
         "the name is not 1 to 32 printable ASCII characters without a space at either end"},
        {"a long name", [](LevelDefinition& d) { d.name.assign(33, 'x'); },
         "the name is not 1 to 32 printable ASCII characters without a space at either end"},
        {"a space at the end", [](LevelDefinition& d) { d.name = "Good "; },
         "the name is not 1 to 32 printable ASCII characters without a space at either end"},
        {"a line feed in the name", [](LevelDefinition& d) { d.name = "Go\nod"; },
         "the name is not 1 to 32 printable ASCII characters without a space at either end"},
        {"the start off the level", [](LevelDefinition& d) { d.start.x = 1024; },
         "the start lies outside the level"},
        {"a tiny character", [](LevelDefinition& d) { d.character_size = 0.01F; },
         "the character size is not between 0.02 and 0.5"},
        {"a character of no number", [](LevelDefinition& d) { d.character_size = std::nanf(""); },
         "the character size is not between 0.02 and 0.5"},
        {"no goal", [](LevelDefinition& d) { d.goals.clear(); }, "the level has no goal"},
        {"too many goals", [](LevelDefinition& d) { d.goals.resize(k_max_goals + 1, d.goals[0]); },
         "the level has more than 32 goals"},
        {"a goal off the level", [](LevelDefinition& d) { d.goals[0].y = 5000; },
         "a goal lies outside the level"},
        {"a radius too small", [](LevelDefinition& d) { d.goals[0].radius = 7.0F; },
         "a goal's radius is not a whole number from 8 to 256"},
        {"a fractional radius", [](LevelDefinition& d) { d.goals[0].radius = 40.5F; },
         "a goal's radius is not a whole number from 8 to 256"},
        {"a goal reached", [](LevelDefinition& d) { d.goals[0].reached = true; },
         "a goal is marked reached"},
        {"a solution without its line feed", [](LevelDefinition& d) { d.solution = "fn f() {}"; },
         "the solution does not end with a line feed"},
    };
    for (const LimitCase& c : cases) {
        // A fresh copy for each case, so that one row's change cannot leak into the next.
        LevelDefinition definition = good();
        c.change(definition);
        // Comparing optionals checks both the verdict and the wording: an unexpected pass, an
        // unexpected failure and a different message all show up here.
        EXPECT_EQ(error_of(check_limits(definition)), c.broken) << c.what;
    }
}

TEST(LevelDefinition, ASolutionFitsOnlyWithinTheLimits) {
    // Some rows break more than one rule and so fix which is reported. The text of 8193 line feeds
    // also has far more than 512 lines, yet its length is named, so the size is checked before the
    // lines are counted. The row with "\r\n" does end with a line feed and fails only for its
    // carriage return, while a tab is allowed.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"fn f() {}\n", std::nullopt},
        {"\t// tabs are fine\n", std::nullopt},
        {"", "the solution is empty"},
        {"fn f() {}", "the solution does not end with a line feed"},
        {"fn f() {}\r\n", "the solution holds a control character"},
        {std::string(k_max_solution_bytes, '\n') + "\n", "the solution is longer than 8192 bytes"},
        {std::string(513, '\n'), "the solution has more than 512 lines"},
        {std::string(1025, 'x') + "\n", "a line of the solution is longer than 1024 bytes"},
    };
    for (const auto& [solution, fault] : cases) {
        // Only the first 40 characters label a failure, since some of the texts run to thousands
        // of bytes.
        EXPECT_EQ(error_of(check_solution(solution)), fault) << solution.substr(0, 40);
    }
}

}  // namespace
}  // namespace glintvale::level
