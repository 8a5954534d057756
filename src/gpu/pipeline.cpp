// Render pipelines, shader modules and texture views with zero defaults.
#include "gpu/pipeline.hpp"

#include "gpu/strings.hpp"

namespace glintvale::gpu {

// Wraps WebGPU's creation calls so that callers state just what varies, while fixed choices are
// made here. Layout entries are built first, gathered into bind group layouts and then into a
// pipeline layout. The pipeline builder collects its settings by chained calls and makes the
// pipeline in `build`. The descriptors are locals passed by address, and each created object is
// adopted by an owning handle. The entry helpers start from zero, which marks the other binding
// kinds as unused, so that an entry describes a single kind of resource.
WGPUBindGroupLayoutEntry buffer_layout_entry(std::uint32_t binding, WGPUShaderStage visibility,
                                             WGPUBufferBindingType type) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    entry.buffer.type = type;
    return entry;
}

WGPUBindGroupLayoutEntry uniform_layout_entry(std::uint32_t binding, WGPUShaderStage visibility,
                                              std::uint64_t min_size) {
    WGPUBindGroupLayoutEntry entry =
        buffer_layout_entry(binding, visibility, WGPUBufferBindingType_Uniform);
    // With a nonzero size, a buffer binding that is too small is rejected when the bind group is
    // created; zero would put that check off until the draw.
    entry.buffer.minBindingSize = min_size;
    return entry;
}

WGPUBindGroupLayoutEntry sampler_layout_entry(std::uint32_t binding, WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    // A filtering sampler may be used with textures of the filterable Float type, which is what
    // `texture_layout_entry` declares.
    entry.sampler.type = WGPUSamplerBindingType_Filtering;
    return entry;
}

WGPUBindGroupLayoutEntry texture_layout_entry(std::uint32_t binding, WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    entry.texture.sampleType = WGPUTextureSampleType_Float;
    entry.texture.viewDimension = WGPUTextureViewDimension_2D;
    return entry;
}

// The position of an entry in the span does not matter to shaders, which match on its binding
// number; those numbers must be unique within the layout.
BindGroupLayout create_bind_group_layout(WGPUDevice device, std::string_view label,
                                         std::span<const WGPUBindGroupLayoutEntry> entries) {
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return BindGroupLayout::adopt(wgpuDeviceCreateBindGroupLayout(device, &descriptor));
}

// Here the order does matter: the layout at index 0 serves `@group(0)`, the one at index 1
// `@group(1)`, and so on.
PipelineLayout create_pipeline_layout(WGPUDevice device, std::string_view label,
                                      std::span<const WGPUBindGroupLayout> groups) {
    WGPUPipelineLayoutDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.bindGroupLayoutCount = groups.size();
    descriptor.bindGroupLayouts = groups.data();
    return PipelineLayout::adopt(wgpuDeviceCreatePipelineLayout(device, &descriptor));
}

// Keeps the raw handles without taking a reference, so the caller must hold both modules until
// `build` has run.
RenderPipelineBuilder& RenderPipelineBuilder::shaders(WGPUShaderModule vertex,
                                                      WGPUShaderModule fragment) {
    vertex_ = vertex;
    fragment_ = fragment;
    return *this;
}

RenderPipelineBuilder& RenderPipelineBuilder::vertex_buffers(
    std::span<const WGPUVertexBufferLayout> buffers) {
    // Stores a view, not a copy: the layouts, and the attribute arrays they point to, must stay
    // alive until `build`. A temporary array passed here would be gone by then.
    buffers_ = buffers;
    return *this;
}

// The blend state is kept by address and must also last until `build`; null turns blending off, so
// fragments overwrite the target.
RenderPipelineBuilder& RenderPipelineBuilder::target(WGPUTextureFormat format,
                                                     const WGPUBlendState* blend) {
    format_ = format;
    blend_ = blend;
    return *this;
}

RenderPipelineBuilder& RenderPipelineBuilder::cull(WGPUCullMode mode) {
    cull_ = mode;
    return *this;
}

