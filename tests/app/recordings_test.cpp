// "Record" through `update`: the recording's file name, the states in which
// the button does something, and the notices that say where the file went or
// why there is none. Recordings are made in helper processes forked from
// this test's own zygote, started in main() before any thread as the game's
// is: a runaway shader's recording is killed at its deadline while `update`
// goes on, and pressing Record again or closing the window ends it at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/helper.hpp"
#include "app/recordings.hpp"
#include "shader_gate/launch.hpp"
#include "support/gif_reader.hpp"
#include "support/scratch_folder.hpp"
#include "update_fixture.hpp"

namespace glintvale::app::testing {

// Forks the game's own helpers; made in main().
std::shared_ptr<shader_gate::Zygote> g_zygote;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Free at time 0; from the first frames on, a billion steps a pixel and
// more: no frame after the first ever comes back.
constexpr const char* k_slower_with_time =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    var s = 0.0;\n"
    "    let n = u32(uniforms.time * 100000000000.0);\n"
    "    for (var i = 0u; i < n; i++) { s += sin(f32(i) * in.xy.x); }\n"
    "    return vec4<f32>(fract(s), 0.0, 1.0, 1.0);\n}\n";

RecordingHelpers helpers(shader_gate::RecordingLimits limits = {}) {
    return RecordingHelpers{shader_gate::Zygote::launcher(g_zygote), limits};
}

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
        ASSERT_NO_FATAL_FAILURE(start_with(helpers()));
    }

    void start_with(RecordingHelpers recordings) {
        runtime_.reset();
        GameSetup setup;
        setup.data_folder = data_;
        setup.recordings = std::move(recordings);
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    }

    // Handles `message` and what follows at once, without waiting for a
    // task (the recording's) to finish.
    void send_now(Message message) {
        runtime_->dispatch(std::move(message));
        runtime_->process_pending();
    }

    // Handles messages until the recording under way has finished. One that
    // is not over within two minutes never will be (the deadlines of these
    // tests are seconds or hours): the test fails, and ends here, since the
    // game's tasks would be waited for without end.
    void await_recording() {
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (game().recordings.busy) {
            runtime_->process_pending();
            if (!game().recordings.busy) break;
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the recording did not end";
                std::fflush(stdout);
                std::_Exit(EXIT_FAILURE);
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    // Everything in the recordings folder, hidden files included.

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
    ASSERT_NO_FATAL_FAILURE(start_with(helpers()));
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

TEST_F(Recordings, ARunawayShaderIsStoppedAtItsDeadlineWhileUpdateGoesOn) {
    ASSERT_NO_FATAL_FAILURE(
        start_with(helpers({.start_budget = 20s, .progress_budget = 3s, .whole_budget = 1h})));
    type_text(k_slower_with_time);
    ASSERT_TRUE(stopped()) << game().compile_error;
    send_now(message::Record{});
    ASSERT_TRUE(game().recordings.busy);

    // Meanwhile the window's game goes on: a text of its own, a run, steps.
    send_now(message::CodeEditorAction{ui::SelectAll{}});
    send_now(message::CodeEditorAction{ui::PasteText{k_floor}});
    ASSERT_TRUE(stopped()) << game().compile_error;
    send_now(message::Run{});
    const auto started = std::get<automaton::Running>(game().run_state).started;
    for (std::int64_t step = 1; step <= 20; ++step) {
        send_now(message::Tick{started + automaton::k_step_interval * step});
    }
    EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, 20U);
    EXPECT_TRUE(game().recordings.busy) << "the recording ended before its deadline";

    ASSERT_NO_FATAL_FAILURE(await_recording());
    EXPECT_EQ(game().recordings.notice,
              "Could not record: no frame was drawn for 3 s, so the recording was stopped (the "
              "shader draws too slowly)");
    EXPECT_TRUE(recordings().empty()) << "nothing is left in the recordings folder";
    EXPECT_TRUE(std::holds_alternative<automaton::Running>(game().run_state));
}

// Pressing "Record" again, and closing the window, end a recording at once:
// its deadlines here are longer than any test waits.
TEST_F(Recordings, RecordPressedAgainOrTheWindowClosingStopsARecordingAtOnce) {
    const std::vector<std::pair<std::string, std::function<Message()>>> stops{
        {"Record pressed again", [] { return message::Record{}; }},
        {"the window closing", [] { return message::WindowClosed{}; }},
    };
    for (const auto& [what, stop] : stops) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(
            start_with(helpers({.start_budget = 20s, .progress_budget = 1h, .whole_budget = 2h})));
        type_text(k_slower_with_time);
        ASSERT_TRUE(stopped()) << game().compile_error;
        send_now(message::Record{});
        ASSERT_TRUE(game().recordings.busy);
        send_now(stop());
        ASSERT_NO_FATAL_FAILURE(await_recording());
        EXPECT_EQ(game().recordings.notice, "Recording stopped: nothing was written");
        EXPECT_TRUE(recordings().empty());
    }
}

TEST_F(Recordings, AMissingZygoteSaysWhyNothingWasRecorded) {
    ASSERT_NO_FATAL_FAILURE(start_with(RecordingHelpers{
        [] { return Result<shader_gate::Launched>(Error{"The shader checker could not be "
                                                        "started: the zygote is gone"}); },
        {}}));
    send(message::LoadSolution{});
    send(message::Record{});
    EXPECT_EQ(game().recordings.notice,
              "Could not record: The shader checker could not be started: the zygote is gone");
    EXPECT_FALSE(game().recordings.busy);
}

TEST(RecordingsWithoutAFolder, SayNothingCanBeRecorded) {
    GameSetup setup;
    setup.recordings = helpers();
    auto [state, startup] = new_game(std::move(setup));
    Runtime runtime(std::move(state), std::move(startup), update, ui::Host::Headless);
    runtime.dispatch(message::Record{});
    EXPECT_EQ(runtime.state().recordings.notice,
              "Nothing recorded: neither XDG_DATA_HOME nor HOME is set");
    EXPECT_FALSE(runtime.state().recordings.busy);
}

TEST(RecordingsWithoutAHelper, SayNothingCanBeRecorded) {
    const test_support::ScratchFolder scratch("recordings-unused");
    GameSetup setup;
    setup.data_folder = scratch.path();
    auto [state, startup] = new_game(std::move(setup));
    Runtime runtime(std::move(state), std::move(startup), update, ui::Host::Headless);
    runtime.dispatch(message::Record{});
    EXPECT_EQ(runtime.state().recordings.notice,
              "Nothing recorded: this game has no helper process to record in");
    EXPECT_FALSE(runtime.state().recordings.busy);
}

}  // namespace
}  // namespace glintvale::app::testing

int main(int argc, char** argv) {
    // First, while this process has a single thread and no device.
    auto zygote = glintvale::shader_gate::Zygote::start(glintvale::app::serve_helper);
    if (!zygote) {
        std::fprintf(stderr, "%s\n", zygote.error().c_str());
        return 1;
    }
    glintvale::app::testing::g_zygote = std::move(zygote).value();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
