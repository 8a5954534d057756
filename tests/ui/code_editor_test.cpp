// The code editor in a real window under Xvfb: the placeholder on an empty
// text, keys and characters reaching the editor only while it holds the
// keyboard, Escape let through, typed text drawn in its colours in place of
// the placeholder, the marked error line, and a burst of real X key taps
// from xdotool between two frames, each applied once and in order. Input goes in through the GLFW
// callbacks ImGui's backend installed; pixels are checked by regions in X
// screenshots.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "key_burst.hpp"
#include "ui/code_editor.hpp"
#include "ui/runner.hpp"
#include "ui/screenshot.hpp"
#include "ui/theme.hpp"

namespace glintvale::ui {
namespace {

using testing::Rgb8;
using Actions = std::vector<CodeEditorAction>;

const ImVec2 k_editor_at{40.0F, 40.0F};
const ImVec2 k_editor_size{600.0F, 300.0F};
constexpr float k_font_size = 24.0F;

Rgb8 to_rgb8(ImVec4 colour) {
    auto byte = [](float value) { return static_cast<std::uint8_t>(value * 255.0F + 0.5F); };
    return {byte(colour.x), byte(colour.y), byte(colour.z)};
}

bool near(Rgb8 a, Rgb8 b, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int{a[i]} - int{b[i]}) > tolerance) return false;
    }
    return true;
}

// A rectangle of the window, in pixels.
struct Box {
    int left, top, right, bottom;
};

class CodeEditorWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        errors_before = gpu::uncaptured_error_count();
        auto opened = Ui::open({.title = "Glintvale editor test",
                                .width = 800,
                                .height = 600,
                                .min_width = 640,
                                .min_height = 480,
                                .resizable = true});
        ASSERT_TRUE(opened) << opened.error();
        ui = std::move(opened).value();
        std::ifstream file(GLINTVALE_FONT_FILE, std::ios::binary);
        ASSERT_TRUE(file) << "the editor font is missing at " << GLINTVALE_FONT_FILE;
        font_bytes.assign(std::istreambuf_iterator<char>(file), {});
        style.font = add_font(font_bytes, k_font_size);
        ASSERT_NE(style.font, nullptr);
        GLFWwindow* window = ui->window().glfw();
        // The callbacks ImGui's backend installed (it chains to the runner's).
        key_callback = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, key_callback);
        char_callback = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, char_callback);
        ASSERT_NE(key_callback, nullptr);
        ASSERT_NE(char_callback, nullptr);
    }

    void TearDown() override {
        ui.reset();
        EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
    }

    // Draws one frame with the editor (taking the keyboard when `focus`),
    // then performs its actions on the content as the application would.
    // The actions, and whether Escape reached the frame.
    std::pair<Actions, bool> frame(bool focus = false) {
        Actions actions;
        bool escape = false;
        for (int tries = 0; tries < 10; ++tries) {
            const bool drawn = ui->frame([&](Frame& f) {
                escape = f.escape_pressed();
                ImGui::SetNextWindowPos({0.0F, 0.0F});
                ImGui::SetNextWindowSize({800.0F, 600.0F});
                ImGui::Begin("Root", nullptr, ImGuiWindowFlags_NoDecoration);
                ImGui::SetCursorPos(k_editor_at);
                if (focus) focus_next_code_editor();
                actions = code_editor("code", content, k_editor_size, f.key_events, style);
                ImGui::End();
            });
            if (drawn) break;
        }
        for (const auto& action : actions) content.perform(action);
        return {actions, escape};
    }

    // Actions other than the page size the editor reports when it changes.
    static Actions input_actions(Actions actions) {
        std::erase_if(actions, [](const CodeEditorAction& a) {
            return std::holds_alternative<SetViewSize>(a);
        });
        return actions;
    }

    void key(int glfw_key, int action) {
        key_callback(ui->window().glfw(), glfw_key, 0, action, 0);
    }
    void type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            char_callback(ui->window().glfw(), static_cast<unsigned char>(*c));
        }
    }

    // Row `row` of the text, from the text's left edge over `columns`
    // columns, in window pixels.
    Box text_box(int row, int from_column, int columns) const {
        const float digit = style.font->GetCharAdvance('0');
        const float line = style.font->FontSize;
        const float left = k_editor_at.x + style.padding + 5.0F * digit;  // 4 digits and a gap
        const float top = k_editor_at.y + style.padding + static_cast<float>(row) * line;
        return {static_cast<int>(left + digit * static_cast<float>(from_column)),
                static_cast<int>(top),
                static_cast<int>(left + digit * static_cast<float>(from_column + columns)),
                static_cast<int>(top + line) - 1};
    }

    // The screen once it shows the window's frames: the editor's background
    // inside its bottom right corner (a frame just presented may not be on
    // the X screen yet; frames are drawn again until it is).
    std::optional<testing::Screenshot> shot(const char* name) {
        const std::string path = std::string(GLINTVALE_SCREENSHOT_DIR) + "/" + name + ".ppm";
        const Rgb8 background = to_rgb8(style.background);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (true) {
            auto screen = testing::take_screenshot(path);
            if (!screen || std::chrono::steady_clock::now() > deadline) return screen;
            if (pixels(*screen, {625, 325, 626, 326}).front() == background) return screen;
            frame();
        }
    }

    // The pixels of `box` (window coordinates) in `screen`.
    std::vector<Rgb8> pixels(const testing::Screenshot& screen, Box box) const {
        int x0 = 0;
        int y0 = 0;
        glfwGetWindowPos(ui->window().glfw(), &x0, &y0);
        std::vector<Rgb8> out;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) out.push_back(screen.at(x0 + x, y0 + y));
        }
        return out;
    }

    std::unique_ptr<Ui> ui;
    std::uint64_t errors_before = 0;
    std::string font_bytes;
    CodeEditorStyle style;
    CodeContent content;
    GLFWkeyfun key_callback = nullptr;
    GLFWcharfun char_callback = nullptr;
};

