// The game in its window, played like a player would: what the first
// picture shows, typing shaders into the code editor (good, broken and
// refused ones), Escape, and the window's minimum size. Every check reads
// regions and colours of X screenshots and the run states of the debug log.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_window.hpp"

namespace glintvale::app::testing {
namespace {

// One line each, typed as characters.
const std::string k_magenta_shader =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { "
    "return vec4<f32>(1.0, 0.0, 1.0, 1.0); }";

bool is_ink(Rgb8 pixel, Rgb8 background) {
    return channel_distance(pixel, background) > 40;
}

int ink(const Screenshot& shot, Rect rect, Rgb8 background) {
    int found = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (is_ink(shot.at(x, y), background)) ++found;
        }
    }
    return found;
}

bool is_red(Rgb8 pixel) {
    return pixel[0] > 180 && pixel[1] < 80 && pixel[2] < 80;
}

// The level region shows text on the window's background instead of a level.
bool shows_error_text(const Screenshot& shot) {
    const int background = count(shot, layout::k_level, k_background);
    return background > area(layout::k_level) * 9 / 10 &&
           ink(shot, layout::k_level, k_background) > 200;
}

// Everywhere away from the goals and the character, the level is magenta.
bool shows_magenta_level(const Screenshot& shot) {
    for (const auto& [x, y] : {std::pair{100, 100}, {512, 512}, {1000, 1000}, {600, 900}}) {
        const auto [sx, sy] = level_to_screen(x, y);
        if (!near(shot.at(sx, sy), k_magenta)) return false;
    }
    return true;
}

using GameStart = GameWindow;

TEST_F(GameStart, DrawsTheDefaultGraphsLevelWithGoalsCharacterAndStatus) {
    const auto shot = screenshot();
    ASSERT_TRUE(shot);
    // The node graph's starting shader, not the editor's welcome text: grey
    // step(0.5, y), white (air) from the middle up and black (solid) below.
    for (const int x : {20, 300, 512, 700, 1000}) {
        for (const int y : {30, 250, 480, 540, 700, 1000}) {
            const auto [sx, sy] = level_to_screen(x, y);
            const auto byte = [](double v) { return static_cast<std::uint8_t>(v * 255.0 + 0.5); };
            const std::uint8_t grey = byte(y >= 512 ? 1.0 : 0.0);
            const Rgb8 expected{grey, grey, grey};
            EXPECT_TRUE(near(shot->at(sx, sy), expected, 4))
                << "level (" << x << ", " << y << ") shows " << int(shot->at(sx, sy)[0]) << ", "
                << int(shot->at(sx, sy)[1]) << ", " << int(shot->at(sx, sy)[2]);
        }
    }
    // Ramp's goals are red rings of radius 40 around (800, 400) and (300, 600).
    for (const auto& [gx, gy] : {std::pair{800, 400}, {300, 600}}) {
        const auto [cx, cy] = level_to_screen(gx, gy);
        EXPECT_FALSE(is_red(shot->at(cx, cy))) << "inside the ring at " << gx << ", " << gy;
        int ring = 0;
        for (int d = 34; d <= 46; ++d) {
            ring += is_red(shot->at(cx + d, cy)) + is_red(shot->at(cx - d, cy)) +
                    is_red(shot->at(cx, cy + d)) + is_red(shot->at(cx, cy - d));
        }
        EXPECT_GE(ring, 4) << "no ring around " << gx << ", " << gy;
    }
    // The character stands at the start, (200, 800): a dark sprite.
    const auto [px, py] = level_to_screen(200, 800);
    EXPECT_GT(count(*shot, {px - 25, py - 25, 50, 50}, Rgb8{0, 0, 0}, 40), 50);
    // The status line and the editor's welcome text are written.
    EXPECT_GT(ink(*shot, layout::k_status_text, k_background), 300);
    EXPECT_GT(ink(*shot, layout::k_editor_first_line, k_editor_background), 300);
    // Stopped: Reset at the left and Run at the right of the control row.
    EXPECT_TRUE(near(shot->at(3, 1045), k_danger));
    EXPECT_TRUE(near(shot->at(layout::k_run_x, 1045), k_success));
}

// At 1920 x 1080 the 60 x 60 preview of the last sample shows whole, its
// bottom row of cells (the ground under the character) included, under the
// status text's row and over the level's lower edge by the 4 pixels the
// window lacks; the level above it is drawn one pixel per level pixel.
TEST_F(GameStart, TheWholeSamplePreviewShows) {
    ASSERT_TRUE(click(layout::k_run_x, layout::k_run_y));
    // The default graph's level is black or white: so is every sampled cell.
    const auto cells_shown = [](const Screenshot& shot) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Rect cell{layout::k_preview.x + column * 20 + 2,
                                layout::k_preview.y + row * 20 + 2, 16, 16};
                if (count(shot, cell, Rgb8{0, 0, 0}, 8) != area(cell) &&
                    count(shot, cell, Rgb8{255, 255, 255}, 8) != area(cell)) {
                    return false;
                }
            }
        }
        return true;
    };
    bool held = false;
    const auto shot = wait_for_screen(cells_shown, held);
    ASSERT_TRUE(held) << "the preview never showed nine whole cells";
    EXPECT_EQ(layout::k_preview.y + layout::k_preview.height, 1080);
    // Left of the preview, the level's lower rows are the level's.
    const auto [x, y] = level_to_screen(3, 1);
    EXPECT_TRUE(near(shot->at(x, y), Rgb8{0, 0, 0}, 4));
}

