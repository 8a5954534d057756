// The pass of a custom widget.
#include "gpu/widget.hpp"

#include "gpu/pass.hpp"

namespace glintvale::gpu {

RenderPassEncoder begin_widget_pass(const RenderContext& context, std::string_view label) {
    auto pass = begin_pass(context.encoder, label, context.target);
    const WidgetBounds& b = context.bounds;
    wgpuRenderPassEncoderSetViewport(pass.get(), b.x, b.y, b.width, b.height, 0.0F, 1.0F);
    const PixelRect& v = b.visible;
    wgpuRenderPassEncoderSetScissorRect(pass.get(), v.x, v.y, v.width, v.height);
    return pass;
}

}  // namespace glintvale::gpu
