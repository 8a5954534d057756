// The node editor in the real game window under Xvfb, driven by xdotool: the
// starting graph on screen, a hovered grab strip lit with the open hand, a
// link re-wired from the X input into the Step node (the level on the right
// changes with the new shader), a node added from the radial menu, a slider
// dragged (the code editor gets a new literal) and a card dragged with the
// closed hand; the Step node chosen with a click, deleted with Delete and
// brought back with Ctrl+Z, the level and the code editor following each
// time. Positions are aimed through the panel's place in the window's layout
// and the editor's starting camera; pixels are read from X screenshots, and
// the shaders the graph generated from what the game saved of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "game_window.hpp"
#include "rules/level/level_name.hpp"
#include "save/folder.hpp"

namespace glintvale::app {
namespace {

using testing::Rgb8;
using testing::Screenshot;
namespace layout = testing::layout;

// Waiting is for the game to catch up; a condition never met within this
// is a failure, never a measurement.
constexpr auto k_patience = std::chrono::seconds(90);
constexpr float k_zoom = 5.0f;  // the starting editor's camera, no pan

struct World {
    float x;
    float y;
};

struct Mean {
    double r = 0, g = 0, b = 0;
};

class NodeEditorWindow : public testing::GameWindow {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameWindow::SetUp());
        // The first full picture is up: the panel is where the layout puts
        // it once the interface's font is in.
        ASSERT_TRUE(wait_for([&] {
            auto shot = screenshot();
            return shot && purple(mean(*shot, {0.3f, -0.8f})) && white(mean(*shot, {-0.9f, 0.3f}));
        })) << "the starting editor never showed where the panel is";
    }

    static bool wait_for(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + k_patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The shader the game saved for the starting level; empty while none is.
    std::string saved_shader() const {
        save::ReadResult read = save::read_saved(
            data_home() / "glintvale" / save::shader_file(level::LevelName::Ramp),
            save::FileKind::Shader);
        if (auto* text = std::get_if<std::string>(&read)) return std::move(*text);
        return {};
    }

    // Waits until the saved shader holds `part`; whether it came to.
    bool wait_for_saved(const std::string& part) const {
        return wait_for([&] { return saved_shader().find(part) != std::string::npos; });
    }

    // The window pixel over a world point, through the drawing transform.
    static std::pair<int, int> pixel(World w) {
        constexpr testing::Rect panel = layout::k_node_editor_panel;
        const auto width = static_cast<float>(panel.width);
        const auto height = static_cast<float>(panel.height);
        const float clip_x = w.x / k_zoom;
        const float clip_y = w.y / k_zoom * width / height;
        return {static_cast<int>(static_cast<float>(panel.x) + (clip_x + 1.0f) * 0.5f * width),
                static_cast<int>(static_cast<float>(panel.y) + (1.0f - clip_y) * 0.5f * height)};
    }

    // The mean colour of a 9 x 9 box around a world point.
    static Mean mean(const Screenshot& shot, World w) {
        const auto [cx, cy] = pixel(w);
        Mean m;
        int n = 0;
        for (int y = cy - 4; y <= cy + 4; ++y) {
            for (int x = cx - 4; x <= cx + 4; ++x) {
                const Rgb8 p = shot.at(x, y);
                m.r += p[0];
                m.g += p[1];
                m.b += p[2];
                ++n;
            }
        }
        m.r /= n;
        m.g /= n;
        m.b /= n;
        return m;
    }

    static bool purple(Mean m) { return m.b > m.g + 30 && m.r > m.g + 20; }
    static bool white(Mean m) { return m.r + m.g + m.b > 600; }
    static bool orange_red(Mean m) { return m.r > m.g + 40 && m.r > m.b + 40; }

    static void xdotool(const std::string& arguments) {
        const std::string command = "xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The screen now, asked again until the X server answers.
    std::optional<Screenshot> screen() const {
        std::optional<Screenshot> shot;
        wait_for([&] {
            shot = screenshot();
            return shot.has_value();
        });
        return shot;
    }

    // Moves the pointer over a world point and waits for the frame that saw
    // the move: each step of a gesture gets a frame of its own, as a hand's
    // would. The cards' light follows the pointer, so that frame changes the
    // panel.
    void move(World w) {
        const auto [x, y] = pixel(w);
        if (pointer_ == std::pair{x, y}) return;
        const auto before = screen();
        ASSERT_TRUE(before);
        ASSERT_NO_FATAL_FAILURE(
            xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)));
        pointer_ = {x, y};
        ASSERT_TRUE(wait_for([&] {
            const auto now = screenshot();
            return now && panel_differs(*before, *now);
        })) << "no frame showed the pointer at "
            << x << ", " << y;
    }