using Editing = GameWindow;

// The error takes the level's place and marks the editor's line; the closing
// brace brings the level back, drawn by the typed shader.
TEST_F(Editing, ABrokenShaderShowsItsErrorUntilItIsFixed) {
    const std::size_t start = mark();
    // Every prefix of the text typed fails to compile too.
    ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader.substr(0, k_magenta_shader.size() - 1)));
    ASSERT_TRUE(wait_for_state("CompileError", start));
    bool held = false;
    auto shot = wait_for_screen(shows_error_text, held);
    ASSERT_TRUE(held) << "the level region never showed the error";
    EXPECT_GT(count(*shot, layout::k_editor_gutter, k_danger, 30), 30) << "no error mark";
    EXPECT_EQ(count(*shot, layout::k_control_row, k_success), 0) << "Run offered";

    const std::size_t broken = mark();
    ASSERT_TRUE(type("}"));
    ASSERT_TRUE(wait_for_state("Stopped", broken));
    shot = wait_for_screen(shows_magenta_level, held);
    EXPECT_TRUE(held) << "the typed shader's level never showed";
    EXPECT_EQ(count(*shot, layout::k_editor_gutter, k_danger, 30), 0) << "the error mark stayed";
    EXPECT_EQ(run_states_since(start), (std::vector<std::string>{"CompileError", "Stopped"}));
}

// A message longer than the level's 1024-pixel box wraps inside it: the
// unresolved name (200 letters) is named in the message, which then takes
// several rows from the box's top left instead of one running out of it.
TEST_F(Editing, ALongErrorWrapsInsideTheLevelsBox) {
    const std::size_t start = mark();
    ASSERT_NO_FATAL_FAILURE(type_code(
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { return "
        "vec4<f32>(" +
        std::string(200, 'q') + "); }"));
    ASSERT_TRUE(wait_for_state("CompileError", start));
    const auto wrapped = [](const Screenshot& s) {
        if (!shows_error_text(s)) return false;
        // Ink on rows three default-face lines (23 pixels) down, from the left.
        const Rect text = bounds_of(s, layout::k_level, Rgb8{230, 230, 230}, 120);
        return text.height > 2 * 23 && text.x < layout::k_level.x + 10;
    };
    bool held = false;
    const auto shot = wait_for_screen(wrapped, held);
    ASSERT_TRUE(held) << "the message never took three rows of the box";
    const Rect text = bounds_of(*shot, layout::k_level, Rgb8{230, 230, 230}, 120);
    EXPECT_LE(text.x + text.width, layout::k_level.x + layout::k_level.width);
    EXPECT_LT(text.height, 8 * 23) << "one message, not the box full";
}

// Escape rebuilds the interface and nothing else: whatever the run state, the
// level, the editor and the controls look the same afterwards, no run state
// changes, and the editor keeps the keyboard.
TEST_F(Editing, EscapeChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader));
    bool held = false;
    wait_for_screen(shows_magenta_level, held);
    ASSERT_TRUE(held);
    // Each "/" is typed after the Escape: the first breaks the shader, the
    // second makes a comment of it.
    const struct {
        const char* state;
        const char* then_state;
    } cases[] = {{"Stopped", "CompileError"}, {"CompileError", "Stopped"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The run state reaches the log when `update` handles it; the frame
        // that shows it may still be on its way. Once a hover shows, every
        // earlier input is on screen.
        ASSERT_TRUE(wait_for_input_handled());
        const auto before = screenshot();
        ASSERT_TRUE(before);
        const std::size_t start = mark();
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(wait_for_input_handled());
        const auto after = screenshot();
        ASSERT_TRUE(after);
        for (const Rect rect : {layout::k_level, layout::k_editor, layout::k_control_row}) {
            EXPECT_EQ(differing(*before, *after, rect), 0) << "at " << rect.x << ", " << rect.y;
        }
        EXPECT_TRUE(run_states_since(start).empty());

        ASSERT_TRUE(type("/"));
        EXPECT_TRUE(wait_for_state(c.then_state, start)) << "the editor lost the keyboard";
    }
    wait_for_screen(shows_magenta_level, held);
    EXPECT_TRUE(held);
}

