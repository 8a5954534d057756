// GPU set-up, pipeline rebuilds, instance updates and the draw of one quad.
#include "quadpipeline/quad_pipeline.hpp"

#include <array>
#include <span>
#include <utility>

#include "gpu/buffers.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/strings.hpp"

namespace glintvale::quadpipeline {

namespace {

// Position (x, y, z) then uv (u, v) of the four corners of the unit square.
constexpr std::array<float, 20> k_quad_vertices = {
    0, 0, 0, 0, 0,  // 0
    1, 0, 0, 1, 0,  // 1
    0, 1, 0, 0, 1,  // 2
    1, 1, 0, 1, 1,  // 3
};
// Two counter-clockwise triangles with y up.
constexpr std::array<std::uint16_t, 6> k_quad_indices = {0, 1, 2, 1, 3, 2};
constexpr std::uint64_t k_vertex_stride = 20;
constexpr std::uint64_t k_instance_stride = sizeof(QuadInstance);

std::string labelled(std::string_view prefix, std::string_view suffix) {
    std::string text(prefix);
    text.append(suffix);
    return text;
}

gpu::Buffer uniform_buffer(WGPUDevice device, std::uint64_t size, const std::string& label) {
    return gpu::create_buffer(device, label, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst,
                              size);
}

WGPUBindGroupLayoutEntry uniform_layout(std::uint32_t binding, WGPUShaderStage visibility) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    entry.buffer.type = WGPUBufferBindingType_Uniform;
    return entry;
}

WGPUBindGroupEntry buffer_entry(std::uint32_t binding, WGPUBuffer buffer, std::uint64_t size) {
    WGPUBindGroupEntry entry{};
    entry.binding = binding;
    entry.buffer = buffer;
    entry.size = size;
    return entry;
}

gpu::Texture upload_texture(const GpuDevice& gpu, const TextureImage& image,
                            const std::string& label) {
    WGPUTextureDescriptor descriptor{};
    descriptor.label = gpu::view(label);
    descriptor.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = {image.width, image.height, 1};
    descriptor.format = WGPUTextureFormat_RGBA8UnormSrgb;
    descriptor.mipLevelCount = 1;
    descriptor.sampleCount = 1;
    auto texture = gpu::Texture::adopt(wgpuDeviceCreateTexture(gpu.device, &descriptor));

    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture.get();
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{};
    layout.bytesPerRow = 4 * image.width;
    layout.rowsPerImage = image.height;
    const WGPUExtent3D extent{image.width, image.height, 1};
    wgpuQueueWriteTexture(gpu.queue, &destination, image.pixels.data(), image.pixels.size(),
                          &layout, &extent);
    return texture;
}

gpu::Sampler create_sampler(WGPUDevice device, const std::string& label) {
    WGPUSamplerDescriptor descriptor{};
    descriptor.label = gpu::view(label);
    descriptor.addressModeU = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeV = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeW = WGPUAddressMode_ClampToEdge;
    descriptor.magFilter = WGPUFilterMode_Linear;
    descriptor.minFilter = WGPUFilterMode_Nearest;
    descriptor.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    descriptor.lodMinClamp = 0.0F;
    descriptor.lodMaxClamp = 32.0F;
    descriptor.maxAnisotropy = 1;
    return gpu::Sampler::adopt(wgpuDeviceCreateSampler(device, &descriptor));
}

// The first error an error scope caught, or none; the player may read it,
// so it names none of our GPU objects.
std::optional<std::string> first_error(gpu::ErrorScope& scope) {
    auto errors = scope.finish();
    if (errors.empty()) return std::nullopt;
    return shader::error_text_for_player(errors.front());
}

}  // namespace

std::string_view display_name(SurfaceErrorKind kind) {
    switch (kind) {
        case SurfaceErrorKind::Timeout:
            return "Timeout";
        case SurfaceErrorKind::Outdated:
            return "Outdated";
        case SurfaceErrorKind::Lost:
            return "Lost";
        case SurfaceErrorKind::OutOfMemory:
            return "OutOfMemory";
    }
    return "Unknown";
}

// ---------------------------------------------------------------------------
// Creation