TEST_F(CodeEditorWindowTest, TypedTextReplacesThePlaceholder) {
    const Rgb8 background = to_rgb8(style.background);
    auto differing = [&](const std::vector<Rgb8>& area) {
        return std::count_if(area.begin(), area.end(), [&](Rgb8 p) { return p != background; });
    };

    // Not focused: the placeholder shows and typing goes nowhere.
    ASSERT_NO_FATAL_FAILURE(frame());
    type("x");
    const auto [unfocused, _] = frame();
    EXPECT_EQ(input_actions(unfocused), Actions{});
    EXPECT_EQ(content.page_rows(), 9) << "(300 - 2 * 5) / 31 whole lines";
    auto screen = shot("editor_placeholder");
    ASSERT_TRUE(screen);
    const int placeholder_columns = 17;
    EXPECT_GT(differing(pixels(*screen, text_box(0, 0, placeholder_columns))), 100);
    EXPECT_EQ(differing(pixels(*screen, text_box(1, 0, 30))), 0) << "the second row is empty";
    for (const Rgb8 p : pixels(*screen, {620, 320, 630, 330})) {
        EXPECT_EQ(p, background) << "the editor's background inside its bottom right corner";
    }

    // Focused: characters and keys come back as actions, Escape passes.
    ASSERT_NO_FATAL_FAILURE(frame(true));
    type("fn");
    EXPECT_EQ(input_actions(frame().first), (Actions{TypeText{"f"}, TypeText{"n"}}));
    key(GLFW_KEY_LEFT, GLFW_PRESS);
    EXPECT_EQ(input_actions(frame().first), (Actions{MoveCursor{Motion::Left, false}}));
    key(GLFW_KEY_LEFT, GLFW_RELEASE);
    key(GLFW_KEY_ESCAPE, GLFW_PRESS);
    const auto [on_escape, escape] = frame();
    key(GLFW_KEY_ESCAPE, GLFW_RELEASE);
    EXPECT_EQ(input_actions(on_escape), Actions{});
    EXPECT_TRUE(escape) << "the game still sees Escape";
    EXPECT_EQ(content.text(), "fn");
    EXPECT_EQ(content.cursor(), (TextPosition{0, 1}));

    ASSERT_NO_FATAL_FAILURE(frame());
    screen = shot("editor_typed");
    ASSERT_TRUE(screen);
    const auto typed = pixels(*screen, text_box(0, 0, 2));
    const Rgb8 keyword = to_rgb8(style.keyword);
    EXPECT_TRUE(std::any_of(typed.begin(), typed.end(), [&](Rgb8 p) {
        return near(p, keyword, 8);
    })) << "`fn` is drawn in the keyword colour";
    EXPECT_EQ(differing(pixels(*screen, text_box(0, 3, placeholder_columns - 3))), 0)
        << "the placeholder is gone";
}

TEST_F(CodeEditorWindowTest, ABurstOfTapsBetweenTwoFramesIsAppliedOnceEachInOrder) {
    content = CodeContent(testing::k_burst_text);
    ASSERT_NO_FATAL_FAILURE(frame(true));
    const int page = content.page_rows();
    const auto burst = testing::key_burst(page);
    // Taps 3 ms apart: GLFW drops a press of the key pressed last when both
    // carry the same X time stamp (whole milliseconds), which no hand does.
    std::string command = "xdotool key --delay 3";
    Actions expected;
    for (const auto& tap : burst) {
        command += std::string(" ") + tap.xdotool;
        expected.push_back(tap.action);
    }
    // No frame is drawn while xdotool runs: every press and release of the
    // burst reaches the window between two frames.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Actions seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        const Actions more = input_actions(frame().first);
        seen.insert(seen.end(), more.begin(), more.end());
    }
    EXPECT_EQ(seen, expected);
    const CodeContent wanted = testing::after_burst(burst, page);
    EXPECT_EQ(content.text(), wanted.text());
    EXPECT_EQ(content.cursor(), wanted.cursor());
    EXPECT_EQ(content.anchor(), wanted.anchor());
}

