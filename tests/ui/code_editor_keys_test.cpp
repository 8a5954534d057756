// The code editor's keyboard, headless: an ImGui context with no window, the
// frame's key events handed to the widget as the window queues them. Every
// press is one action, in order, with the modifiers of its own press, however
// many come between two frames; nothing reaches an editor without the
// keyboard.
#include <gtest/gtest.h>
#include <imgui.h>

#include <span>
#include <vector>

#include "key_burst.hpp"
#include "ui/code_editor.hpp"

namespace glintvale::ui {
namespace {

using Actions = std::vector<CodeEditorAction>;

class HeadlessEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {800.0F, 600.0F};
        io.DeltaTime = 1.0F / 60.0F;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame with the editor given `keys`; its actions other than the
    // page size, after performing all of them on the content.
    Actions frame(std::span<const KeyEvent> keys, bool focus = false) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0.0F, 0.0F});
        ImGui::SetNextWindowSize({800.0F, 600.0F});
        ImGui::Begin("Root", nullptr, ImGuiWindowFlags_NoDecoration);
        if (focus) focus_next_code_editor();
        Actions actions = code_editor("code", content, {600.0F, 300.0F}, keys);
        ImGui::End();
        ImGui::Render();
        for (const auto& action : actions) content.perform(action);
        std::erase_if(actions, [](const CodeEditorAction& a) {
            return std::holds_alternative<SetViewSize>(a);
        });
        return actions;
    }

    ImGuiContext* context = nullptr;
    CodeContent content{testing::k_burst_text};
};

TEST_F(HeadlessEditor, EveryPressBetweenTwoFramesIsOneActionInOrder) {
    ASSERT_TRUE(frame({}, true).empty());
    const int page = content.page_rows();
    const auto burst = testing::key_burst(page);
    ASSERT_EQ(burst.size(), 30U);
    std::vector<KeyEvent> keys;
    Actions expected;
    for (const auto& tap : burst) {
        keys.push_back(tap.event);
        expected.push_back(tap.action);
    }
    EXPECT_EQ(frame(keys), expected);
    const CodeContent wanted = testing::after_burst(burst, page);
    EXPECT_EQ(content.text(), wanted.text());
    EXPECT_EQ(content.cursor(), wanted.cursor());
    EXPECT_EQ(content.anchor(), wanted.anchor());
}

TEST_F(HeadlessEditor, CharactersAndKeysKeepTheirOrder) {
    ASSERT_TRUE(frame({}, true).empty());
    const int ctrl = GLFW_MOD_CONTROL;
    const std::vector<KeyEvent> keys{
        KeyPress{GLFW_KEY_A}, CharacterTyped{'a'}, KeyPress{GLFW_KEY_BACKSPACE},
        KeyPress{GLFW_KEY_B}, CharacterTyped{'b'}, KeyPress{GLFW_KEY_RIGHT, 0, true},
        KeyPress{GLFW_KEY_LEFT_CONTROL, ctrl}, KeyPress{GLFW_KEY_ESCAPE},
        CharacterTyped{0x1F600}, CharacterTyped{'\t'}};
    EXPECT_EQ(frame(keys),
              (Actions{TypeText{"a"}, DeleteBackward{false}, TypeText{"b"},
                       MoveCursor{Motion::Right, false}, TypeText{"\xF0\x9F\x98\x80"}}))
        << "a held key's repeats move too; modifiers, Escape and control characters do nothing";
    EXPECT_EQ(content.line(0), "bf\xF0\x9F\x98\x80n fs_main() -> vec4<f32> {");
}

TEST_F(HeadlessEditor, WithoutTheKeyboardKeysDoNothing) {
    const std::vector<KeyEvent> keys{KeyPress{GLFW_KEY_BACKSPACE}, CharacterTyped{'x'}};
    EXPECT_TRUE(frame(keys).empty());
    EXPECT_EQ(content.text(), testing::k_burst_text);
}

}  // namespace
}  // namespace glintvale::ui
