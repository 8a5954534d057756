// ImGui content with known colours and places, for checking drawn pixels.
#pragma once

#include <imgui.h>

namespace glintvale::ui::testing {

// A borderless blue window at `position`, 300 x 200 logical pixels, with a
// red 100 x 60 button 50 pixels in from its top left corner.
inline void known_window(ImVec2 position = {100.0F, 100.0F}) {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize({300.0F, 200.0F});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0F, 0.0F, 1.0F, 1.0F));
    for (auto colour : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive}) {
        ImGui::PushStyleColor(colour, ImVec4(1.0F, 0.0F, 0.0F, 1.0F));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0F);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0F);
    ImGui::Begin("Known", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs);
    ImGui::SetCursorPos({50.0F, 50.0F});
    ImGui::Button("##solid", {100.0F, 60.0F});
    ImGui::End();
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor(4);
}

// Points of the known window at (100, 100), in logical pixels, and what each
// shows: 1 the button, 2 the window, 0 what lies beneath the window.
struct KnownProbe {
    const char* where;
    float x, y;
    int shows;
};

inline constexpr KnownProbe k_known_probes[] = {
    {"button centre", 200, 180, 1},
    {"button top left", 151, 151, 1},
    {"button bottom right", 248, 208, 1},
    {"window left of the button", 120, 180, 2},
    {"window below the button", 200, 260, 2},
    {"window corner", 398, 298, 2},
    {"above the window", 200, 60, 0},
    {"right of the window", 450, 180, 0},
    {"far corner", 630, 470, 0},
};

}  // namespace glintvale::ui::testing
