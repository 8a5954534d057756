// The edit mode's draft: each gesture's effect on the start and the goals,
// and what a draft still lacks before it is a level.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "rules/level/level_draft.hpp"

namespace glintvale::level {
namespace {

using namespace draft;

// Replays the actions in order on a new draft, which has neither a start nor goals. What a press
// does depends on what came before it, so every sequence that needs goals begins with the press
// that places the start.
LevelDraft drafted(const std::vector<DraftAction>& actions) {
    LevelDraft made;
    for (const DraftAction& action : actions) apply(made, action);
    return made;
}

// The goals' centres and radii, for comparing.
std::vector<std::vector<float>> goals_of(const LevelDraft& made) {
    std::vector<std::vector<float>> goals;
    for (const Goal& goal : made.goals) {
        // The casts are needed because braces reject a narrowing conversion from integer to float.
        // Pixel coordinates are small enough for a float to hold exactly, so the comparison can be
        // exact too.
        goals.push_back({static_cast<float>(goal.x), static_cast<float>(goal.y), goal.radius});
    }
    return goals;
}

// A start of nullopt means none was placed. Each goal is written as x, y and radius, and a goal
// just added has radius 40.
struct GestureCase {
    const char* what;
    std::vector<DraftAction> actions;
    std::optional<PixelPosition> start;
    std::vector<std::vector<float>> goals;
};

TEST(LevelDraft, Gestures) {
    // A grab keeps the offset between pointer and centre: with the start at (100, 200), a press at
    // (110, 210) is off by (10, 10), so a drag to (310, 410) puts it at (300, 400). The wheel adds
    // four pixels a notch, so 40 becomes 52 after 3 and 32 after -2. With goals at x = 500 and
    // 540, a press at 535 is 35 from one and 5 from the other, so the second is taken. After a
    // Delete no goal counts as last touched, which is why a second one leaves the remaining goal
    // alone.
    const std::vector<GestureCase> cases{
        {"nothing yet", {}, std::nullopt, {}},
        {"the first press places the start",
         {Press{{100, 200}}, Release{}},
         PixelPosition{100, 200},
         {}},
        {"the next press adds a goal",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}},
         PixelPosition{100, 200},
         {{500, 600, 40}}},
        {"a press near the start grabs it, a drag moves it",
         {Press{{100, 200}}, Release{}, Press{{110, 210}}, Drag{{310, 410}}, Release{}},
         PixelPosition{300, 400},
         {}},
        {"a press on a goal grabs it, keeping where it was held",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Press{{520, 600}},
          Drag{{720, 700}}, Release{}},
         PixelPosition{100, 200},
         {{700, 700, 40}}},
        {"a drag holds a goal at the level's edge",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Drag{{5000, 0}}, Release{}},
         PixelPosition{100, 200},
         {{1023, 0, 40}}},
        {"a press past the edge places the start at the edge",
         {Press{{4000, 4000}}, Release{}},
         PixelPosition{1023, 1023},
         {}},
        {"a drag after the release moves nothing",
         {Press{{100, 200}}, Release{}, Drag{{900, 900}}},
         PixelPosition{100, 200},
         {}},
        {"the wheel over a goal sizes it, four pixels a notch",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Wheel{{510, 600}, 3}},
         PixelPosition{100, 200},
         {{500, 600, 52}}},
        {"the wheel away from goals sizes the one last touched",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Press{{800, 100}}, Release{},
          Wheel{{0, 1000}, -2}},
         PixelPosition{100, 200},
         {{500, 600, 40}, {800, 100, 32}}},
        {"the radius stops at 8 and 256",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Wheel{{500, 600}, -100},
          Press{{800, 100}}, Release{}, Wheel{{800, 100}, 100}},
         PixelPosition{100, 200},
         {{500, 600, 8}, {800, 100, 256}}},
        {"Delete removes the goal last touched",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Press{{800, 100}}, Release{},
          Press{{500, 610}}, Release{}, Delete{}},
         PixelPosition{100, 200},
         {{800, 100, 40}}},
        {"a second Delete removes nothing more",
         {Press{{100, 200}}, Release{}, Press{{500, 600}}, Release{}, Press{{800, 100}}, Release{},
          Delete{}, Delete{}},
         PixelPosition{100, 200},
         {{500, 600, 40}}},
        {"of overlapping goals the nearest centre is grabbed",
         {Press{{100, 200}}, Release{}, Press{{500, 500}}, Release{}, Press{{540, 500}}, Release{},
          Press{{535, 500}}, Drag{{535, 900}}, Release{}},
         PixelPosition{100, 200},
         {{500, 500, 40}, {540, 900, 40}}},
    };
    for (const GestureCase& c : cases) {
        const LevelDraft made = drafted(c.actions);
        EXPECT_EQ(made.start, c.start) << c.what;
        EXPECT_EQ(goals_of(made), c.goals) << c.what;
    }
}

