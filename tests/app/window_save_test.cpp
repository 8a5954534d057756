// The player's saved work in the game's window: a shader typed, the window
// closed and the game started again comes back with "My shader" after the
// level is picked; a damaged saved file is set aside with a notice on the
// control row and the game plays as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_window.hpp"
#include "save/folder.hpp"

namespace glintvale::app::testing {
namespace {

const std::string k_magenta_shader =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { "
    "return vec4<f32>(1.0, 0.0, 1.0, 1.0); }";

// Right of the level picker in the level row, where "My shader" appears.
constexpr Rect k_beside_picker{160, 2, 500, 35};
// The control row between Reset and Run, where notices appear.
constexpr Rect k_notice{100, 1045, 700, 32};
constexpr Rgb8 k_warning{220, 165, 97};

bool shows_magenta_level(const Screenshot& shot) {
    for (const auto& [x, y] : {std::pair{100, 100}, {512, 512}, {1000, 1000}, {600, 900}}) {
        const auto [sx, sy] = level_to_screen(x, y);
        if (!near(shot.at(sx, sy), k_magenta)) return false;
    }
    return true;
}

// The "My shader" button: primary-coloured pixels beside the picker.
Rect my_shader_button(const Screenshot& shot) {
    return bounds_of(shot, k_beside_picker, k_primary, 4);
}

class SavedWork : public GameWindow {
  protected:
    std::filesystem::path saved_folder() const { return data_home() / "glintvale"; }

    void wait_until(const std::function<bool(const Screenshot&)>& condition,
                    const char* what) const {
        bool held = false;
        wait_for_screen(condition, held);
        ASSERT_TRUE(held) << what;
    }
};

TEST_F(SavedWork, AShaderWrittenBeforeClosingComesBackWithMyShader) {
    auto shot = screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(area(my_shader_button(*shot)), 0) << "nothing is saved yet";

    ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader));
    ASSERT_NO_FATAL_FAILURE(wait_until(shows_magenta_level, "the typed shader never showed"));
    ASSERT_NO_FATAL_FAILURE(
        wait_until([](const Screenshot& drawn) { return area(my_shader_button(drawn)) > 1000; },
                   "My shader never appeared once the text was kept"));

    ASSERT_TRUE(close_window()) << "the game did not end cleanly when its window closed";
    EXPECT_EQ(save::load(saved_folder()).levels[0].text, k_magenta_shader);

    ASSERT_NO_FATAL_FAILURE(start_again());
    // Pick Ramp (the list's first entry): the level shows the starting
    // graph's shader as ever.
    ASSERT_TRUE(click(75, 20));
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& drawn) {
            return near(drawn.at(130, 110), k_surface) && near(drawn.at(100, 75), k_surface);
        },
        "the level list never opened"));
    ASSERT_TRUE(click(30, 52));
    ASSERT_TRUE(wait_for_input_handled());
    shot = screenshot();
    ASSERT_TRUE(shot);
    EXPECT_FALSE(shows_magenta_level(*shot)) << "a level starts with the starting graph's shader";
    const Rect button = my_shader_button(*shot);
    ASSERT_GT(area(button), 1000) << "no My shader button for Ramp's saved text";

    ASSERT_TRUE(click(button.x + button.width / 2, button.y + button.height / 2));
    ASSERT_NO_FATAL_FAILURE(wait_until(shows_magenta_level, "My shader did not bring it back"));
    // The editor holds the whole line again, not the starting shader's
    // short "@fragment".
    shot = screenshot();
    ASSERT_TRUE(shot);
    int ink = 0;
    for (int y = 45; y < 75; ++y) {
        for (int x = 400; x < 880; ++x)
            ink += channel_distance(shot->at(x, y), k_editor_background) > 60;
    }
    EXPECT_GT(ink, 200) << "the editor's first line does not show the saved text";
}

class DamagedSave : public SavedWork {
  protected:
    void before_start() override {
        std::filesystem::create_directories(saved_folder());
        std::ofstream(saved_folder() / save::shader_file(level::LevelName::Ramp)) << "not ours";
    }
};

TEST_F(DamagedSave, IsSetAsideWithANoticeAndTheGamePlays) {
    ASSERT_NO_FATAL_FAILURE(wait_until(
        [](const Screenshot& drawn) { return count(drawn, k_notice, k_warning, 30) > 100; },
        "no notice on the control row"));
    bool set_aside = false;
    for (const auto& entry : std::filesystem::directory_iterator(saved_folder())) {
        set_aside |= entry.path().filename().string().starts_with("ramp.shader.corrupt-");
    }
    EXPECT_TRUE(set_aside);
    EXPECT_NE(log().find("is not a Glintvale shader file: set aside"), std::string::npos);

    const std::size_t from = mark();
    ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader));
    ASSERT_NO_FATAL_FAILURE(wait_until(shows_magenta_level, "the typed shader never showed"));
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    EXPECT_TRUE(wait_for_state("Running", from));
}

}  // namespace
}  // namespace glintvale::app::testing
