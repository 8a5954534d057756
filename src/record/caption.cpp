// The caption, rasterised with stb_truetype.
#include "record/caption.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace glintvale::record {

namespace {

// Integer steps from the band's colour to the text's. Both ends are exact: step 0 gives red 22,
// step 8 gives 22 + 198 = 220, and step 4 gives 22 + 198 * 4 / 8 = 121. `step` must lie in 0 to
// k_coverage_steps. The palette list and the drawing both take their colours from here, which is
// what keeps them identical.
Rgb blend(int step) {
    Rgb colour{};
    for (int c = 0; c < 3; ++c) {
        const int from = k_band_colour[c];
        const int to = k_text_colour[c];
        colour[c] = static_cast<std::uint8_t>(from + (to - from) * step / k_coverage_steps);
    }
    return colour;
}

// Writes one opaque pixel without checking bounds, so callers must clip x and y first.
void put(RgbaImage& image, std::uint32_t x, std::uint32_t y, Rgb colour) {
    std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    p[0] = colour[0];
    p[1] = colour[1];
    p[2] = colour[2];
    p[3] = 255;
}

// The width in pixels of `text` at `scale`.
float text_width(const stbtt_fontinfo& face, std::string_view text, float scale) {
    float width = 0.0F;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0;
        int bearing = 0;
        // The cast through unsigned char keeps bytes above 127 from turning into negative
        // codepoints.
        stbtt_GetCodepointHMetrics(&face, static_cast<unsigned char>(text[i]), &advance, &bearing);
        width += static_cast<float>(advance) * scale;
        // Kerning belongs to a pair of neighbours, so the last character adds none. draw_caption
        // moves its pen by the same sums, and the centring relies on the two agreeing.
        if (i + 1 < text.size()) {
            width += static_cast<float>(
                         stbtt_GetCodepointKernAdvance(&face, static_cast<unsigned char>(text[i]),
                                                       static_cast<unsigned char>(text[i + 1]))) *
                     scale;
        }
    }
    return width;
}

}  // namespace

// Both ends are included, so the list holds k_coverage_steps + 1 colours.
std::vector<Rgb> caption_colours() {
    std::vector<Rgb> colours;
    for (int step = 0; step <= k_coverage_steps; ++step) colours.push_back(blend(step));
    return colours;
}

// An eighth of the frame, but at least 20 pixels: 480 gives 60, 100 gives 20 instead of 12. The
// result can exceed a frame shorter than 20, so draw_caption limits it again.
std::uint32_t band_height(std::uint32_t height) {
    return std::max<std::uint32_t>(20, height / 8);
}

// The font is checked before any pixel is written, so an error leaves the image as it was.
Status<> draw_caption(RgbaImage& image, std::string_view text, std::string_view font) {
    stbtt_fontinfo face{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(font.data());
    // stb_truetype gets a pointer without a length, so the size test has to come before the calls
    // that read the font's header.
    if (font.size() < 12 || stbtt_GetFontOffsetForIndex(bytes, 0) < 0 ||
        stbtt_InitFont(&face, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) == 0) {
        return Error{"the caption's font is not a TrueType font"};
    }
    // In a frame 12 pixels tall band_height still says 20; without the limit the unsigned
    // subtraction below would wrap.
    const std::uint32_t band = std::min(band_height(image.height), image.height);
    const std::uint32_t top = image.height - band;
    for (std::uint32_t y = top; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) put(image, x, y, k_band_colour);
    }

    // As tall as 60 % of the band, narrowed to 90 % of the frame's width.
    float scale = stbtt_ScaleForPixelHeight(&face, static_cast<float>(band) * 0.6F);
    const float width = text_width(face, text, scale);
    const float room = static_cast<float>(image.width) * 0.9F;
    // Width grows in proportion to scale, so one correction is enough: 450 pixels of text in a
    // room of 360 scale by 0.8. Empty text has width 0 and never reaches the division.
    if (width > room) scale *= room / width;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&face, &ascent, &descent, &gap);
    // The descent is negative below the baseline, so subtracting it adds it to the height.
    const float line = static_cast<float>(ascent - descent) * scale;
    // Centres the line in the band, with y growing downwards. For a band of 60 starting at 420, a
    // line of 36 and an ascent of 28, the baseline is 420 + 12 + 28 = 460.
    const float baseline = static_cast<float>(top) + (static_cast<float>(band) - line) / 2.0F +
                           static_cast<float>(ascent) * scale;
    // Measured again because the scale may have been narrowed since the first measurement.
    float pen = (static_cast<float>(image.width) - text_width(face, text, scale)) / 2.0F;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const int codepoint = static_cast<unsigned char>(text[i]);
        int w = 0;
        int h = 0;
        int x0 = 0;
        int y0 = 0;
        unsigned char* glyph =
            stbtt_GetCodepointBitmap(&face, scale, scale, codepoint, &w, &h, &x0, &y0);
        // Only the glyph's position is rounded; the pen keeps its fraction, so rounding errors
        // don't add up along the line. x0 and y0 lead from the pen on the baseline to the bitmap's
        // top left corner.
        const int left = static_cast<int>(std::lround(pen)) + x0;
        const int up = static_cast<int>(std::lround(baseline)) + y0;
        for (int gy = 0; gy < h; ++gy) {
            for (int gx = 0; gx < w; ++gx) {
                const int x = left + gx;
                const int y = up + gy;
                // Clips to the band and not just the image, so no glyph marks the picture above
                // it. Testing signed values also catches a negative x before the casts in the put
                // call.
                if (x < 0 || y < static_cast<int>(top) || x >= static_cast<int>(image.width) ||
                    y >= static_cast<int>(image.height)) {
                    continue;
                }
                const int coverage = glyph[gy * w + gx];
                // Rounds 0 to 255 to the nearest of the steps: 15 gives 0, 16 gives 1, 128 gives 4
                // and 255 gives 8.
                const int step = (coverage * k_coverage_steps + 127) / 255;
                // Skipping step 0 keeps a glyph's empty corners from erasing a neighbour that
                // overlaps its box.
                if (step > 0) {
                    put(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                        blend(step));
                }
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&face, codepoint, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < text.size()) {
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                       &face, codepoint, static_cast<unsigned char>(text[i + 1]))) *
                   scale;
        }
    }
    return Ok{};
}

}  // namespace glintvale::record
