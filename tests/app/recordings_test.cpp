// "Record" through `update`: the recording's file name, the states in which
// the button does something, and the notices that say where the file went or
// why there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/recordings.hpp"
#include "support/gif_reader.hpp"
#include "support/scratch_folder.hpp"
#include "update_fixture.hpp"

namespace glintvale::app::testing {
namespace {

namespace fs = std::filesystem;

TEST(RecordingPath, NamesTheLevelAndTheTimeAndNeverAFileThatExists) {
    const test_support::ScratchFolder scratch("recording-names");
    const fs::path& folder = scratch.path();
    // 2026-12-17 22:58:09 UTC.
    const auto when = std::chrono::system_clock::from_time_t(1797548289);
    const std::vector<std::pair<std::string, std::string>> names{
        {"ramp", "ramp-20261217-225809.gif"},
        {"my-tall-tower", "my-tall-tower-20261217-225809.gif"},
    };
    for (const auto& [level, name] : names) {
        EXPECT_EQ(recording_path(folder, level, when), folder / name);
    }
    std::ofstream(folder / "ramp-20261217-225809.gif") << "taken";
    EXPECT_EQ(recording_path(folder, "ramp", when),
              folder / "ramp-20261217-225809-2.gif");
    fs::create_directories(folder / "ramp-20261217-225809-2.gif");
    EXPECT_EQ(recording_path(folder, "ramp", when),
              folder / "ramp-20261217-225809-3.gif");
}

class Recordings : public Update {
  protected:
    void SetUp() override {
        GameSetup setup;
        setup.data_folder = data_;
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    }

    std::vector<fs::path> recordings() const {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data_ / "recordings", error)) {
            found.push_back(entry.path());
        }
        return found;
    }

    test_support::ScratchFolder scratch_{"recordings-data"};
    // The game's data folder, which it makes itself.
    fs::path data_ = scratch_.path() / "data";
};

TEST_F(Recordings, RecordsTheShaderInForceAndSaysWhereTheFileWent) {
    send(message::LevelSelected{level::LevelName::Cliff});
    send(message::LoadSolution{});
    ASSERT_TRUE(stopped());
    send(message::Record{});  // waits for the recording's task
    EXPECT_FALSE(game().recordings.busy);
    const auto files = recordings();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_TRUE(files[0].filename().string().starts_with("cliff-")) << files[0];
    EXPECT_EQ(game().recordings.notice, "Recorded to " + files[0].string());
    // The Cliff solution's run: 985 steps, a frame every sixth and the last.
    const auto gif = test_support::read_gif(files[0]);
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.frames.size(), 985U / 6 + 2);
    EXPECT_TRUE(stopped()) << "recording leaves the window's own run alone";

    send(message::DismissNotices{});
    EXPECT_FALSE(game().recordings.notice.has_value());
}

TEST_F(Recordings, RecordsALevelOfThePlayersOwnUnderItsStem) {
    // One ring below the start: a character falling through air touches it
    // within a few dozen steps, where on Ramp it would never clear.
    fs::create_directories(data_ / "levels");
    std::ofstream(data_ / "levels" / "quick-drop.level")
        << "glintvale level 1\nname Quick drop\nstart 200 800\nsize 0.1\ngoal 200 740 40\nend\n";
    runtime_.reset();
    GameSetup setup;
    setup.data_folder = data_;
    ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    send(message::OwnLevelSelected{"quick-drop"});
    ASSERT_EQ(game().own_level, "quick-drop");
    type_text(k_all_air);
    ASSERT_TRUE(stopped());
    send(message::Record{});
    const auto files = recordings();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_TRUE(files[0].filename().string().starts_with("quick-drop-")) << files[0];
    const auto gif = test_support::read_gif(files[0]);
    ASSERT_EQ(gif.error, "");
    EXPECT_GE(gif.frames.size(), 2U);
    EXPECT_LT(gif.frames.size(), 20U) << "the run cleared the player's level, not Ramp";
}

TEST_F(Recordings, DoesNothingWhileARunMovesOrTheTextDoesNotCompile) {
    send(message::LoadSolution{});
    send(message::Run{});
    send(message::Record{});
    EXPECT_FALSE(game().recordings.notice.has_value());
    EXPECT_FALSE(game().recordings.busy);

    send(message::Stop{});
    type_text(k_broken);
    ASSERT_TRUE(failed());
    send(message::Record{});
    EXPECT_FALSE(game().recordings.notice.has_value());
    EXPECT_TRUE(recordings().empty());
}

TEST_F(Recordings, AFolderThatCannotBeMadeSaysWhyInTheNotice) {
    fs::create_directories(data_);
    std::ofstream(data_ / "recordings") << "not a folder";
    send(message::LoadSolution{});
    send(message::Record{});
    ASSERT_TRUE(game().recordings.notice.has_value());
    EXPECT_TRUE(game().recordings.notice->starts_with("Could not record: cannot write the "
                                                      "recording '"))
        << *game().recordings.notice;
    EXPECT_NE(game().recordings.notice->find("Not a directory"), std::string::npos);
    EXPECT_FALSE(game().recordings.busy);
}

TEST(RecordingsWithoutAFolder, SayNothingCanBeRecorded) {
    auto [state, startup] = new_game(GameSetup{});
    Runtime runtime(std::move(state), std::move(startup), update, ui::Host::Headless);
    runtime.dispatch(message::Record{});
    EXPECT_EQ(runtime.state().recordings.notice,
              "Nothing recorded: neither XDG_DATA_HOME nor HOME is set");
    EXPECT_FALSE(runtime.state().recordings.busy);
}

}  // namespace
}  // namespace glintvale::app::testing
