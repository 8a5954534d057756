// Render pipelines, shader modules and texture views with zero defaults.
#include "gpu/pipeline.hpp"

#include "gpu/strings.hpp"

namespace glintvale::gpu {

RenderPipeline create_render_pipeline(WGPUDevice device, const RenderPipelineParts& parts) {
    WGPUColorTargetState target{};
    target.format = parts.format;
    target.blend = parts.blend;
    target.writeMask = WGPUColorWriteMask_All;

    WGPUFragmentState fragment{};
    fragment.module = parts.fragment;
    fragment.entryPoint = view("fs_main");
    fragment.targetCount = 1;
    fragment.targets = &target;

    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = view(parts.label);
    descriptor.layout = parts.layout;
    descriptor.vertex.module = parts.vertex;
    descriptor.vertex.entryPoint = view("vs_main");
    descriptor.vertex.bufferCount = parts.buffers.size();
    descriptor.vertex.buffers = parts.buffers.data();
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    descriptor.primitive.cullMode = parts.cull;
    descriptor.depthStencil = parts.depth;
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment;
    return RenderPipeline::adopt(wgpuDeviceCreateRenderPipeline(device, &descriptor));
}

ShaderModule create_shader_module(WGPUDevice device, std::string_view wgsl,
                                  std::string_view label) {
    WGPUShaderSourceWGSL source{};
    source.chain.sType = WGPUSType_ShaderSourceWGSL;
    source.code = view(wgsl);
    WGPUShaderModuleDescriptor descriptor{};
    descriptor.nextInChain = &source.chain;
    descriptor.label = view(label);
    return ShaderModule::adopt(wgpuDeviceCreateShaderModule(device, &descriptor));
}

TextureView create_texture_view(WGPUTexture texture, std::string_view label,
                                WGPUTextureFormat format) {
    WGPUTextureViewDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.format = format;
    descriptor.dimension = WGPUTextureViewDimension_2D;
    descriptor.mipLevelCount = 1;
    descriptor.arrayLayerCount = 1;
    descriptor.aspect = WGPUTextureAspect_All;
    return TextureView::adopt(wgpuTextureCreateView(texture, &descriptor));
}

}  // namespace glintvale::gpu
