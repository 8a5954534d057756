// "Record" in the game's window: Ramp's solution loaded, the button records
// the level and the shader in force off the GUI thread, says so on the button
// meanwhile, and the notice then names the file, which holds the whole run;
// a recordings folder that cannot be made says why in the notice; a recording
// of a shader that turns slow is stopped by the button pressed again, and by
// the window closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "game_window.hpp"
#include "support/gif_reader.hpp"

namespace glintvale::app::testing {
namespace {

// Ramp's solution: dark grey ground below the ramp, blue air above it.
bool shows_ramp_solution(const Screenshot& shot) {
    const auto [gx, gy] = level_to_screen(100, 100);
    const auto [ax, ay] = level_to_screen(900, 900);
    return near(shot.at(gx, gy), Rgb8{26, 26, 26}) && near(shot.at(ax, ay), Rgb8{26, 26, 255});
}

// "Record" sits left of Run; "Recording..." is wider and reaches x = 745,
// which the label leaves clear at the button's top.
constexpr int k_record_x = 800, k_record_y = 1060;
constexpr int k_recording_only_x = 745, k_button_top_y = 1046;
// The notice between Reset and Record, in the warning colour.
constexpr Rect k_notice{80, 1042, 660, 38};
constexpr Rgb8 k_warning{220, 165, 97};

class Recording : public GameWindow {
  protected:
    void load_ramp_solution() {
        ASSERT_TRUE(click(layout::k_load_solution_x, layout::k_load_solution_y));
        bool held = false;
        wait_for_screen(shows_ramp_solution, held);
        ASSERT_TRUE(held) << "Ramp's solution never showed";
        ASSERT_TRUE(wait_for_input_handled());
    }

    // The first "recorded PATH" or "recording PATH failed" line after `from`.
    std::optional<std::string> finished_line(std::size_t from) const {
        const std::string text = log().substr(std::min(from, log().size()));
        std::smatch match;
        if (std::regex_search(
                text, match,
                std::regex("(recorded [^\\r\\n]+|recording [^\\r\\n]+ failed[^\\r\\n]*)"))) {
            return match.str(1);
        }
        return std::nullopt;
    }

    bool notice_shows(const Screenshot& shot) const {
        return count(shot, k_notice, k_warning, 8) > 40;
    }

    static bool says_recording(const Screenshot& shot) {
        return near(shot.at(k_recording_only_x, k_button_top_y), k_primary, 30);
    }

    // Waits until the button says it records; whether it did.
    bool wait_until_recording() const {
        bool held = false;
        wait_for_screen(says_recording, held);
        return held;
    }

    // Waits until the button says "Record" again and the notice shows;
    // whether they did.
    bool wait_until_recorded_with_notice() const {
        bool held = false;
        wait_for_screen(
            [&](const Screenshot& shot) { return !says_recording(shot) && notice_shows(shot); },
            held);
        return held;
    }
};

TEST_F(Recording, RecordsTheRunOffTheGuiThreadAndSaysWhereTheFileWent) {
    ASSERT_NO_FATAL_FAILURE(load_ramp_solution());
    const std::size_t start = mark();
    ASSERT_TRUE(click(k_record_x, k_record_y));
    ASSERT_TRUE(move_mouse(400, 600)) << "off the button, whose hover shade is lighter";

    // While it records the button says so, and the window keeps drawing.
    EXPECT_TRUE(wait_until_recording()) << "the button never said it was recording";

    std::optional<std::string> finished;
    ASSERT_TRUE(
        poll_until([&] { return (finished = finished_line(start)).has_value(); }, k_timeout))
        << "the recording never finished";
    ASSERT_TRUE(finished->starts_with("recorded ")) << *finished;
    const std::filesystem::path path = finished->substr(9);
    EXPECT_EQ(path.parent_path(), data_home() / "glintvale" / "recordings");
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("ramp-\\d{8}-\\d{6}\\.gif")))
        << path;

    // Back to "Record", with the notice.
    EXPECT_TRUE(wait_until_recorded_with_notice())
        << "no notice, or the button still says it records";

    // The whole run of Ramp's solution: 726 steps, a frame every sixth.
    const test_support::DecodedGif gif = test_support::read_gif(path);
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, 512U);
    EXPECT_EQ(gif.frames.size(), 726U / 6 + 1);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames.back().delay, 300);
}

class RecordingNowhere : public Recording {
  protected:
    // A file where the recordings folder should be.
    void before_start() override {
        std::filesystem::create_directories(data_home() / "glintvale");
        std::ofstream(data_home() / "glintvale" / "recordings") << "not a folder";
    }
};

TEST_F(RecordingNowhere, AFolderThatCannotBeMadeSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(load_ramp_solution());
    const std::size_t start = mark();
    ASSERT_TRUE(click(k_record_x, k_record_y));
    std::optional<std::string> finished;
    ASSERT_TRUE(
        poll_until([&] { return (finished = finished_line(start)).has_value(); }, k_timeout))
        << "the recording never finished";
    EXPECT_TRUE(finished->starts_with("recording ")) << *finished;
    EXPECT_NE(finished->find("Not a directory"), std::string::npos) << *finished;
    bool held = false;
    wait_for_screen([&](const Screenshot& shot) { return notice_shows(shot); }, held);
    EXPECT_TRUE(held) << "no notice";
    std::ifstream kept(data_home() / "glintvale" / "recordings");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a folder");
}

class RecordingSlowly : public Recording {
  protected:
    // Clicks "Record" and waits until the button says it records.
    void start_recording() {
        ASSERT_TRUE(click(k_record_x, k_record_y));
        ASSERT_TRUE(move_mouse(400, 600));
        ASSERT_TRUE(wait_until_recording()) << "the button never said it was recording";
    }

    std::vector<std::filesystem::path> recordings() const {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 data_home() / "glintvale" / "recordings", error)) {
            found.push_back(entry.path());
        }
        return found;
    }
};

// The recording's own deadlines are far longer than these waits: what ends
// it is the button pressed again, then the window closing.
TEST_F(RecordingSlowly, ThePressedButtonStopsARecordingAndSoDoesClosingTheWindow) {
    ASSERT_NO_FATAL_FAILURE(type_accepted_code(k_slowing));
    std::size_t start = mark();
    ASSERT_NO_FATAL_FAILURE(start_recording());
    ASSERT_TRUE(click(k_record_x, k_record_y)) << "\"Recording...\" pressed";
    std::optional<std::string> finished;
    ASSERT_TRUE(
        poll_until([&] { return (finished = finished_line(start)).has_value(); }, k_timeout))
        << "the recording never finished";
    EXPECT_TRUE(finished->starts_with("recording ")) << *finished;
    EXPECT_TRUE(finished->ends_with(" failed: the recording was stopped")) << *finished;
    EXPECT_TRUE(wait_until_recorded_with_notice())
        << "no notice, or the button still says it records";
    EXPECT_TRUE(recordings().empty()) << "nothing written, nothing left behind";

    start = mark();
    ASSERT_NO_FATAL_FAILURE(start_recording());
    EXPECT_TRUE(close_window()) << "the game did not end, or not well";
    finished = finished_line(start);
    ASSERT_TRUE(finished.has_value()) << log().substr(start);
    EXPECT_TRUE(finished->ends_with(" failed: the recording was stopped")) << *finished;
    EXPECT_TRUE(recordings().empty());
}

}  // namespace
}  // namespace glintvale::app::testing