gpu::Result<QuadPipeline> QuadPipeline::create(const GpuDevice& gpu,
                                               QuadPipelineSettings settings) {
    QuadPipeline pipeline;
    pipeline.label_ = settings.label;
    pipeline.blend_ = settings.blend;
    const std::string& label = pipeline.label_;

    pipeline.vertex_module_ =
        shader::create_shader_module(gpu.device, settings.vertex, labelled(label, "Vert Shader"));
    pipeline.vertex_buffer_ = gpu::create_buffer_with_data(
        gpu.device, labelled(label, "Vertex Buffer"), WGPUBufferUsage_Vertex,
        std::as_bytes(std::span(k_quad_vertices)));
    pipeline.index_buffer_ = gpu::create_buffer_with_data(
        gpu.device, labelled(label, "Index buffer"), WGPUBufferUsage_Index,
        std::as_bytes(std::span(k_quad_indices)));
    if (settings.instances) {
        pipeline.instances_ = create_index_buffer(gpu.device, *settings.instances, label);
    }
    pipeline.uniform_buffer_ =
        uniform_buffer(gpu.device, sizeof(Uniforms), labelled(label, "Uniform buffer"));
    pipeline.create_bindings(gpu, settings);

    gpu::ErrorScope scope(gpu.instance, gpu.device);
    pipeline.render_pipeline_ = create_render_pipeline(
        gpu.device, settings.format, pipeline.pipeline_layout_.get(), settings.fragment.module,
        pipeline.vertex_module_.get(), label, pipeline.blend_, pipeline.instances_.has_value());
    if (auto error = first_error(scope)) return gpu::Error{std::move(*error)};
    pipeline.shader_version_ = settings.fragment.version;
    return pipeline;
}

void QuadPipeline::create_bindings(const GpuDevice& gpu, const QuadPipelineSettings& settings) {
    std::vector<WGPUBindGroupLayoutEntry> layout_entries;
    std::vector<WGPUBindGroupEntry> group_entries;
    layout_entries.push_back(uniform_layout(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment));
    group_entries.push_back(buffer_entry(0, uniform_buffer_.get(), sizeof(Uniforms)));

    if (settings.texture) {
        texture_ = upload_texture(gpu, *settings.texture, labelled(label_, "Texture"));
        texture_view_ = gpu::TextureView::adopt(wgpuTextureCreateView(texture_.get(), nullptr));
        WGPUBindGroupLayoutEntry texture_layout{};
        texture_layout.binding = 2;
        texture_layout.visibility = WGPUShaderStage_Fragment;
        texture_layout.texture.sampleType = WGPUTextureSampleType_Float;
        texture_layout.texture.viewDimension = WGPUTextureViewDimension_2D;
        layout_entries.push_back(texture_layout);
        WGPUBindGroupEntry texture_entry{};
        texture_entry.binding = 2;
        texture_entry.textureView = texture_view_.get();
        group_entries.push_back(texture_entry);

        sampler_ = create_sampler(gpu.device, labelled(label_, "Sampler"));
        WGPUBindGroupLayoutEntry sampler_layout{};
        sampler_layout.binding = 3;
        sampler_layout.visibility = WGPUShaderStage_Fragment;
        sampler_layout.sampler.type = WGPUSamplerBindingType_Filtering;
        layout_entries.push_back(sampler_layout);
        WGPUBindGroupEntry sampler_entry{};
        sampler_entry.binding = 3;
        sampler_entry.sampler = sampler_.get();
        group_entries.push_back(sampler_entry);
    }
    if (settings.scale) {
        scale_buffer_ = uniform_buffer(gpu.device, sizeof(float), labelled(label_, "Scale buffer"));
        wgpuQueueWriteBuffer(gpu.queue, scale_buffer_.get(), 0, &*settings.scale, sizeof(float));
        layout_entries.push_back(uniform_layout(1, WGPUShaderStage_Vertex));
        group_entries.push_back(buffer_entry(1, scale_buffer_.get(), sizeof(float)));
    }

    const std::string layout_label = labelled(label_, "Uniform bind group layout");
    WGPUBindGroupLayoutDescriptor layout{};
    layout.label = gpu::view(layout_label);
    layout.entryCount = layout_entries.size();
    layout.entries = layout_entries.data();
    bind_group_layout_ =
        gpu::BindGroupLayout::adopt(wgpuDeviceCreateBindGroupLayout(gpu.device, &layout));

    const std::string group_label = labelled(label_, "Uniform bind group");
    WGPUBindGroupDescriptor group{};
    group.label = gpu::view(group_label);
    group.layout = bind_group_layout_.get();
    group.entryCount = group_entries.size();
    group.entries = group_entries.data();
    bind_group_ = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(gpu.device, &group));

    const std::string pipeline_layout_label = labelled(label_, "Render Pipeline Layout");
    WGPUBindGroupLayout layouts[] = {bind_group_layout_.get()};
    WGPUPipelineLayoutDescriptor pipeline_layout{};
    pipeline_layout.label = gpu::view(pipeline_layout_label);
    pipeline_layout.bindGroupLayoutCount = 1;
    pipeline_layout.bindGroupLayouts = layouts;
    pipeline_layout_ =
        gpu::PipelineLayout::adopt(wgpuDeviceCreatePipelineLayout(gpu.device, &pipeline_layout));
}

