// Fonts by family and size for the interface.
//
// A face is loaded at its em size (the size a type designer means: Inconsolata
// at 24 is 12 pixels a column), and every text is laid out in lines
// k_line_height times its em high with the glyphs centred in them: ImGui takes
// a font's size as its line height, so after each build the atlas's fonts get
// that height.
// The default face, for every text that names no family, is Inconsolata.
//
// ImGui rasterises every font size into one atlas. Registering a family
// builds a whole new atlas (the default face plus every registered family at
// its sizes) on a background thread; the GUI thread then swaps it in between
// two frames, and the renderer uploads it before the next one. Until then,
// and for a family or size never registered, texts use the default face.
// Depends on ImGui's core only.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/application.hpp"

struct ImFont;
struct ImFontAtlas;

namespace glintvale::ui {

// The default face's em size in pixels.
inline constexpr float k_default_text_size = 18.0F;
// Every text's line height, in ems.
inline constexpr float k_line_height = 1.3F;

// The default face's TrueType bytes (Inconsolata, embedded).
std::string_view default_face();

// Adds the face in `bytes` (which must outlive the atlas, and must be a font
// ImGui can read) to `atlas` at an em of `em` pixels.
ImFont* add_face(ImFontAtlas& atlas, std::string_view bytes, float em);

// After `atlas` was built: each font newly built gets lines k_line_height
// times its em high, its glyphs moved down to the middle of them.
void space_lines(ImFontAtlas& atlas);

// The em size `font` was loaded at.
float em_size(const ImFont& font);

struct AtlasDeleter {
    void operator()(ImFontAtlas* atlas) const;
};

// A built atlas and what it holds; made off the GUI thread.
struct BuiltAtlas {
    std::unique_ptr<ImFontAtlas, AtlasDeleter> atlas;
    // Each registered family's fonts, in the order of their requests' sizes.
    std::vector<std::pair<FontRequest, std::vector<ImFont*>>> families;
};

// Builds an atlas of the default face and every font of `families`. A font
// whose bytes ImGui cannot read is left out (its texts use the default face).
BuiltAtlas build_atlas(std::vector<FontRequest> families);

class Fonts {
  public:
    // Builds and installs the default face alone, at once (before the first
    // frame).
    void install_default();

    // Starts a build of every registered family plus `font`.
    void start(FontRequest font);

    // Between frames: when a build has finished, makes its atlas the current
    // ImGui context's (the old one is freed) and returns true.
    bool install_ready();

    // True while a build runs.
    [[nodiscard]] bool building() const { return pending_.valid(); }

    // The font of `family` at `size`, or null for the default face.
    [[nodiscard]] ImFont* find(std::string_view family, float size) const;

  private:
    void install(BuiltAtlas built);

    std::vector<FontRequest> registered_;
    std::vector<std::pair<FontRequest, std::vector<ImFont*>>> installed_;
    std::future<BuiltAtlas> pending_;
};

// The font of `family` at `size` in the fonts of the running window, or null
// (the default face) when none is registered or no window runs.
ImFont* find_font(std::string_view family, float size);

// The window loop's fonts; set while a window runs.
void set_current_fonts(const Fonts* fonts);

}  // namespace glintvale::ui
