// Faces loaded at their em size and spaced into lines 1.3 em high, headless
// (an ImGui context and its atlas, no window): Inconsolata's columns are half
// an em wide, so a face at 24 has 12-pixel columns; every font's line is
// 1.3 em, rounded to whole pixels, with its glyphs inside it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

#include "ui/fonts.hpp"

namespace glintvale::ui {
namespace {

TEST(Fonts, FacesLoadAtTheirEmSizeInLinesOf1_3Em) {
    ImGuiContext* context = ImGui::CreateContext();
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const std::vector<float> ems{k_default_text_size, 24.0F, 48.0F, 72.0F};
    std::vector<ImFont*> fonts;
    for (const float em : ems) fonts.push_back(add_face(atlas, default_face(), em));
    ASSERT_TRUE(atlas.Build());
    ImFontAtlas unspaced;
    std::vector<ImFont*> plain_fonts;
    for (const float em : ems) plain_fonts.push_back(add_face(unspaced, default_face(), em));
    ASSERT_TRUE(unspaced.Build());
    space_lines(atlas);
    space_lines(atlas);  // a second call moves nothing again
    for (std::size_t i = 0; i < ems.size(); ++i) {
        const float em = ems[i];
        const ImFont& font = *fonts[i];
        SCOPED_TRACE(em);
        EXPECT_NEAR(font.GetCharAdvance('0'), em / 2.0F, 0.01F);
        EXPECT_NEAR(em_size(font), em, 0.01F);
        EXPECT_EQ(font.FontSize, std::round(em * k_line_height));
        for (const ImWchar c : {'H', 'g', '|', '_'}) {
            const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
            ASSERT_NE(glyph, nullptr);
            EXPECT_GE(glyph->Y0, 0.0F) << char(c) << " starts inside its line";
            EXPECT_LE(glyph->Y1, font.FontSize) << char(c) << " ends inside its line";
        }
        // The leading is split above and below: against the face as ImGui
        // builds it (its size is ascent plus descent), every glyph is half
        // the leading lower.
        const ImFont& plain = *plain_fonts[i];
        const float half_leading = std::round((font.FontSize - plain.FontSize) * 0.5F);
        EXPECT_GT(half_leading, 0.0F);
        for (const ImWchar c : {'H', 'g'}) {
            EXPECT_EQ(font.FindGlyph(c)->Y0 - plain.FindGlyph(c)->Y0, half_leading) << char(c);
        }
    }
    ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace glintvale::ui
