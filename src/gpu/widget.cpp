// The pass of a custom widget.
#include "gpu/widget.hpp"

#include "gpu/pass.hpp"

namespace glintvale::gpu {

// Opens the widget's pass, sets its drawing limits and returns it still open, for the caller to
// record its draws into.
RenderPassEncoder begin_widget_pass(const RenderContext& context, std::string_view label) {
    auto pass = begin_pass(context.encoder, label, context.target);
    const Rect& a = context.bounds.area;
    // The unclipped area keeps a half-hidden widget cropped, not squeezed.
    wgpuRenderPassEncoderSetViewport(pass.get(), a.x, a.y, a.width, a.height, 0.0F, 1.0F);
    const PixelRect& v = context.bounds.visible;
    wgpuRenderPassEncoderSetScissorRect(pass.get(), v.x, v.y, v.width, v.height);
    return pass;
}

}  // namespace glintvale::gpu
