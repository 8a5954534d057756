// Levels of the player's own through `update`, with the real scene and
// sampler and a data folder of the test's own: made in the edit mode, kept,
// written, played, cleared; pasted as text, checked, refused; and never a
// change to anything the player made when a pasted text is no level.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "app/update_fixture.hpp"
#include "save/folder.hpp"
#include "save/level_text.hpp"
#include "support/scratch_folder.hpp"

namespace glintvale::app {
namespace {

namespace fs = std::filesystem;
using level::draft::Press;
using level::draft::Release;
using level::draft::Rename;
using testing::k_floor;

// Holds no solution, so pasting it needs no check by a run. Other tests cut this text at "goal
// 800" and replace "500 600" in it, so both pieces must stay in it, spelled exactly so.
const std::string k_two_rings =
    "glintvale level 1\nname Two rings\nstart 200 800\nsize 0.1\ngoal 500 600 40\n"
    "goal 800 100 32\nend\n";

// Drives the game by messages alone and looks at both its state and the files it leaves. The
// folder belongs to the fixture and not to the game, so a test can end one game and start another
// on the same files.
class OwnLevels : public testing::Update {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(restart()); }

    // The old runtime is destroyed before the new one starts, so two games never share the folder,
    // and whatever the new game knows of earlier levels it has read from disk. The folder and the
    // save delay given in `setup` are overwritten here; its other fields, such as `check_level`,
    // pass through.
    void restart(GameSetup setup = {}) {
        runtime_.reset();
        setup.data_folder = folder_;
        setup.save_delay = std::chrono::milliseconds(20);
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    }

    void edit(level::DraftAction action) { send(message::EditDraft{std::move(action)}); }
    // A press and a release at one place, with no drag between. On a new draft the first click
    // sets the start and the next one adds a goal.
    void click(std::uint32_t x, std::uint32_t y) {
        edit(Press{{x, y}});
        edit(Release{});
    }