// ---------------------------------------------------------------------------
// Changes after creation

std::optional<std::string> QuadPipeline::update_shader(const GpuDevice& gpu,
                                                       WGPUTextureFormat format,
                                                       const shader::VersionedShader& fragment,
                                                       std::string_view label) {
    if (fragment.version == shader_version_) return std::nullopt;
    gpu::ErrorScope scope(gpu.instance, gpu.device);
    gpu::RenderPipeline rebuilt =
        create_render_pipeline(gpu.device, format, pipeline_layout_.get(), fragment.module,
                               vertex_module_.get(), label, blend_, instances_.has_value());
    if (auto error = first_error(scope)) return error;
    render_pipeline_ = std::move(rebuilt);
    shader_version_ = fragment.version;
    return std::nullopt;
}

void QuadPipeline::update_uniforms(WGPUQueue queue, const Uniforms& uniforms) const {
    wgpuQueueWriteBuffer(queue, uniform_buffer_.get(), 0, &uniforms, sizeof uniforms);
}

void QuadPipeline::update_instance_buffer(const GpuDevice& gpu,
                                          std::span<const QuadInstance> instances) {
    if (!instances_) return;
    const auto n = static_cast<std::uint32_t>(instances.size());
    if (n <= instances_->capacity) {
        if (n > 0) {
            wgpuQueueWriteBuffer(gpu.queue, instances_->buffer.get(), 0, instances.data(),
                                 instances.size_bytes());
        }
        instances_->count = n;
        return;
    }
    instances_ = create_index_buffer(gpu.device, instances, label_);
}

// ---------------------------------------------------------------------------
// Drawing

