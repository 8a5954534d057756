// Custom GPU widgets: a snapshot with prepare and render steps, drawn into a
// rectangle that ImGui's layout reserves.
//
// A widget is rebuilt every frame as a plain snapshot (a Primitive) and holds
// no GPU state; its pipelines live in the renderer's storage, one per type.
// `prepare` writes buffers and creates what is missing; `render` records its
// own pass into the frame's encoder, inside the widget's bounds. Widgets are
// drawn beneath ImGui, so the ImGui windows over a widget must leave their
// background out there. Depends on gpu, ImGui and the frame loop.
#pragma once

#include <imgui.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"
#include "ui/renderer_storage.hpp"
#include "ui/runner.hpp"

namespace glintvale::ui {

struct PixelRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a widget draws, in the target's physical pixels.
struct WidgetBounds {
    // The whole widget; it may reach past the target's edges.
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    // The part that shows: inside the target and inside the clip rectangle
    // of the ImGui window that laid the widget out.
    PixelRect visible;
};

struct PrepareContext {
    WGPUDevice device;
    WGPUQueue queue;
    WGPUTextureFormat format;
    RendererStorage& storage;
    WidgetBounds bounds;
};

struct RenderContext {
    WGPUCommandEncoder encoder;
    WGPUTextureView target;
    RendererStorage& storage;
    WidgetBounds bounds;
};

template <typename P>
concept Primitive = requires(P& primitive, const PrepareContext& prepare,
                             const RenderContext& render) {
    primitive.prepare(prepare);
    primitive.render(render);
};

// The bounds of `size` logical pixels at `top_left` (screen coordinates), cut
// to `clip` (also logical) and to the target; none when nothing is left.
std::optional<WidgetBounds> widget_bounds(ImVec2 top_left, ImVec2 size, ImVec4 clip, ImVec2 scale,
                                          Extent target);

// A pass over the frame's target that keeps its contents, with the viewport
// on the whole widget and the scissor on its visible part.
gpu::RenderPassEncoder begin_widget_pass(const RenderContext& context, std::string_view label);

// Reserves `size` logical pixels at ImGui's cursor and prepares and renders
// `primitive` there.
template <Primitive P>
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
    primitive.prepare(
        PrepareContext{frame.device, frame.queue, frame.format, *frame.storage, *bounds});
    primitive.render(RenderContext{frame.encoder, frame.target, *frame.storage, *bounds});
}

}  // namespace glintvale::ui
