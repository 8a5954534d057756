// The five levels: names, starts, goals, character size and the exact bytes
// of their solution texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "rules/level/level.hpp"
#include "rules/level/solutions.hpp"

namespace glintvale::level {
namespace {

// One row of the table the tests compare the built levels with. The goals are centres only,
// because the radius of 40 and the unreached mark are the same for all five levels and are filled
// in where the goals are compared.
struct Catalogue {
    LevelName name;
    std::string_view text;
    PixelPosition start;
    std::vector<PixelPosition> goals;
};

// clang-format off
const std::vector<PixelPosition> k_goal_column{{512, 200}, {512, 300}, {512, 400}, {512, 500},
                                               {512, 600}, {512, 700}, {512, 800}, {512, 900}};

// Built on the first call and shared by reference afterwards. The order of the rows is part of the
// expectation: a row's index must match both the picker's position and the enumerator's value, so
// Ramp is 0 and Circle is 4.
const std::vector<Catalogue>& catalogue() {
    static const std::vector<Catalogue> levels{
        {LevelName::Ramp, "Ramp", {200, 800}, {{800, 400}, {300, 600}}},
        {LevelName::Cliff, "Cliff", {200, 800}, k_goal_column},
        {LevelName::Tower, "Tower", {200, 100}, k_goal_column},
        {LevelName::ZigZag, "ZigZag", {50, 600},
         {{100, 420}, {300, 580}, {500, 420}, {700, 580}, {900, 420}}},
        {LevelName::Circle, "Circle", {512, 512},
         {{812, 512}, {724, 724}, {512, 812}, {299, 724},
          {212, 511}, {299, 299}, {512, 212}, {724, 299}}},
    };
    return levels;
}
// clang-format on

TEST(LevelCatalogue, PickerListsTheFiveLevelsInOrderWithTheirTexts) {
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(k_level_names.size(), catalogue().size());
    for (std::size_t i = 0; i < catalogue().size(); ++i) {
        EXPECT_EQ(k_level_names[i], catalogue()[i].name);
        // Pins the numeric values as well as the order, so inserting or reordering enumerators
        // fails here even if the picker's list is changed along with them.
        EXPECT_EQ(static_cast<std::uint8_t>(k_level_names[i]), i);
        EXPECT_EQ(display_text(k_level_names[i]), catalogue()[i].text);
    }
}

TEST(LevelCatalogue, EachLevelHasItsStartGoalsAndCharacterSizeWithNothingReached) {
    for (const Catalogue& expected : catalogue()) {
        SCOPED_TRACE(expected.text);
        const Level level = get(expected.name);
        EXPECT_EQ(level.start, expected.start);
        // Compared exactly, without a tolerance: the level must hold the very float that 0.1F
        // denotes.
        EXPECT_EQ(level.character_size, 0.1F);
        EXPECT_EQ(level.solution, solution(expected.name));
        // Must hold before the loop runs, because the loop is bounded by the level's goals but
        // also indexes the expected ones.
        ASSERT_EQ(level.goals.size(), expected.goals.size());
        for (std::size_t i = 0; i < level.goals.size(); ++i) {
            EXPECT_EQ(level.goals[i],
                      (Goal{expected.goals[i].x, expected.goals[i].y, 40.0F, false}))
                << "goal " << i;
        }
    }
}

TEST(LevelCatalogue, GetBuildsAnEqualButIndependentLevelEachTime) {
    Level first = get(LevelName::ZigZag);
    const Level second = get(LevelName::ZigZag);
    EXPECT_EQ(first, second);
    // Reaching a goal in one level must show neither in a level built earlier nor in one built
    // afterwards. Goals kept in shared storage would start the next run with some already reached.
    first.goals[0].reached = true;
    EXPECT_FALSE(second.goals[0].reached);
    EXPECT_FALSE(get(LevelName::ZigZag).goals[0].reached);
}

// 64-bit FNV-1a: a compact fingerprint of every byte of a text.
std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325U;
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would otherwise widen to a negative value
        // and flip the upper 56 bits of the hash too. The exclusive or comes before the
        // multiplication, which is what sets FNV-1a apart from FNV-1.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3U;
    }
    return hash;
}

// The first line and the size make a mismatch easy to read, while the fingerprint catches a
// changed byte anywhere in the text.
struct SolutionBytes {
    LevelName name;
    std::string_view first_line;
    std::size_t size;
    std::uint64_t fingerprint;
};

// Sizes and fingerprints taken from the reference texts, independently of the
// program's copies.
constexpr SolutionBytes k_solution_bytes[] = {
    {LevelName::Ramp, "//A ramp using the step function.\n", 206, 0x821ef70d7d56455fU},
    {LevelName::Cliff, "// Using the mix function to partition the level\n", 294,
     0x1429f3de1f00c9fbU},
    {LevelName::Tower, "// A time-based solution\n", 394, 0x287c64e664a37a44U},
    {LevelName::ZigZag, "// To make a zigzag we can use sin or modulo\n", 266, 0x72c00ffe50e4dd4dU},
    {LevelName::Circle, "//Here's a pretty complex solution!\n", 749, 0x75474f3246707f8bU},
};

TEST(LevelCatalogue, SolutionTextsAreByteExactWithLfLineEndsAndAFinalLineFeed) {
    for (const SolutionBytes& expected : k_solution_bytes) {
        const std::string_view text = solution(expected.name);
        SCOPED_TRACE(display_text(expected.name));
        EXPECT_TRUE(text.starts_with(expected.first_line));
        EXPECT_TRUE(text.ends_with(";\n}\n"));  // one line feed after the brace
        EXPECT_EQ(text.find('\r'), std::string_view::npos);
        // The size counts bytes, the final line feed included, so a text converted to CR LF would
        // fail here as well as in the search for a carriage return.
        EXPECT_EQ(text.size(), expected.size);
        EXPECT_EQ(fingerprint(text), expected.fingerprint);
    }
}

}  // namespace
}  // namespace glintvale::level