TEST(LevelDraft, NoMoreGoalsThanALevelHolds) {
    // This press is used up by the start, so that every later press can only concern goals.
    LevelDraft made = drafted({Press{{0, 0}}, Release{}});
    // Five presses more than there is room for. With the limit of 32 that makes 37, so i / 40
    // stays 0 and the goals zigzag between y = 100 and y = 150.
    for (std::uint32_t i = 0; i < k_max_goals + 5; ++i) {
        // Neighbours in a row are 40 pixels apart, which is the radius of a new goal. Left at that
        // size, an earlier goal could be grabbed in place of a new one being added.
        apply(made, Press{{100 + 20 * (i % 40), 100 + 100 * (i / 40) + (i % 2) * 50}});
        apply(made, Release{});
        apply(made, Wheel{{1023, 1023}, -10});  // small, so that the next press misses it
    }
    EXPECT_EQ(made.goals.size(), k_max_goals);
}

TEST(LevelDraft, WhatADraftLacks) {
    // std::get throws when the draft finishes as a definition instead, so that fails the test as
    // well. A new draft lacks a goal too, yet only the start is asked for: one thing is named at a
    // time, the start before the goal.
    EXPECT_EQ(std::get<std::string>(finished(drafted({}))), "Click the level to place the start.");
    EXPECT_EQ(std::get<std::string>(finished(drafted({Press{{1, 2}}, Release{}}))),
              "Click the level to add a goal.");
    LevelDraft unnamed =
        drafted({Press{{1, 2}}, Release{}, Press{{600, 600}}, Release{}, Rename{""}});
    EXPECT_EQ(std::get<std::string>(finished(unnamed)), "The name is empty.");
    // The same draft goes on after the refusal, so finished can be asked again once the name is
    // mended. The new name has 43 characters and is shortened rather than refused.
    apply(unnamed, Rename{"Two rings and a very long name that goes on"});
    const auto done = finished(unnamed);
    // The reference taken next points into done and is valid only if done holds a definition, so
    // the test must stop here otherwise.
    ASSERT_TRUE(std::holds_alternative<LevelDefinition>(done));
    const LevelDefinition& definition = std::get<LevelDefinition>(done);
    EXPECT_EQ(definition.name, "Two rings and a very long name t");  // cut to 32
    EXPECT_EQ(definition.start, (PixelPosition{1, 2}));
    ASSERT_EQ(definition.goals.size(), 1U);
    EXPECT_EQ(definition.goals[0], (Goal{600, 600, 40.0F, false}));
    // A draft of the definition finishes as the same level.
    EXPECT_EQ(std::get<LevelDefinition>(finished(draft_of(definition))), definition);
}

// A level's name as typed and the file stem it must give.
struct StemCase {
    std::string name;
    std::string stem;
};

TEST(LevelFileStem, IsLowerCaseLettersAndDigitsJoinedByDashes) {
    // Each run of other characters between letters or digits becomes a single dash, and none is
    // kept at either end. Dots and slashes vanish the same way, so "../../etc/passwd" gives
    // "etc-passwd" and cannot lead out of a directory. A name with nothing left falls back to
    // "level", and a long one is cut to 32.
    const std::vector<StemCase> cases{
        {"Stairway", "stairway"},
        {"Two Rings", "two-rings"},
        {"  --Odd   name!!  ", "odd-name"},
        {"../../etc/passwd", "etc-passwd"},
        {"/", "level"},
        {"...", "level"},
        {"A1 b2-C3", "a1-b2-c3"},
        {std::string(40, 'x'), std::string(32, 'x')},
    };
    for (const StemCase& c : cases) {
        EXPECT_EQ(file_stem_of(c.name), c.stem) << c.name;
        // Ties the two functions together: whatever file_stem_of is expected to produce,
        // is_file_stem must accept.
        EXPECT_TRUE(is_file_stem(c.stem)) << c.stem;
    }
    // Each text breaks the form in its own way: empty, only dots, a slash, a leading dash, a
    // doubled dash, a capital, a dot inside, and too many characters.
    for (const std::string& not_a_stem :
         {std::string(), std::string(".."), std::string("a/b"), std::string("-a"),
          std::string("a--b"), std::string("Ab"), std::string("a.level"), std::string(38, 'a')}) {
        EXPECT_FALSE(is_file_stem(not_a_stem)) << not_a_stem;
    }
}

}  // namespace
}  // namespace glintvale::level
