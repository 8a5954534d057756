// Atlas builds off the GUI thread and the swap between frames.
#include "ui/fonts.hpp"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <utility>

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

}  // namespace

void AtlasDeleter::operator()(ImFontAtlas* atlas) const {
    IM_DELETE(atlas);
}

// ImGui's allocator counts allocations in the current context without a
// lock; the count is a debugging figure and nothing reads it here.
BuiltAtlas build_atlas(std::vector<FontRequest> families) {
    BuiltAtlas built;
    built.atlas.reset(IM_NEW(ImFontAtlas)());
    ImFontConfig base;
    base.SizePixels = k_default_text_size;
    built.atlas->AddFontDefault(&base);
    for (FontRequest& family : families) {
        std::vector<ImFont*> fonts;
        if (!looks_like_font(family.bytes)) {
            spdlog::warn(
                "The font {} is not a TrueType or OpenType file; its texts use the "
                "default face",
                family.family);
        } else {
            for (const float size : family.sizes) {
                ImFontConfig config;
                config.FontDataOwnedByAtlas = false;  // the bytes are a program constant
                // ImGui takes a non-const pointer but, not owning the data, never writes it.
                fonts.push_back(built.atlas->AddFontFromMemoryTTF(
                    const_cast<char*>(family.bytes.data()), static_cast<int>(family.bytes.size()),
                    size, &config));
            }
        }
        built.families.emplace_back(std::move(family), std::move(fonts));
    }
    built.atlas->Build();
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