// Where the cursor's bar is in `box` of `screen`: the top of the first column
// of cursor-coloured pixels a row high (glyphs are never that tall).
std::optional<std::pair<int, int>> find_cursor(const std::vector<Rgb8>& area, Box box, Rgb8 colour,
                                               int height) {
    const int width = box.right - box.left;
    for (int x = 0; x < width; ++x) {
        int run = 0;
        for (int y = 0; y < box.bottom - box.top; ++y) {
            run = near(area[static_cast<std::size_t>(y * width + x)], colour, 24) ? run + 1 : 0;
            if (run >= height) return std::pair{box.left + x, box.top + y - run + 1};
        }
    }
    return std::nullopt;
}

TEST_F(CodeEditorWindowTest, ALongLineWrapsAndTheCursorStaysInViewWhileTyping) {
    ASSERT_NO_FATAL_FAILURE(frame(true));
    std::string line;
    while (line.size() < 120) line += "sum = sum + 1.0; ";
    line.resize(120);
    const int line_height = static_cast<int>(style.font->FontSize);
    const Box editor{static_cast<int>(k_editor_at.x), static_cast<int>(k_editor_at.y),
                     static_cast<int>(k_editor_at.x + k_editor_size.x),
                     static_cast<int>(k_editor_at.y + k_editor_size.y)};
    for (std::size_t typed = 0; typed < line.size(); typed += 24) {
        const std::string chunk = line.substr(typed, 24);
        ASSERT_EQ(std::system(("xdotool type --delay 0 -- '" + chunk + "'").c_str()), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (content.line(0).size() < typed + chunk.size() &&
               std::chrono::steady_clock::now() < deadline) {
            ASSERT_NO_FATAL_FAILURE(frame());
        }
        ASSERT_EQ(content.line(0), line.substr(0, typed + chunk.size()));
        ASSERT_NO_FATAL_FAILURE(frame());  // draws what the last one performed
        const auto screen = shot("editor_typing_long_line");
        ASSERT_TRUE(screen);
        const auto at = find_cursor(pixels(*screen, editor), editor, to_rgb8(style.cursor),
                                    line_height - 4);
        ASSERT_TRUE(at) << "no cursor in the editor after " << typed + chunk.size() << " characters";
        const int row = content.cursor_row() - content.first_row();
        EXPECT_NEAR(at->second, text_box(row, 0, 1).top, 2) << "the cursor on its row";
        EXPECT_LE(at->first, editor.right - 5);
    }
    EXPECT_EQ(content.text(), line) << "the text itself is not wrapped";
    EXPECT_GE(content.row_count(), 3);

    const auto screen = shot("editor_long_line");
    ASSERT_TRUE(screen);
    const Rgb8 background = to_rgb8(style.background);
    auto inked = [&](Box box) {
        const auto area = pixels(*screen, box);
        return std::count_if(area.begin(), area.end(), [&](Rgb8 p) { return !near(p, background, 40); });
    };
    const Box gutter_row0{45, text_box(0, 0, 1).top, text_box(0, 0, 1).left - 4,
                          text_box(0, 0, 1).bottom};
    const Box gutter_row1{45, text_box(1, 0, 1).top, text_box(1, 0, 1).left - 4,
                          text_box(1, 0, 1).bottom};
    EXPECT_GT(inked(gutter_row0), 10) << "the line number on the line's first row";
    EXPECT_EQ(inked(gutter_row1), 0) << "no number on the rows it wraps onto";
    EXPECT_GT(inked(text_box(1, 0, 30)), 100) << "the line goes on on the next row";
}

TEST_F(CodeEditorWindowTest, MarksTheErrorLine) {
    content.replace("fn a() {}\nlet b = ;\nfn c() {}");
    style.error_line = 2;
    ASSERT_NO_FATAL_FAILURE(frame());
    ASSERT_NO_FATAL_FAILURE(frame());
    const auto screen = shot("editor_error_line");
    ASSERT_TRUE(screen);
    const Rgb8 background = to_rgb8(style.background);
    const Box mark_row1 = {41, text_box(1, 0, 1).top + 2, 42, text_box(1, 0, 1).bottom - 2};
    for (const Rgb8 p : pixels(*screen, mark_row1)) EXPECT_EQ(p, to_rgb8(style.error));
    const Box tinted = text_box(1, 20, 5);  // past the line's text
    for (const Rgb8 p : pixels(*screen, tinted)) {
        EXPECT_GT(p[0], background[0] + 10) << "tinted red";
        EXPECT_LT(p[1], p[0]);
    }
    for (const Rgb8 p : pixels(*screen, text_box(0, 20, 5))) {
        EXPECT_EQ(p, background) << "the line above is not tinted";
    }
}

}  // namespace
}  // namespace glintvale::ui
