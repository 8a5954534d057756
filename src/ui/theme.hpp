// The dark palette and font registration for ImGui.
//
// A dark, ink-blue palette with warm accents: off-white text on a deep
// blue-grey background, blue for active controls, and red, green and amber
// for the danger, success and warning buttons. Depends on ImGui's core only.
#pragma once

#include <string_view>

struct ImFont;
struct ImGuiStyle;
struct ImVec4;

namespace glintvale::ui {

struct Rgb {
    float r, g, b;
};

namespace palette {
inline constexpr Rgb k_background{0.122F, 0.122F, 0.157F};  // window background
inline constexpr Rgb k_surface{0.165F, 0.165F, 0.216F};     // frames, popups
inline constexpr Rgb k_text{0.863F, 0.843F, 0.729F};
inline constexpr Rgb k_primary{0.494F, 0.612F, 0.847F};
inline constexpr Rgb k_danger{0.765F, 0.251F, 0.263F};
inline constexpr Rgb k_success{0.463F, 0.580F, 0.416F};
inline constexpr Rgb k_warning{0.863F, 0.647F, 0.380F};
}  // namespace palette

// Sets every colour of `style` from the dark palette and rounds corners a
// little; anti-aliased lines and fills stay on.
void apply_dark_theme(ImGuiStyle& style);

// Adds a TrueType font from `bytes` at an em of `em` pixels (fonts.hpp), to
// the current context's atlas; the bytes must outlive the ImGui context (the
// atlas reads them but does not copy or free them). The renderer builds and
// uploads the grown atlas before the next frame. The bytes must be a valid
// font (the program's embedded ones): ImGui stops on a font it cannot read.
ImFont* add_font(std::string_view bytes, float em);

}  // namespace glintvale::ui