    // Whether any pixel of the node editor's panel differs.
    static bool panel_differs(const Screenshot& a, const Screenshot& b) {
        constexpr testing::Rect panel = layout::k_node_editor_panel;
        for (int y = panel.y; y < panel.y + panel.height; y += 2) {
            for (int x = panel.x; x < panel.x + panel.width; x += 2) {
                if (a.at(x, y) != b.at(x, y)) return true;
            }
        }
        return false;
    }

    // Presses at `from`, moves in a few steps to `to`, releases.
    void drag(World from, World to, int button = 1) {
        ASSERT_NO_FATAL_FAILURE(move(from));
        ASSERT_NO_FATAL_FAILURE(xdotool("mousedown " + std::to_string(button)));
        for (int step = 1; step <= 4; ++step) {
            const float t = static_cast<float>(step) / 4.0f;
            ASSERT_NO_FATAL_FAILURE(
                move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
        }
        ASSERT_NO_FATAL_FAILURE(xdotool("mouseup " + std::to_string(button)));
    }

    std::size_t count(const std::string& needle) const {
        const std::string text = log();
        std::size_t n = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
            ++n;
        }
        return n;
    }

    // How many of a 32 x 32 grid of level pixels differ between two shots.
    static int level_changes(const Screenshot& a, const Screenshot& b) {
        int changed = 0;
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 32; ++column) {
                const int x = layout::k_level.x + column * 32 + 16;
                const int y = layout::k_level.y + row * 32 + 16;
                const Rgb8 p = a.at(x, y);
                const Rgb8 q = b.at(x, y);
                int difference = 0;
                for (int c = 0; c < 3; ++c) difference += std::abs(int{p[c]} - int{q[c]});
                if (difference > 60) {
                    ++changed;
                }
            }
        }
        return changed;
    }

    std::pair<int, int> pointer_{-1, -1};  // where the last move put it
};

TEST_F(NodeEditorWindow, PlayerBuildsTheShaderWithTheMouse) {
    // The starting graph: the three input cards (green), the Step card
    // (purple), the output card (pale), the grid between them.
    auto start = screen();
    ASSERT_TRUE(start);
    for (const World input : {World{-2.7f, 2.3f}, World{-2.7f, 0.3f}, World{-2.7f, -1.7f}}) {
        const Mean m = mean(*start, input);
        EXPECT_GT(m.g, m.r + 30) << "input card at " << input.x << ", " << input.y;
    }
    EXPECT_TRUE(purple(mean(*start, {0.3f, -0.8f})));
    const Mean output = mean(*start, {3.5f, 0.3f});
    EXPECT_GT(output.r + output.g + output.b, 500) << "the pale output card";
    const Mean grid = mean(*start, {-4.0f, -4.0f});
    EXPECT_LT(grid.r + grid.g + grid.b, 120) << "the dark grid";
    // A socket disc is white; the link from "in.xy.y" is a grey tube.
    EXPECT_TRUE(white(mean(*start, {-0.9f, 0.3f})));
    const Mean tube = mean(*start, {-0.5f, 0.25f});
    EXPECT_GT(tube.r, 40) << "the grey link tube";
    EXPECT_LT(std::abs(tube.r - tube.b), 20) << "the grey link tube";

    // Hovering the grab strip lights the card and asks for the open hand.
    ASSERT_NO_FATAL_FAILURE(move({1.0f, 1.6f}));
    const auto unlit = screen();
    ASSERT_TRUE(unlit);
    ASSERT_NO_FATAL_FAILURE(move({1.0f, 0.8f}));
    ASSERT_TRUE(wait_for([&] { return count("cursor: grab\n") > 0; })) << log();
    // The cursor is asked for while the frame is built, before it is shown.
    EXPECT_TRUE(wait_for([&] {
        const auto lit = screenshot();
        return lit && mean(*lit, {0.3f, -0.8f}).g > mean(*unlit, {0.3f, -0.8f}).g * 1.3;
    })) << "the hovered card was not lit";

    // X's output into the Step node's threshold: a new shader, a new level.
    const auto level_before = screen();
    ASSERT_TRUE(level_before);
    ASSERT_NO_FATAL_FAILURE(drag({-0.9f, 2.3f}, {-0.1f, 0.2f}));
    ASSERT_TRUE(wait_for_saved("= in.xy.x;")) << saved_shader();
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && level_changes(*level_before, *now) > 100;
    })) << "the level did not change with the re-wired shader";

    // A right press opens the menu; the entry to the right is Add.
    const World menu{0.5f, -3.0f};
    const auto before_add = screen();
    ASSERT_TRUE(before_add);
    EXPECT_FALSE(orange_red(mean(*before_add, {1.2f, -2.5f})));
    ASSERT_NO_FATAL_FAILURE(move(menu));
    ASSERT_NO_FATAL_FAILURE(xdotool("click 3"));
    ASSERT_NO_FATAL_FAILURE(move({menu.x + 1.0f, menu.y}));
    ASSERT_NO_FATAL_FAILURE(xdotool("click 1"));
    ASSERT_NO_FATAL_FAILURE(move({-4.0f, -4.0f}));
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && orange_red(mean(*now, {1.2f, -2.5f}));
    })) << "no Add card at the menu's centre";

    // The Step node's "signal" slider, 0.5, dragged far left: it stops at -1.
    ASSERT_NO_FATAL_FAILURE(drag({1.35f, -0.2f}, {-0.5f, -0.2f}));
    EXPECT_TRUE(wait_for_saved("step(-1.00,node_1)")) << saved_shader();

    // The Step card dragged up by its grab strip, with the closed hand.
    ASSERT_NO_FATAL_FAILURE(drag({1.0f, 0.8f}, {1.0f, 2.3f}));
    EXPECT_TRUE(wait_for([&] { return count("cursor: grabbing") > 0; })) << log();
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && purple(mean(*now, {0.3f, 2.5f})) && !purple(mean(*now, {0.3f, -0.8f}));
    })) << "the Step card did not move";
}

