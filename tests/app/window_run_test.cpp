// Runs in the game's window: Ramp's solution loaded and run clears the level
// and shows the card over a darkened window; the card holds the window until
// it is dismissed, by its button or by a press on the backdrop, and a press
// that dismisses it does nothing to what lies beneath; the best time then
// shows beside the level picker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_window.hpp"

namespace glintvale::app::testing {
namespace {

// Ramp's solution: dark grey ground below the ramp, blue air above it.
bool shows_ramp_solution(const Screenshot& shot) {
    const auto [gx, gy] = level_to_screen(100, 100);
    const auto [ax, ay] = level_to_screen(900, 900);
    return near(shot.at(gx, gy), Rgb8{26, 26, 26}) && near(shot.at(ax, ay), Rgb8{26, 26, 255});
}

// Right of the level picker, where the best time appears after a clear.
constexpr Rect k_beside_picker{160, 2, 250, 35};

// The card: a surface-coloured box in the middle of the window.
constexpr Rect k_card_area{600, 340, 720, 400};
constexpr int k_card_x = 1000, k_card_y = 410;  // inside the card, above its title

// Points away from the card and the character's path, with what the backdrop
// makes of them: 80 % black over the picture beneath.
constexpr struct {
    int x, y;
} k_backdrop_points[] = {{400, 600}, {600, 220}, {1850, 60}, {880, 900}};

Rgb8 darkened(Rgb8 colour) {
    Rgb8 dark{};
    for (int i = 0; i < 3; ++i) dark[i] = static_cast<std::uint8_t>(colour[i] * 0.2 + 0.5);
    return dark;
}

std::string colours_at(const Screenshot& shot, const Screenshot& beneath) {
    std::string text;
    const auto add = [&](Rgb8 c) {
        text +=
            " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    };
    for (const auto& p : k_backdrop_points) {
        text += "\n(" + std::to_string(p.x) + ", " + std::to_string(p.y) + "):";
        add(shot.at(p.x, p.y));
        text += " over";
        add(beneath.at(p.x, p.y));
    }
    return text;
}

bool shows_backdrop_over(const Screenshot& shot, const Screenshot& beneath) {
    for (const auto& p : k_backdrop_points) {
        if (!near(shot.at(p.x, p.y), darkened(beneath.at(p.x, p.y)), 2)) return false;
    }
    return true;
}

bool shows_card(const Screenshot& shot, const Screenshot& beneath) {
    return near(shot.at(k_card_x, k_card_y), k_surface) && shows_backdrop_over(shot, beneath);
}

bool shows_no_card(const Screenshot& shot, const Screenshot& beneath) {
    for (const auto& p : k_backdrop_points) {
        if (!near(shot.at(p.x, p.y), beneath.at(p.x, p.y), 2)) return false;
    }
    return !near(shot.at(k_card_x, k_card_y), k_surface);
}

class Running : public GameWindow {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameWindow::SetUp());
        ASSERT_TRUE(click(layout::k_load_solution_x, layout::k_load_solution_y));
        bool held = false;
        wait_for_screen(shows_ramp_solution, held);
        ASSERT_TRUE(held) << "Ramp's solution never showed";
        ASSERT_TRUE(wait_for_input_handled());
        stopped_ = screenshot();
        ASSERT_TRUE(stopped_);
    }

    // Runs the solution until the card shows; the run's first log mark.
    std::size_t run_until_cleared() {
        const std::size_t start = mark();
        EXPECT_TRUE(click(layout::k_run_x, layout::k_run_y));
        EXPECT_TRUE(wait_for_state("Running", start)) << "Run did not start a run";
        // The character moves: the status line changes, and Stop replaces Run.
        bool held = false;
        wait_for_screen(
            [&](const Screenshot& shot) {
                return differing(shot, *stopped_, layout::k_status_text) > 0 &&
                       channel_distance(shot.at(layout::k_run_x, 1045), k_success) > 20;
            },
            held);
        EXPECT_TRUE(held) << "the status line never changed";
        EXPECT_TRUE(wait_for_state("Cleared", start)) << "the solution did not clear Ramp";
        wait_for_screen([&](const Screenshot& shot) { return shows_card(shot, *stopped_); }, held);
        EXPECT_TRUE(held) << "no card over a darkened window";
        return start;
    }

