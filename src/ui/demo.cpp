// A window with a few widgets in the dark theme, for looking at the toolkit.
// `ui_demo --frames N` draws N frames and exits (for screenshots); without it,
// runs until the window is closed or Escape is pressed.
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "gpu/logging.hpp"
#include "ui/code_editor.hpp"
#include "ui/runner.hpp"
#include "ui/theme.hpp"

namespace {

// Shows one window whose two panels, a set of stock widgets and a code editor, are built anew for
// every frame. main turns the optional frame count into a limit for run and passes it a lambda,
// which calls widgets, then editor, then sets the frame's close flag from the Close button or an
// Escape press. Slider and combo values, the edited text and the first-frame mark live in
// function-local statics, since the panels are rebuilt each time and the values must outlast a
// frame.
std::optional<std::uint64_t> frames_flag(int argc, char** argv) {
    // The bound leaves room for a value after the flag, so a trailing `--frames` is ignored and no
    // limit applies.
    for (int i = 1; i + 1 < argc; ++i) {
        // Text that doesn't start with a number parses as 0, and a limit of 0 ends the loop before
        // its first frame.
        if (std::string_view(argv[i]) == "--frames") return std::strtoull(argv[i + 1], nullptr, 10);
    }
    return std::nullopt;
}

void coloured_button(const char* label, glintvale::ui::Rgb rgb) {
    // Only the idle colour is replaced; hovered and pressed buttons keep the theme's. The pop must
    // match this push, or the colour would spread to later widgets.
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(rgb.r, rgb.g, rgb.b, 1.0F));
    ImGui::Button(label, ImVec2(160.0F, 40.0F));
    ImGui::PopStyleColor();
}

void widgets(bool& close) {
    namespace palette = glintvale::ui::palette;
    ImGui::SetNextWindowPos(ImVec2(40.0F, 40.0F));
    ImGui::SetNextWindowSize(ImVec2(520.0F, 300.0F));
    ImGui::Begin("Toolkit demo", nullptr, ImGuiWindowFlags_NoResize);
    ImGui::TextUnformatted("Dear ImGui drawn by the WebGPU renderer.");
    static float level = 0.5F;
    ImGui::SliderFloat("Level", &level, 0.0F, 1.0F);
    static int choice = 0;
    const char* names[] = {"Ramp", "Cliff", "Tower"};
    ImGui::Combo("Pick", &choice, names, 3);
    coloured_button("Danger", palette::k_danger);
    ImGui::SameLine();
    coloured_button("Success", palette::k_success);
    ImGui::SameLine();
    coloured_button("Warning", palette::k_warning);
    // Only ever set to true here, and main holds the flag outside the lambda, so one click is
    // enough.
    if (ImGui::Button("Close", ImVec2(160.0F, 40.0F))) close = true;
    ImGui::End();
}

constexpr const char* k_sample_shader = R"(@fragment
fn fs_main(@location(0) uv: vec2<f32>) -> @location(0) vec4<f32> {
    /* a ring /* nested */ around the middle */
    let d = smoothstep(0.1, 0.2, abs(length(uv - vec2f(0.5)) - 0.3));
    return vec4<f32>(vec3(d), 1.0); // opaque
}
)";

// The code editor beside the toolkit window; its actions are performed at
// once, standing in for an application's update.
void editor(const glintvale::ui::Frame& frame) {
    static glintvale::ui::CodeContent content(k_sample_shader);
    static bool first = true;
    ImGui::SetNextWindowPos(ImVec2(600.0F, 40.0F));
    ImGui::SetNextWindowSize(ImVec2(800.0F, 400.0F));
    ImGui::Begin("Code editor", nullptr, ImGuiWindowFlags_NoResize);
    // Asks for focus on the first frame only, so the user can move it elsewhere afterwards. The
    // request must precede the code_editor call it applies to.
    if (std::exchange(first, false)) glintvale::ui::focus_next_code_editor();
    glintvale::ui::CodeEditorStyle style;
    style.error_line = 4;
    for (const auto& action :
         glintvale::ui::code_editor("shader", content, ImGui::GetContentRegionAvail(),
                                    frame.key_events, style)) {
        content.perform(action);
    }
    ImGui::End();
}

}  // namespace

int main(int argc, char** argv) {
    glintvale::gpu::init_logging();
    glintvale::ui::WindowSettings settings;
    glintvale::ui::RunOptions options;
    options.max_frames = frames_flag(argc, argv);
    bool close = false;
    const auto ran = glintvale::ui::run(
        settings,
        [&](glintvale::ui::Frame& frame) {
            widgets(close);
            editor(frame);
            frame.close = close || frame.escape_pressed();
        },
        options);
    if (!ran) {
        spdlog::error("{}", ran.error());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