// Null gives a pipeline without depth testing, which fits passes that have no depth attachment.
// Otherwise the state is borrowed until `build`, and its format must match the attachment's.
RenderPipelineBuilder& RenderPipelineBuilder::depth(const WGPUDepthStencilState* state) {
    depth_ = state;
    return *this;
}

// Changes nothing in the builder, so it can be called again, also after altering a setting, as
// long as the borrowed objects are still alive.
RenderPipeline RenderPipelineBuilder::build(WGPUDevice device) const {
    WGPUColorTargetState target{};
    target.format = format_;
    target.blend = blend_;
    // Needed because the zeroed default would write no colour channel.
    target.writeMask = WGPUColorWriteMask_All;

    WGPUFragmentState fragment{};
    fragment.module = fragment_;
    // The entry point names are fixed: the fragment module must define `fs_main` and the vertex
    // module `vs_main`, or creation fails validation.
    fragment.entryPoint = view("fs_main");
    fragment.targetCount = 1;
    fragment.targets = &target;

    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = view(label_);
    descriptor.layout = layout_;
    descriptor.vertex.module = vertex_;
    descriptor.vertex.entryPoint = view("vs_main");
    descriptor.vertex.bufferCount = buffers_.size();
    descriptor.vertex.buffers = buffers_.data();
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    // Decides which side `cull_` removes: triangles wound counter-clockwise are the front.
    descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    descriptor.primitive.cullMode = cull_;
    descriptor.depthStencil = depth_;
    // One sample per pixel, so the pipeline fits only targets that are not multisampled. The mask
    // needs its bits set, since a zero mask would discard the output.
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment;
    return RenderPipeline::adopt(wgpuDeviceCreateRenderPipeline(device, &descriptor));
}

ShaderModule create_shader_module(WGPUDevice device, std::string_view wgsl,
                                  std::string_view label) {
    WGPUShaderSourceWGSL source{};
    // The tag marks the chained structure as WGSL source. The descriptor points at `source`, so
    // both must be alive during the call.
    source.chain.sType = WGPUSType_ShaderSourceWGSL;
    source.code = view(wgsl);
    WGPUShaderModuleDescriptor descriptor{};
    descriptor.nextInChain = &source.chain;
    descriptor.label = view(label);
    // Text that does not compile still yields a module handle; the error goes to the open error
    // scope, so callers must look there and not test for null.
    return ShaderModule::adopt(wgpuDeviceCreateShaderModule(device, &descriptor));
}

Sampler create_clamped_sampler(WGPUDevice device, std::string_view label, WGPUFilterMode min_filter,
                               float lod_max) {
    WGPUSamplerDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.addressModeU = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeV = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeW = WGPUAddressMode_ClampToEdge;
    descriptor.magFilter = WGPUFilterMode_Linear;
    descriptor.minFilter = min_filter;
    descriptor.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    // The minimum stays at zero, so passing 0 here confines sampling to the base level.
    descriptor.lodMaxClamp = lod_max;
    // Zero is not a valid value; 1 means no anisotropic filtering.
    descriptor.maxAnisotropy = 1;
    return Sampler::adopt(wgpuDeviceCreateSampler(device, &descriptor));
}

Texture create_texture(WGPUDevice device, std::string_view label, WGPUExtent3D size,
                       WGPUTextureFormat format, WGPUTextureUsage usage) {
    WGPUTextureDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.usage = usage;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = size;
    descriptor.format = format;
    // Both counts must be at least 1, so the zeroed defaults would be rejected.
    descriptor.mipLevelCount = 1;
    descriptor.sampleCount = 1;
    return Texture::adopt(wgpuDeviceCreateTexture(device, &descriptor));
}

TextureView create_texture_view(WGPUTexture texture, std::string_view label,
                                WGPUTextureFormat format) {
    WGPUTextureViewDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.format = format;
    descriptor.dimension = WGPUTextureViewDimension_2D;
    // With the base level and layer left at zero, the view covers exactly the first mip level of
    // the first layer.
    descriptor.mipLevelCount = 1;
    descriptor.arrayLayerCount = 1;
    descriptor.aspect = WGPUTextureAspect_All;
    return TextureView::adopt(wgpuTextureCreateView(texture, &descriptor));
}

}  // namespace glintvale::gpu