    std::optional<Screenshot> stopped_;  // the window before any run
};

// The "Huzzah!" button: the card's primary-coloured box.
std::pair<int, int> huzzah_centre(const Screenshot& shot) {
    const Rect button = bounds_of(shot, k_card_area, k_primary);
    return {button.x + button.width / 2, button.y + button.height / 2};
}

TEST_F(Running, TheCardWaitsForItsDismissalAndTakesTheClickThatDismissesIt) {
    const struct {
        const char* how;
        bool huzzah;  // else the press goes to (x, y), on the backdrop
        int x, y;
    } dismissals[] = {
        {"Huzzah!", true, 0, 0},
        {"a press on the backdrop beside the card", false, 1700, 300},
        {"a press on the backdrop over the code editor", false, layout::k_editor_x,
         layout::k_editor_y},
        {"a press on the backdrop over Run", false, layout::k_run_x, layout::k_run_y},
    };
    for (const auto& d : dismissals) {
        SCOPED_TRACE(d.how);
        const std::size_t start = run_until_cleared();
        ASSERT_FALSE(HasFailure());
        auto shot = screenshot();
        ASSERT_TRUE(shot);
        const auto [hx, hy] = huzzah_centre(*shot);
        ASSERT_GT(hx, k_card_area.x) << "no Huzzah! button on the card";

        // Escape, typing and a right press over the node editor (which would
        // open its menu) leave the card where it is and reach nothing beneath.
        const std::size_t cleared = mark();
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(type("zz"));
        ASSERT_TRUE(xdotool({"mousemove", "450", "640", "click", "3"}));
        ASSERT_TRUE(wait_for_hover(hx, hy, k_primary, 1700, 300));
        EXPECT_TRUE(run_states_since(cleared).empty());
        // The node editor beneath the card asks for no pointer shape.
        const std::string covered = log().substr(cleared);
        for (auto at = covered.find("cursor: "); at != std::string::npos;
             at = covered.find("cursor: ", at + 1)) {
            EXPECT_EQ(covered.compare(at, 22, "cursor: none requested"), 0)
                << covered.substr(at, covered.find('\n', at) - at);
        }
        shot = screenshot();
        EXPECT_TRUE(shot && shows_card(*shot, *stopped_));

        if (d.huzzah) {
            ASSERT_TRUE(click(hx, hy));
        } else {
            ASSERT_TRUE(click(d.x, d.y));
        }
        ASSERT_TRUE(wait_for_state("Stopped", cleared));
        bool held = false;
        shot =
            wait_for_screen([&](const Screenshot& s) { return shows_no_card(s, *stopped_); }, held);
        EXPECT_TRUE(held) << "the card stayed" << colours_at(*shot, *stopped_);
        // Whatever lay beneath the press took none of it: no new run, and
        // the editor neither took the keyboard nor the typing.
        ASSERT_TRUE(type("zz"));
        ASSERT_TRUE(wait_for_input_handled());
        shot = screenshot();
        ASSERT_TRUE(shot);
        EXPECT_EQ(differing(*shot, *stopped_, layout::k_editor), 0);
        // The node cards are lit from the pointer's last place in the editor,
        // a shade apart between one resting place of the pointer and
        // another, and a few highlight pixels on the cards' rims more; an
        // opened menu is drawn in full colour over thousands of pixels.
        EXPECT_LT(differing(*shot, *stopped_, layout::k_node_panel, 8), 200) << "a node menu opened";
        // The level as at the start, but where the last sample's preview
        // lies over it.
        EXPECT_EQ(differing(*shot, *stopped_, layout::k_level_above_preview) +
                      differing(*shot, *stopped_, layout::k_level_right_of_preview),
                  0)
            << "not back at the start";
        if (HasFailure()) {
            keep_shot(*stopped_, "before-any-run");
            keep_shot(*shot, "after-dismissal");
        }
        EXPECT_GT(differing(*shot, *stopped_, k_beside_picker), 100)
            << "no best time beside the level picker";
        EXPECT_EQ(run_states_since(start),
                  (std::vector<std::string>{"Running", "Cleared", "Stopped"}));
    }
}

}  // namespace
}  // namespace glintvale::app::testing