TEST_F(Editing, TheWindowKeepsItsMinimumSize) {
    ASSERT_TRUE(xdotool({"windowsize", window_id, "800", "600"}));
    // The request reaches the window and the window answers it; a new frame
    // drawn after that shows where the window ended up.
    std::string geometry;
    const bool restored = poll_until(
        [&] {
            geometry.clear();
            run_command({"xdotool", "getwindowgeometry", window_id}, &geometry);
            return geometry.find("Geometry: 1920x1080") != std::string::npos;
        },
        10s);
    EXPECT_TRUE(restored) << geometry;
    // Frames drawn at the small size may still be on screen for a moment
    // (the level then covers where the full layout has its buttons): the
    // full layout must come back, level at the right and Run at the bottom.
    const auto [x, y] = level_to_screen(900, 900);
    bool held = false;
    wait_for_screen(
        [&](const Screenshot& shot) {
            return !near(shot.at(x, y), k_background) &&
                   near(shot.at(layout::k_run_x, 1045), k_success);
        },
        held, 20s);
    EXPECT_TRUE(held) << "the full layout never came back";
}

// Texts the level cannot take: each shows its own message in the level's
// place (CompileError), and typing a good shader afterwards brings a level
// back. The slow one is refused by the shader gate (its verdict TooSlow)
// while the window goes on answering.
TEST_F(Editing, BadShadersShowTheirMessageAndLoseNothing) {
    const struct {
        const char* what;
        std::string text;  // empty: the editor is emptied
        // Rows with the same message: their pictures must match each other
        // and differ from every other row's.
        const char* same_message_as;
        const char* verdict;  // the gate's, for the final text
    } cases[] = {
        {"an empty editor", "", "no entry point", "CompileError"},
        {"no fs_main",
         "@fragment fn main(in: VertexOutput) -> @location(0) vec4<f32> { return vec4<f32>(1.0); }",
         "no entry point", "CompileError"},
        {"a binding the level lacks",
         "@group(0) @binding(5) var<uniform> extra: vec4<f32>; @fragment fn fs_main(in: "
         "VertexOutput) -> @location(0) vec4<f32> { return extra; }",
         "binding", "CompileError"},
        {"a billion steps a pixel",
         "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; for "
         "(var i = 0u; i < 1000000000u; i = i + 1u) { s = s + sin(f32(i)); } return "
         "vec4<f32>(s, s, s, 1.0); }",
         "too slow", "TooSlow"},
    };
    ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader));
    bool held = false;
    wait_for_screen(shows_magenta_level, held);
    ASSERT_TRUE(held);

    std::vector<std::pair<const char*, Screenshot>> messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t start = mark();
        if (c.text.empty()) {
            ASSERT_NO_FATAL_FAILURE(select_all_code());
            // The placeholder shows once the text is gone.
            ASSERT_TRUE(press_keys_until("BackSpace", [](const Screenshot& shot) {
                return count(shot, layout::k_editor_first_line, Rgb8{96, 94, 82}, 6) > 50;
            })) << "no placeholder";
        } else {
            ASSERT_NO_FATAL_FAILURE(type_code(c.text));
            // The window answers while the last text is being judged: the
            // slow one keeps the gate busy for seconds.
            ASSERT_TRUE(wait_for_input_handled());
        }
        ASSERT_TRUE(wait_for_state("CompileError", start));
        // The final text's verdict: until it comes, what shows may be an
        // intermediate text's.
        const std::string verdict = std::string("shader verdict: ") + c.verdict + "\n";
        EXPECT_TRUE(poll_until([&] { return log().find(verdict, start) != std::string::npos; },
                               k_timeout))
            << log().substr(start);
        // The final text's message: typing's intermediate texts are syntax
        // errors, which mark their line.
        auto shot = wait_for_screen(
            [](const Screenshot& s) {
                return shows_error_text(s) && count(s, layout::k_editor_gutter, k_danger, 30) == 0;
            },
            held);
        ASSERT_TRUE(held) << "no message without a marked line";
        for (const auto& [message, other] : messages) {
            if (std::string_view(message) == c.same_message_as) {
                EXPECT_EQ(differing(*shot, other, layout::k_level), 0) << "unlike " << message;
            } else {
                EXPECT_GT(differing(*shot, other, layout::k_level), 0) << "like " << message;
            }
        }
        messages.emplace_back(c.same_message_as, *shot);

        const std::size_t refused = mark();
        if (c.text.empty()) {
            ASSERT_TRUE(type(k_magenta_shader));
        } else {
            ASSERT_NO_FATAL_FAILURE(type_code(k_magenta_shader));
        }
        EXPECT_TRUE(wait_for_state("Stopped", refused));
        wait_for_screen(shows_magenta_level, held);
        EXPECT_TRUE(held) << "no level after the fix";
    }
}

}  // namespace
}  // namespace glintvale::app::testing
