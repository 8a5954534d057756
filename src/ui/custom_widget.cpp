// Bounds of custom GPU widgets.
#include "ui/custom_widget.hpp"

#include <algorithm>

namespace glintvale::ui {

// Turns a rectangle in logical pixels into framebuffer pixels, once whole and once cut to the clip
// and the target. At scale 2, x 10 and width 50 span 20 to 120, and a clip edge at 40 cuts that to
// 80.
std::optional<gpu::WidgetBounds> widget_bounds(ImVec2 top_left, ImVec2 size, ImVec4 clip,
                                               ImVec2 scale, Extent target) {
    const float width = static_cast<float>(target.width);
    const float height = static_cast<float>(target.height);
    const float x0 = std::clamp(std::max(top_left.x, clip.x) * scale.x, 0.0F, width);
    const float y0 = std::clamp(std::max(top_left.y, clip.y) * scale.y, 0.0F, height);
    const float x1 = std::clamp(std::min(top_left.x + size.x, clip.z) * scale.x, 0.0F, width);
    const float y1 = std::clamp(std::min(top_left.y + size.y, clip.w) * scale.y, 0.0F, height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const auto left = static_cast<std::uint32_t>(x0);
    const auto top = static_cast<std::uint32_t>(y0);
    const auto right = static_cast<std::uint32_t>(x1);
    const auto bottom = static_cast<std::uint32_t>(y1);
    // The casts drop fractions, so a sliver from 3.2 to 3.8 becomes 3 to 3 and counts as nothing
    // left.
    if (right <= left || bottom <= top) return std::nullopt;
    return gpu::WidgetBounds{
        Rect{top_left.x * scale.x, top_left.y * scale.y, size.x * scale.x, size.y * scale.y},
        PixelRect{left, top, right - left, bottom - top}};
}

}  // namespace glintvale::ui
