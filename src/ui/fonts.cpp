// Atlas builds off the GUI thread and the swap between frames.
#include "ui/fonts.hpp"

#include <imgui.h>
#include <spdlog/spdlog.h>

// A private copy of stb_truetype, only to read a face's vertical metrics.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "assets/ui_assets.hpp"

namespace glintvale::ui {

namespace {

const Fonts* g_current_fonts = nullptr;

// TrueType files start with 0x00010000 or "true"; OpenType with "OTTO".
// ImGui stops the program on bytes it cannot read, so only these get in.
bool looks_like_font(std::string_view bytes) {
    if (bytes.size() < 12) return false;
    const std::string_view tag = bytes.substr(0, 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO";
}

// Pixels of ImGui's size (ascent plus descent) per pixel of em.
float size_per_em(const unsigned char* data, int index) {
    stbtt_fontinfo info{};
    if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, index)) == 0) return 1.0F;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float per_unit = stbtt_ScaleForMappingEmToPixels(&info, 1.0F);
    return ascent > descent ? static_cast<float>(ascent - descent) * per_unit : 1.0F;
}

float size_per_em(const ImFontConfig& config) {
    return size_per_em(static_cast<const unsigned char*>(config.FontData), config.FontNo);
}

}  // namespace

std::string_view default_face() {
    return assets::Inconsolata_400Regular_ttf;
}

ImFont* add_face(ImFontAtlas& atlas, std::string_view bytes, float em) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes are the caller's
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    config.SizePixels = em * size_per_em(data, 0);
    // ImGui takes a non-const pointer but, not owning the data, never writes it.
    return atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), config.SizePixels, &config);
}

float em_size(const ImFont& font) {
    if (font.ConfigData == nullptr) return font.FontSize;
    return font.ConfigData->SizePixels / size_per_em(*font.ConfigData);
}

void space_lines(ImFontAtlas& atlas) {
    for (ImFont* font : atlas.Fonts) {
        // A build sets a font's size to its configured one; spaced already
        // otherwise.
        if (font->ConfigData == nullptr || font->FontSize != font->ConfigData->SizePixels) continue;
        const float line = std::round(em_size(*font) * k_line_height);
        const float down = std::round((line - font->FontSize) * 0.5F);
        for (ImFontGlyph& glyph : font->Glyphs) {
            glyph.Y0 += down;
            glyph.Y1 += down;
        }
        font->Ascent += down;
        font->Descent -= line - font->FontSize - down;
        font->FontSize = line;
    }
}

void AtlasDeleter::operator()(ImFontAtlas* atlas) const {
    IM_DELETE(atlas);
}

// ImGui's allocator counts allocations in the current context without a
// lock; the count is a debugging figure and nothing reads it here.
BuiltAtlas build_atlas(std::vector<FontRequest> families) {
    BuiltAtlas built;
    built.atlas.reset(IM_NEW(ImFontAtlas)());
    add_face(*built.atlas, default_face(), k_default_text_size);
    for (FontRequest& family : families) {
        std::vector<ImFont*> fonts;
        if (!looks_like_font(family.bytes)) {
            spdlog::warn(
                "The font {} is not a TrueType or OpenType file; its texts use the "
                "default face",
                family.family);
        } else {
            for (const float size : family.sizes) {
                fonts.push_back(add_face(*built.atlas, family.bytes, size));
            }
        }
        built.families.emplace_back(std::move(family), std::move(fonts));
    }
    built.atlas->Build();
    space_lines(*built.atlas);
    return built;
}

void Fonts::start(FontRequest font) {
    registered_.push_back(std::move(font));
    pending_ = std::async(std::launch::async, build_atlas, registered_);
}

bool Fonts::install_ready() {
    if (!pending_.valid()) return false;
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    install(pending_.get());
    return true;
}

void Fonts::install_default() {
    install(build_atlas({}));
}

void Fonts::install(BuiltAtlas built) {
    ImGuiIO& io = ImGui::GetIO();
    // The context owns its atlas: hand it the new one and free the old. The
    // fonts keep pointing at the atlas object they were built in.
    ImFontAtlas* old = io.Fonts;
    io.Fonts = built.atlas.release();
    io.FontDefault = nullptr;
    IM_DELETE(old);
    io.Fonts->SetTexID(nullptr);  // the renderer uploads it before the next frame
    installed_ = std::move(built.families);
}

ImFont* Fonts::find(std::string_view family, float size) const {
    for (const auto& [request, fonts] : installed_) {
        if (request.family != family) continue;
        for (std::size_t i = 0; i < fonts.size() && i < request.sizes.size(); ++i) {
            if (request.sizes[i] == size) return fonts[i];
        }
    }
    return nullptr;
}

ImFont* find_font(std::string_view family, float size) {
    return g_current_fonts == nullptr ? nullptr : g_current_fonts->find(family, size);
}

void set_current_fonts(const Fonts* fonts) {
    g_current_fonts = fonts;
}

}  // namespace glintvale::ui