    // Runs until the level is cleared; whether it was within `limit` steps.
    bool run_until_cleared(std::uint32_t limit = 20000) {
        send(message::Run{});
        // Throws, and so fails the test, if Run did not start a run.
        const auto started = std::get<automaton::Running>(game().run_state).started;
        for (std::uint32_t step = 1; step <= limit; ++step) {
            if (!std::holds_alternative<automaton::Running>(game().run_state)) break;
            // Tick times are counted from the run's own start, not read from a clock: tick 3 comes
            // exactly three step intervals after it. The outcome therefore does not depend on how
            // fast the machine is.
            send(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        }
        // False both when the limit is used up and when the run ended in some way other than
        // clearing.
        return std::holds_alternative<automaton::Cleared>(game().run_state);
    }

    // The best, the saved text and the notice for the level being played.
    std::string best() const { return best_text(game().saves, *level_key(game())); }
    // Empty when the player has no work saved for this level.
    std::optional<std::string> saved() const {
        return saved_work(game().saves, *level_key(game())).text;
    }
    std::string notice() const { return save_notice(game().saves); }

    std::vector<std::string> level_files() const {
        std::vector<std::string> names;
        std::error_code error;
        // With `error` passed, a levels folder that does not exist yet gives an empty list instead
        // of an exception.
        for (const auto& entry : fs::directory_iterator(folder_ / "levels", error)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must be declared before `folder_`, whose initialiser calls `scratch_.path()`: members are
    // initialised in the order of their declaration.
    test_support::ScratchFolder scratch_{"glintvale-own"};
    // The game's data folder, which it makes itself.
    fs::path folder_ = scratch_.path() / "data";
};

// Follows one level through its whole life: an untouched draft, a draft refused for want of a
// goal, a kept level, a cleared run, and the same level again after a restart.
TEST_F(OwnLevels, ALevelMadeInTheEditModeIsKeptPlayedAndClearedWithItsOwnBest) {
    send(message::NewLevel{});
    ASSERT_TRUE(game().edit);
    send(message::PlayDraft{});
    EXPECT_FALSE(game().edit) << "Play leaves a draft not yet begun, keeping nothing";
    EXPECT_TRUE(game().saves.own.empty());
    send(message::NewLevel{});
    click(200, 800);
    send(message::PlayDraft{});
    EXPECT_EQ(game().edit->problem, "Click the level to add a goal.");
    // On the floor k_floor makes (solid below y 512), to the right.
    click(600, 540);
    // The stem comes from this name: "Floor walk" becomes `floor-walk`, used below both as the key
    // in the game and in the saved data.
    edit(Rename{"Floor walk"});
    send(message::PlayDraft{});
    ASSERT_FALSE(game().edit);
    EXPECT_EQ(game().own_level, "floor-walk");
    EXPECT_EQ(game().level.start, (level::PixelPosition{200, 800}));
    ASSERT_EQ(game().level.goals.size(), 1U);
    EXPECT_EQ(game().level.goals[0], (level::Goal{600, 540, 40.0F, false}));
    EXPECT_EQ(game().character.x, 200U);

    // Reads the folder afresh instead of asking the game, which shows that the level has reached
    // the disk by the time Play is handled.
    const auto written = save::load(folder_);
    ASSERT_EQ(written.own.size(), 1U);
    EXPECT_EQ(written.own[0].stem, "floor-walk");
    EXPECT_EQ(written.own[0].definition.name, "Floor walk");
    // Nothing has cleared the level yet; a solution appears only after the run below.
    EXPECT_FALSE(written.own[0].definition.solution);

    type_text(k_floor);
    ASSERT_TRUE(run_until_cleared());
    EXPECT_NE(best(), "");
    send(message::Stop{});

    // After a restart it is listed with its best and its shader; the shader
    // that cleared it became its solution.
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_EQ(game().saves.own.size(), 1U);
    send(message::OwnLevelSelected{"floor-walk"});
    EXPECT_EQ(game().own_level, "floor-walk");
    EXPECT_NE(best(), "");
    EXPECT_EQ(saved(), k_floor);
    EXPECT_EQ(game().level.solution, k_floor);
    send(message::LevelSelected{level::LevelName::Ramp});
    // Choosing a built-in level must unset the own level, or work on Ramp would be filed under
    // `floor-walk`.
    EXPECT_FALSE(game().own_level);
    EXPECT_FALSE(saved()) << "Ramp keeps its own work";
}

// A best and a solution hold only for the goals they were reached with. Moving a goal has to drop
// both, in the game and on disk, while the level keeps its place and its stem.
TEST_F(OwnLevels, EditingALevelKeepsItsStemAndDropsItsBest) {
    // Pasting is a short way to a kept level; the empty solution means that no check is involved.
    send(message::PasteLevel{
        save::level_text({"Walk", {200, 800}, 0.1F, {{600, 540, 40.0F, false}}, {}})});
    ASSERT_EQ(game().own_level, "walk");
    type_text(k_floor);
    ASSERT_TRUE(run_until_cleared());
    send(message::Stop{});
    ASSERT_NE(best(), "");
    ASSERT_EQ(game().level.solution, k_floor);

    send(message::EditLevel{});
    ASSERT_TRUE(game().edit);
    EXPECT_EQ(game().edit->replacing, "walk");
    // The press lands on the goal's centre and so takes hold of it instead of adding another; the
    // drag then moves its x from 600 to 700.
    edit(Press{{600, 540}});
    edit(level::draft::Drag{{700, 540}});
    edit(Release{});
    send(message::PlayDraft{});
    // Still one level: the edited draft replaced `walk` and was not kept beside it.
    ASSERT_EQ(game().saves.own.size(), 1U);
    EXPECT_EQ(game().own_level, "walk");
    EXPECT_EQ(game().level.goals[0], (level::Goal{700, 540, 40.0F, false}));
    EXPECT_EQ(best(), "") << "the old best was for other goals";
    EXPECT_EQ(game().level.solution, "") << "so was the shader that cleared it";
    const auto written = save::load(folder_);
    ASSERT_EQ(written.own.size(), 1U);
    EXPECT_EQ(written.own[0].definition.goals[0].x, 700U);
    EXPECT_FALSE(written.best.own.contains("walk"));
}

TEST_F(OwnLevels, APastedLevelIsKeptOnceUnderAStemOfItsOwn) {
    send(message::PasteLevel{k_two_rings});
    EXPECT_EQ(game().own_level, "two-rings");
    EXPECT_EQ(notice(), "The level Two rings is now one of your levels.");
    send(message::PasteLevel{k_two_rings});
    EXPECT_EQ(game().saves.own.size(), 1U) << "the same level is not kept twice";
    EXPECT_EQ(notice(), "The pasted level is one of your levels already: Two rings.");

    std::string other = k_two_rings;
    // The 7 is the length of "500 600". One coordinate now differs while the name stays the same,
    // so this counts as another level and needs a different stem.
    other.replace(other.find("500 600"), 7, "501 600");
    send(message::PasteLevel{other});
    ASSERT_EQ(game().saves.own.size(), 2U);
    EXPECT_EQ(game().own_level, "two-rings-2");
    // '-' sorts before '.', so the file with the suffix comes first.
    EXPECT_EQ(level_files(), (std::vector<std::string>{"two-rings-2.level", "two-rings.level"}));
}

TEST_F(OwnLevels, APastedTextThatIsNoLevelChangesNothing) {
    // A kept level and typed text come first, so that each refusal below has something it could
    // damage.
    send(message::PasteLevel{k_two_rings});
    type_text(k_floor);
    const auto files = level_files();
    // Each pair is a text and the reason expected in the notice. The third text is cut before its
    // second goal and so lacks `end`; the fourth is 1,048,576 characters long, far over the 16 KB
    // limit.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty: there is no level in the text"},
        {k_floor, "not a Glintvale level: its first line should be 'glintvale level 1'"},
        {k_two_rings.substr(0, k_two_rings.find("goal 800")),
         "truncated: the text ends before 'end'"},
        {std::string(1 << 20, 'x'), "too long to be a level (more than 16 KB)"},
        {"glintvale level 9\nname x\n", "written by a newer version (format 9)"},
    };
    for (const auto& [text, reason] : cases) {
        send(message::PasteLevel{text});
        EXPECT_EQ(notice(), "The pasted text is not a level: " + reason + ".");
        EXPECT_EQ(game().saves.own.size(), 1U);
        EXPECT_EQ(game().own_level, "two-rings");
        EXPECT_EQ(game().code.text(), k_floor) << "the player's text stays";
        EXPECT_EQ(level_files(), files);
    }
}

TEST_F(OwnLevels, APastedLevelWithASolutionIsKeptOnlyOnceItClears) {
    const std::string with_solution =
        save::level_text({"Solved", {200, 800}, 0.1F, {{600, 540, 40.0F, false}}, k_floor});
    std::vector<std::string> checked;
    std::optional<std::string> refusal = "does not clear it within 100000 steps";
    GameSetup setup;
    // Stands in for the real check. It captures by reference, so clearing `refusal` later changes
    // its answer without a restart, and `checked` records each call.
    setup.check_level = [&](const level::LevelDefinition& definition) -> Status<> {
        checked.push_back(definition.name);
        if (refusal) return Error{*refusal};
        return Ok{};
    };
    ASSERT_NO_FATAL_FAILURE(restart(setup));
    send(message::PasteLevel{with_solution});
    EXPECT_EQ(checked, std::vector<std::string>{"Solved"});
    EXPECT_TRUE(game().saves.own.empty());
    EXPECT_EQ(notice(),
              "The pasted level was not kept: its solution does not clear it within 100000 "
              "steps.");

    refusal.reset();
    send(message::PasteLevel{with_solution});
    ASSERT_EQ(game().saves.own.size(), 1U);
    EXPECT_EQ(game().own_level, "solved");
    send(message::PasteLevel{k_two_rings});
    // The two pastes of "Solved" made the two calls; this third paste added none.
    EXPECT_EQ(checked.size(), 2U) << "a level without a solution needs no check";
}

TEST_F(OwnLevels, NoMoreLevelsAreKeptThanTheLimit) {
    // The names L0, L1 and so on make each text a different level, since a repeated one would not
    // be kept and the count would fall short.
    for (std::size_t i = 0; i < save::k_max_own_levels; ++i) {
        send(message::PasteLevel{
            save::level_text({"L" + std::to_string(i), {1, 1}, 0.1F, {{5, 5, 40.0F, false}}, {}})});
    }
    ASSERT_EQ(game().saves.own.size(), save::k_max_own_levels);
    send(message::PasteLevel{k_two_rings});
    EXPECT_EQ(game().saves.own.size(), save::k_max_own_levels);
    EXPECT_EQ(notice(), "You have 100 levels already: no more can be kept.");
    // Levels drawn in the edit mode meet the same limit as pasted ones, but the reason appears in
    // the draft and not as a notice.
    send(message::NewLevel{});
    click(1, 1);
    click(500, 500);
    send(message::PlayDraft{});
    ASSERT_TRUE(game().edit) << "the draft stays open, nothing lost";
    EXPECT_EQ(game().edit->problem, "You have 100 levels already: no more can be kept.");
}

}  // namespace
}  // namespace glintvale::app