std::optional<SurfaceErrorKind> QuadPipeline::render(WGPUCommandEncoder encoder,
                                                     WGPUTextureView target,
                                                     Viewport viewport) const {
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target;
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = WGPULoadOp_Load;
    attachment.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDescriptor descriptor{};
    descriptor.label = gpu::view("Render Pass");
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    auto pass =
        gpu::RenderPassEncoder::adopt(wgpuCommandEncoderBeginRenderPass(encoder, &descriptor));

    wgpuRenderPassEncoderSetViewport(pass.get(), viewport.x, viewport.y, viewport.width,
                                     viewport.height, 0.0F, 1.0F);
    wgpuRenderPassEncoderSetPipeline(pass.get(), render_pipeline_.get());
    wgpuRenderPassEncoderSetBindGroup(pass.get(), 0, bind_group_.get(), 0, nullptr);
    wgpuRenderPassEncoderSetVertexBuffer(pass.get(), 0, vertex_buffer_.get(), 0,
                                         sizeof k_quad_vertices);
    wgpuRenderPassEncoderSetIndexBuffer(pass.get(), index_buffer_.get(), WGPUIndexFormat_Uint16, 0,
                                        sizeof k_quad_indices);
    std::uint32_t instance_count = 1;
    if (instances_) {
        wgpuRenderPassEncoderSetVertexBuffer(pass.get(), 1, instances_->buffer.get(), 0,
                                             WGPU_WHOLE_SIZE);
        instance_count = instances_->count;
    }
    wgpuRenderPassEncoderDrawIndexed(pass.get(), k_quad_indices.size(), instance_count, 0, 0, 0);
    wgpuRenderPassEncoderEnd(pass.get());
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Shared builders

gpu::RenderPipeline create_render_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                           WGPUPipelineLayout layout,
                                           const shader::ValidatedShader& fragment,
                                           WGPUShaderModule vertex, std::string_view label,
                                           bool blend, bool has_instances) {
    auto fragment_module =
        shader::create_shader_module(device, fragment, labelled(label, "Frag Shader"));

    const WGPUVertexAttribute quad_attributes[] = {
        {nullptr, WGPUVertexFormat_Float32x3, 0, 0},
        {nullptr, WGPUVertexFormat_Float32x2, 12, 1},
    };
    const WGPUVertexAttribute instance_attributes[] = {
        {nullptr, WGPUVertexFormat_Float32x2, 0, 2},
        {nullptr, WGPUVertexFormat_Float32, 8, 3},
        {nullptr, WGPUVertexFormat_Float32x3, 12, 4},
    };
    WGPUVertexBufferLayout buffers[2]{};
    buffers[0].stepMode = WGPUVertexStepMode_Vertex;
    buffers[0].arrayStride = k_vertex_stride;
    buffers[0].attributeCount = 2;
    buffers[0].attributes = quad_attributes;
    buffers[1].stepMode = WGPUVertexStepMode_Instance;
    buffers[1].arrayStride = k_instance_stride;
    buffers[1].attributeCount = 3;
    buffers[1].attributes = instance_attributes;

    WGPUBlendState alpha_blend{};
    alpha_blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha,
                         WGPUBlendFactor_OneMinusSrcAlpha};
    alpha_blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_One,
                         WGPUBlendFactor_OneMinusSrcAlpha};
    WGPUColorTargetState target{};
    target.format = format;
    target.blend = blend ? &alpha_blend : nullptr;
    target.writeMask = WGPUColorWriteMask_All;

    WGPUFragmentState fragment_state{};
    fragment_state.module = fragment_module.get();
    fragment_state.entryPoint = gpu::view("fs_main");
    fragment_state.targetCount = 1;
    fragment_state.targets = &target;

    const std::string pipeline_label = labelled(label, "Render Pipeline");
    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = gpu::view(pipeline_label);
    descriptor.layout = layout;
    descriptor.vertex.module = vertex;
    descriptor.vertex.entryPoint = gpu::view("vs_main");
    descriptor.vertex.bufferCount = has_instances ? 2 : 1;
    descriptor.vertex.buffers = buffers;
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    descriptor.primitive.stripIndexFormat = WGPUIndexFormat_Undefined;
    descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    descriptor.primitive.cullMode = WGPUCullMode_Back;
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment_state;
    return gpu::RenderPipeline::adopt(wgpuDeviceCreateRenderPipeline(device, &descriptor));
}

InstanceBuffer create_index_buffer(WGPUDevice device, std::span<const QuadInstance> instances,
                                   std::string_view label) {
    const auto n = static_cast<std::uint32_t>(instances.size());
    // A zero-length buffer cannot be bound for drawing: an empty list gets
    // room for one (zeroed) record and draws none.
    const std::size_t bytes = n > 0 ? instances.size_bytes() : sizeof(QuadInstance);
    std::vector<QuadInstance> storage(instances.begin(), instances.end());
    storage.resize(bytes / sizeof(QuadInstance));
    InstanceBuffer buffer;
    buffer.buffer = gpu::create_buffer_with_data(device, labelled(label, "Index buffer"),
                                                 WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst,
                                                 std::as_bytes(std::span(storage)));
    buffer.count = n;
    buffer.capacity = n > 0 ? n : 1;
    return buffer;
}

}  // namespace glintvale::quadpipeline
