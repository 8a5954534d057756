// The custom GPU widget protocol: a widget is rebuilt every frame as a plain
// snapshot (a Primitive) with a prepare step, which writes buffers and creates
// what is missing in the renderer's per-type storage, and a render step, which
// records its own pass into the frame's encoder inside the widget's bounds.
// The toolkit (src/ui) lays widgets out and runs the two steps; the widgets
// (the scene, the node editor) satisfy the protocol without knowing the
// toolkit. Depends on the handle owners, the storage and webgpu.h only.
#pragma once

#include <concepts>
#include <string_view>

#include "base/geometry.hpp"
#include "gpu/handle.hpp"
#include "gpu/renderer_storage.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

// Where a widget draws, in the target's physical pixels.
struct WidgetBounds {
    // The whole widget; it may reach past the target's edges.
    Rect area;
    // The part that shows: inside the target and inside the clip rectangle
    // of the window that laid the widget out.
    PixelRect visible;
};

struct PrepareContext {
    WGPUInstance instance;
    WGPUDevice device;
    WGPUQueue queue;
    WGPUTextureFormat format;
    Extent target_size;  // physical pixels
    RendererStorage& storage;
    WidgetBounds bounds;
    // The target itself when it takes copies (CopyDst): a widget may copy
    // texels into it rather than draw them. None otherwise.
    WGPUTexture target_texture = nullptr;
};

struct RenderContext {
    WGPUCommandEncoder encoder;
    WGPUTextureView target;
    RendererStorage& storage;
    WidgetBounds bounds;
    // As in PrepareContext: the same target, when it takes copies.
    WGPUTexture target_texture = nullptr;
};

template <typename P>
concept Primitive = requires(P& primitive, const PrepareContext& prepare,
                             const RenderContext& render) {
    primitive.prepare(prepare);
    primitive.render(render);
};

// A pass over the frame's target that keeps its contents, with the viewport
// on the whole widget and the scissor on its visible part.
RenderPassEncoder begin_widget_pass(const RenderContext& context, std::string_view label);

}  // namespace glintvale::gpu