// The starting level is solid below the middle; without the Step node the
// output's literal, black, makes it solid everywhere.
TEST_F(NodeEditorWindow, ADeletedNodeComesBackWithCtrlZ) {
    const auto start = screen();
    ASSERT_TRUE(start);
    // Reset puts the starting graph's shader into the code editor (the
    // level already shows it): the picture of the editor to come back to.
    const int reset_x = 3, reset_y = 1045;
    ASSERT_TRUE(testing::near(start->at(reset_x, reset_y), testing::k_danger));
    ASSERT_NO_FATAL_FAILURE(
        xdotool("mousemove " + std::to_string(reset_x) + " " + std::to_string(reset_y) +
                " click 1"));
    std::optional<Screenshot> starting_text;
    ASSERT_TRUE(wait_for([&] {
        starting_text = screenshot();
        return starting_text &&
               testing::differing(*start, *starting_text, layout::k_editor_first_line) > 0;
    })) << "Reset did not put the starting graph's shader into the code editor";

    // A click on the Step card's grab strip chooses it (and takes the
    // keyboard from the code editor); Delete takes it away.
    ASSERT_NO_FATAL_FAILURE(move({1.0f, 0.8f}));
    ASSERT_NO_FATAL_FAILURE(xdotool("click 1"));
    ASSERT_NO_FATAL_FAILURE(xdotool("key Delete"));
    ASSERT_TRUE(wait_for([&] { return !saved_shader().empty(); }))
        << "the shader without the Step node was never saved";
    EXPECT_EQ(saved_shader().find("step(0.50,node_1)"), std::string::npos)
        << "the shader without the Step node\n"
        << saved_shader();
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && !purple(mean(*now, {0.3f, -0.8f})) && level_changes(*start, *now) > 300;
    })) << "the Step card or the level above the middle stayed";

    // Ctrl+Z, with the pointer still over the editor: the card, the text and
    // the level as they were.
    ASSERT_NO_FATAL_FAILURE(xdotool("key ctrl+z"));
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && testing::differing(*starting_text, *now, layout::k_editor) == 0;
    })) << "the code editor does not have the starting graph's shader again";
    EXPECT_TRUE(wait_for([&] {
        auto now = screenshot();
        return now && purple(mean(*now, {0.3f, -0.8f})) && level_changes(*start, *now) == 0;
    })) << "the Step card or the starting level did not come back";
}

}  // namespace
}  // namespace glintvale::app
