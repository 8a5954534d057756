// Beginning a render pass.
#include "gpu/pass.hpp"

#include "gpu/strings.hpp"

namespace glintvale::gpu {

namespace {

// Both public functions describe the colour target through `stored`, then begin the pass here;
// they differ in whether the old contents are loaded or cleared. The attachments are passed by
// address and need to live only until this call returns.
RenderPassEncoder begin(WGPUCommandEncoder encoder, std::string_view label,
                        const WGPURenderPassColorAttachment& colour,
                        const WGPURenderPassDepthStencilAttachment* depth) {
    WGPURenderPassDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &colour;
    descriptor.depthStencilAttachment = depth;
    return RenderPassEncoder::adopt(wgpuCommandEncoderBeginRenderPass(encoder, &descriptor));
}

WGPURenderPassColorAttachment stored(WGPUTextureView target, WGPULoadOp load) {
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target;
    // Has to be set explicitly: zero would name slice 0, which is valid only for a 3D view and is
    // rejected for a 2D one.
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = load;
    // Keeps what the pass draws, so a later pass that loads the same target sees it.
    attachment.storeOp = WGPUStoreOp_Store;
    return attachment;
}

}  // namespace

RenderPassEncoder begin_pass(WGPUCommandEncoder encoder, std::string_view label,
                             WGPUTextureView target,
                             const WGPURenderPassDepthStencilAttachment* depth) {
    // The temporary attachment lives until the end of this full expression, which covers the whole
    // call.
    return begin(encoder, label, stored(target, WGPULoadOp_Load), depth);
}

RenderPassEncoder begin_clear_pass(WGPUCommandEncoder encoder, std::string_view label,
                                   WGPUTextureView target, WGPUColor colour) {
    WGPURenderPassColorAttachment attachment = stored(target, WGPULoadOp_Clear);
    attachment.clearValue = colour;
    return begin(encoder, label, attachment, nullptr);
}

}  // namespace glintvale::gpu
