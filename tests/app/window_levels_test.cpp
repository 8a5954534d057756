// A level of the player's own in the game's window, as a player makes and
// shares one: "New level", the start and goals placed with the pointer (one
// goal removed with Delete, one sized with the wheel), a name typed, "Play";
// the level saved, played to a clear, copied as text through the clipboard,
// and pasted back into a game on a fresh data folder, which checks its
// solution and keeps it as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_window.hpp"
#include "save/folder.hpp"
#include "save/level_text.hpp"

namespace glintvale::app::testing {
namespace {

namespace fs = std::filesystem;

// Solid below the middle: the character falls onto y 512 and walks right.
const std::string k_floor_shader =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { "
    "return vec4<f32>(0.0, 0.0, step(0.5, in.xy.y), 1.0); }";

// Where the edit mode puts things (view.cpp): the draft over the level, the
// name field and "Play" under it; "New level" beside the picker; "Copy
// level" and "Paste level" at the right of the status row.
constexpr int k_new_level_x = 220, k_new_level_y = 20;
constexpr int k_name_x = 1162, k_row_y = 1055;
constexpr int k_play_x = 1398;
constexpr int k_copy_x = 1698, k_paste_x = 1840;
constexpr Rgb8 k_canvas{13, 13, 13};
constexpr Rgb8 k_red{255, 0, 0};
constexpr Rgb8 k_start_green{118, 148, 106};

// The centre of level pixel (x, y) on the screen: row 0 at the top is the
// level's y 1023.
std::pair<int, int> pixel_on_screen(int x, int y) {
    return {layout::k_level.x + x, layout::k_level.y + layout::k_level.height - 1 - y};
}

// The square of level pixels around (x, y), on the screen.
Rect around(int x, int y, int half) {
    const auto [sx, sy] = pixel_on_screen(x, y);
    return {sx - half, sy - half, 2 * half + 1, 2 * half + 1};
}

// A ring of `colour` around the level point (x, y) of about `radius`.
int ring_pixels(const Screenshot& shot, int x, int y, int radius, Rgb8 colour) {
    return count(shot, around(x, y, radius + 4), colour, 30);
}

std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A program of the test's own (xclip), ended by its id.
class Child {
  public:
    explicit Child(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

class OwnLevelWindow : public GameWindow {
  protected:
    fs::path level_path(const fs::path& home) const {
        return home / "glintvale" / save::level_file("floor-walk");
    }

    // The level in the file at `path` once `condition` holds for it.
    std::optional<level::LevelDefinition> wait_for_level(
        const fs::path& path, const std::function<bool(const level::LevelDefinition&)>& condition) {
        std::optional<level::LevelDefinition> found;
        poll_until(
            [&] {
                auto read = save::parse_level_text(file_text(path));
                if (!read || !condition(read.value())) return false;
                found = read.value();
                return true;
            },
            k_timeout);
        return found;
    }

    void wait_until(const std::function<bool(const Screenshot&)>& condition,
                    const char* what) const {
        bool held = false;
        wait_for_screen(condition, held);
        ASSERT_TRUE(held) << what;
    }

    bool wait_for_log(const std::string& line, std::size_t from) const {
        return poll_until([&] { return log().find(line, from) != std::string::npos; }, k_timeout);
    }
};

TEST_F(OwnLevelWindow, MadeSavedClearedCopiedAndPastedIntoAFreshDataFolder) {
    // --- Made in the edit mode ------------------------------------------------
    ASSERT_TRUE(click(k_new_level_x, k_new_level_y));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& shot) {
            return near(
                shot.at(level_to_screen(500, 500).first + 5, level_to_screen(500, 500).second + 5),
                k_canvas, 2);
        },
        "New level never showed the empty draft"));
    const auto [start_x, start_y] = pixel_on_screen(200, 800);
    ASSERT_TRUE(click(start_x, start_y));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& shot) {
            return count(shot, around(200, 800, 12), k_start_green, 20) > 100;
        },
        "the start never showed where it was clicked"));
    const auto [goal_x, goal_y] = pixel_on_screen(600, 540);
    ASSERT_TRUE(click(goal_x, goal_y));
    const auto [extra_x, extra_y] = pixel_on_screen(300, 300);
    ASSERT_TRUE(click(extra_x, extra_y));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& shot) {
            return ring_pixels(shot, 600, 540, 40, k_red) > 200 &&
                   ring_pixels(shot, 300, 300, 40, k_primary) > 200;
        },
        "the two goals never showed, the last one touched in the primary colour"));
    // Delete, with the pointer over the level, removes the goal last added.
    ASSERT_TRUE(xdotool({"key", "Delete"}));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& shot) {
            return ring_pixels(shot, 300, 300, 40, k_primary) == 0 &&
                   ring_pixels(shot, 300, 300, 40, k_red) == 0;
        },
        "Delete never removed the goal"));
    // One notch of the wheel over the goal: 44 pixels, and it is touched.
    ASSERT_TRUE(
        xdotool({"mousemove", std::to_string(goal_x), std::to_string(goal_y), "click", "4"}));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& shot) {
            const auto [x, y] = pixel_on_screen(600 + 44, 540);
            return count(shot, {x - 2, y - 2, 5, 5}, k_primary, 30) > 0;
        },
        "the wheel never sized the goal"));
    // The field takes Ctrl+A once a frame has made it active: clicked and
    // pressed until its text shows selected (the primary colour at 35 % over
    // the field's).
    const auto name_selected = [](const Screenshot& shot) {
        int selected = 0;
        for (int y = k_row_y - 12; y <= k_row_y + 12; ++y) {
            for (int x = k_name_x - 190; x < k_name_x - 90; ++x) {
                const Rgb8 pixel = shot.at(x, y);
                if (near(pixel, Rgb8{71, 81, 111}, 4)) ++selected;
            }
        }
        return selected > 200;
    };
    const bool selected = poll_until(
        [&] {
            bool shown = false;
            if (!click(k_name_x, k_row_y) || !xdotool({"key", "ctrl+a"})) return false;
            wait_for_screen(name_selected, shown, 5s);
            return shown;
        },
        k_timeout * 2);
    ASSERT_TRUE(selected) << "the name field never showed its text selected";
    ASSERT_TRUE(type("Floor walk"));
    std::size_t from = mark();
    ASSERT_TRUE(click(k_play_x, k_row_y));

    // --- Saved, played and cleared --------------------------------------------
    const auto made = wait_for_level(level_path(data_home()), [](const auto&) { return true; });
    ASSERT_TRUE(made) << "the level was never saved";
    EXPECT_EQ(made->name, "Floor walk");
    EXPECT_EQ(made->start, (level::PixelPosition{200, 800}));
    EXPECT_EQ(made->goals, (std::vector<level::Goal>{{600, 540, 44.0F, false}}));
    EXPECT_FALSE(made->solution);

    const std::size_t typed = mark();
    ASSERT_NO_FATAL_FAILURE(type_code(k_floor_shader));
    // Run is pressed once the typed text is in force: pressed before, it
    // would run a text typed on the way, which the verdict then stops.
    ASSERT_TRUE(poll_until(
        [&] { return log().find("shader verdict: Accepted\n", typed) != std::string::npos; },
        k_timeout))
        << log().substr(typed);
    ASSERT_TRUE(poll_until([&] { return run_state_now() == "Stopped"; }, k_timeout));
    from = mark();
    ASSERT_TRUE(wait_for_hover(layout::k_run_x, layout::k_run_y, k_success));
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    ASSERT_TRUE(wait_for_state("Cleared", from)) << "the level was never cleared";
    ASSERT_TRUE(click(100, 100));  // beside the card
    ASSERT_TRUE(wait_for_state("Stopped", from));
    // The shader that cleared it is its solution now.
    const auto solved = wait_for_level(
        level_path(data_home()), [](const auto& level) { return level.solution.has_value(); });
    ASSERT_TRUE(solved) << "the clearing shader never became the level's solution";
    EXPECT_EQ(solved->solution, k_floor_shader + "\n");
    const std::string saved = file_text(level_path(data_home()));

    // --- Copied as text ---------------------------------------------------------
    from = mark();
    ASSERT_TRUE(click(k_copy_x, k_row_y));
    ASSERT_TRUE(wait_for_log("The level's text is on the clipboard.", from));
    std::string clipboard;
    ASSERT_TRUE(run_command({"xclip", "-o", "-selection", "clipboard"}, &clipboard));
    EXPECT_EQ(clipboard, saved);
    ASSERT_TRUE(close_window());

    // --- Pasted into a fresh data folder --------------------------------------
    const fs::path shared = folder() / "shared.level";
    std::ofstream(shared, std::ios::binary) << clipboard;
    const fs::path fresh = folder() / "fresh-data";
    ASSERT_NO_FATAL_FAILURE(start_again_with_data_home(fresh));
    EXPECT_FALSE(fs::exists(level_path(fresh)));
    Child serving({"xclip", "-quiet", "-selection", "clipboard", "-i", shared.string()});
    ASSERT_TRUE(serving.started());
    from = mark();
    // xclip owns the clipboard once it reads the file: until then a paste
    // finds nothing, says so and is tried again.
    ASSERT_TRUE(poll_until(
        [&] {
            const std::size_t before = mark();
            if (!click(k_paste_x, k_row_y)) return false;
            poll_until([&] { return log().find("pasted", before) != std::string::npos; }, 10s);
            return log().find("Checking that the pasted level's solution clears it", before) !=
                   std::string::npos;
        },
        k_timeout))
        << "the pasted text was never read as a level";
    ASSERT_TRUE(wait_for_log("The level Floor walk is now one of your levels.", from))
        << "the pasted level's solution never cleared it in the check";
    const auto pasted = wait_for_level(level_path(fresh), [](const auto&) { return true; });
    ASSERT_TRUE(pasted) << "the pasted level was never saved in the fresh folder";
    EXPECT_EQ(file_text(level_path(fresh)), saved);
}

}  // namespace
}  // namespace glintvale::app::testing
