// Custom GPU widgets: a snapshot with prepare and render steps (the protocol
// of gpu/widget.hpp), drawn into a rectangle that ImGui's layout reserves.
//
// A widget is rebuilt every frame as a plain snapshot (a Primitive) and holds
// no GPU state; its pipelines live in the renderer's storage, one per type.
// Widgets are drawn beneath ImGui, so the ImGui windows over a widget must
// leave their background out there. Depends on gpu, ImGui and the frame loop.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "gpu/widget.hpp"
#include "ui/runner.hpp"

namespace glintvale::ui {

// The bounds of `size` logical pixels at `top_left` (screen coordinates), cut
// to `clip` (also logical) and to the target; none when nothing is left.
std::optional<gpu::WidgetBounds> widget_bounds(ImVec2 top_left, ImVec2 size, ImVec4 clip,
                                               ImVec2 scale, Extent target);

// Reserves `size` logical pixels at ImGui's cursor and prepares and renders
// `primitive` there. The widget protocol lives in the GPU layer, so that
// widgets below the toolkit (the scene, the node editor) can satisfy it.
template <gpu::Primitive P>
void custom_widget(Frame& frame, ImVec2 size, P& primitive) {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list.GetClipRectMin();
    const ImVec2 clip_max = list.GetClipRectMax();
    const auto bounds =
        widget_bounds(top_left, size, {clip_min.x, clip_min.y, clip_max.x, clip_max.y},
                      ImGui::GetIO().DisplayFramebufferScale, frame.size);
    if (!bounds) return;
    primitive.prepare(gpu::PrepareContext{frame.instance, frame.device, frame.queue, frame.format,
                                          frame.size, *frame.storage, *bounds,
                                          frame.target_texture});
    primitive.render(gpu::RenderContext{frame.encoder, frame.target, *frame.storage, *bounds,
                                        frame.target_texture});
}

}  // namespace glintvale::ui
