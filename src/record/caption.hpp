// The caption of a recording's last frame: one line of text, centred on an
// opaque band across the bottom of the frame, set in a TrueType face.
// The text is drawn in a few steps of coverage over the band's colour only,
// so every caption pixel is one of `caption_colours()` and the palette can
// hold them all exactly. Depends on the TrueType rasteriser only.
#pragma once

#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "record/image.hpp"

namespace glintvale::record {

inline constexpr Rgb k_band_colour{22, 22, 29};
inline constexpr Rgb k_text_colour{220, 215, 186};
// Steps of the text's coverage, from the band's colour (0) to the text's.
inline constexpr int k_coverage_steps = 8;

// The band's colour, the blends between it and the text's, the text's.
std::vector<Rgb> caption_colours();

// The band's height in a frame `height` pixels tall.
std::uint32_t band_height(std::uint32_t height);

// Draws the band and `text` (ASCII) into the bottom of `image`, the text as
// tall as fits the band and no wider than the frame. `font` holds the bytes
// of a TrueType file; why not when they are not one.
Status<> draw_caption(RgbaImage& image, std::string_view text, std::string_view font);

}  // namespace glintvale::record
