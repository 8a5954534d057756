// The dark palette applied to ImGui's style, and fonts added from bytes.
#include "ui/theme.hpp"

#include <imgui.h>

#include "ui/fonts.hpp"

#include "ui/fonts.hpp"

namespace glintvale::ui {

namespace {

// Channels pass through unscaled, so `rgb` must already be in ImGui's 0 to 1 range; alpha defaults
// to opaque.
ImVec4 colour(Rgb rgb, float alpha = 1.0F) {
    return {rgb.r, rgb.g, rgb.b, alpha};
}

// Blends each channel linearly: `t` 0 gives `a`, 1 gives `b`, and 0.25 between 0.2 and 0.6 gives
// 0.3. `t` is not clamped, and `alpha` is set as given, not blended.
ImVec4 mix(Rgb a, Rgb b, float t, float alpha = 1.0F) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
}

}  // namespace

void apply_dark_theme(ImGuiStyle& style) {
    // Must come first: it fills the whole colour table, so entries not assigned below keep ImGui's
    // dark defaults, and a later call would overwrite the palette.
    ImGui::StyleColorsDark(&style);
    using namespace palette;
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = colour(k_text);
    c[ImGuiCol_TextDisabled] = mix(k_text, k_background, 0.5F);
    c[ImGuiCol_WindowBg] = colour(k_background);
    c[ImGuiCol_ChildBg] = colour(k_background);
    c[ImGuiCol_PopupBg] = colour(k_surface);
    c[ImGuiCol_Border] = mix(k_surface, k_text, 0.15F);
    c[ImGuiCol_FrameBg] = colour(k_surface);
    c[ImGuiCol_FrameBgHovered] = mix(k_surface, k_primary, 0.25F);
    c[ImGuiCol_FrameBgActive] = mix(k_surface, k_primary, 0.4F);
    c[ImGuiCol_TitleBg] = colour(k_surface);
    c[ImGuiCol_TitleBgActive] = mix(k_surface, k_primary, 0.3F);
    c[ImGuiCol_MenuBarBg] = colour(k_surface);
    c[ImGuiCol_ScrollbarBg] = colour(k_background);
    c[ImGuiCol_ScrollbarGrab] = mix(k_surface, k_text, 0.2F);
    c[ImGuiCol_CheckMark] = colour(k_primary);
    c[ImGuiCol_SliderGrab] = colour(k_primary);
    c[ImGuiCol_SliderGrabActive] = mix(k_primary, k_text, 0.3F);
    // Buttons start from the background rather than the surface and step towards the full primary
    // colour: 0.55, 0.75, then 1.
    c[ImGuiCol_Button] = mix(k_background, k_primary, 0.55F);
    c[ImGuiCol_ButtonHovered] = mix(k_background, k_primary, 0.75F);
    c[ImGuiCol_ButtonActive] = colour(k_primary);
    c[ImGuiCol_Header] = mix(k_surface, k_primary, 0.3F);
    c[ImGuiCol_HeaderHovered] = mix(k_surface, k_primary, 0.5F);
    c[ImGuiCol_HeaderActive] = mix(k_surface, k_primary, 0.7F);
    c[ImGuiCol_TextSelectedBg] = colour(k_primary, 0.35F);
    // Black at 0.8 leaves a fifth of the brightness behind a modal window.
    c[ImGuiCol_ModalWindowDimBg] = {0.0F, 0.0F, 0.0F, 0.8F};
    style.FrameRounding = 3.0F;
    style.WindowRounding = 0.0F;
    style.AntiAliasedLines = true;
    style.AntiAliasedFill = true;
}

// Needs a current ImGui context, whose shared atlas receives the face and owns the returned font.
ImFont* add_font(std::string_view bytes, float em) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* font = add_face(atlas, bytes, em);
    atlas.SetTexID(nullptr);  // the renderer builds and uploads the grown atlas
    return font;
}

}  // namespace glintvale::ui
