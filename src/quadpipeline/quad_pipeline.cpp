// GPU set-up, pipeline rebuilds, instance updates and the draw of one quad.
#include "quadpipeline/quad_pipeline.hpp"

#include <array>
#include <span>
#include <utility>

#include "gpu/buffers.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/pass.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::quadpipeline {

namespace {

// Builds and draws a textured or plain quad, once or once per instance record. create makes the
// buffers, then the bindings and layouts, then the render pipeline that depends on them.
// Afterwards update_shader replaces only the pipeline, while the other updates write into existing
// resources, except that a longer instance list gets a new buffer. render opens a pass around
// draw, which binds everything in the slots the layouts declare. Whether instances_ is set decides
// both the pipeline's vertex layout and what draw binds, so the two must agree.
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

// The offset stays zero from the value-initialisation, so the entry covers the first `size` bytes
// of the buffer.
WGPUBindGroupEntry buffer_entry(std::uint32_t binding, WGPUBuffer buffer, std::uint64_t size) {
    WGPUBindGroupEntry entry{};
    entry.binding = binding;
    entry.buffer = buffer;
    entry.size = size;
    return entry;
}

void write_texture(WGPUQueue queue, WGPUTexture texture, const TextureImage& image) {
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture;
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{};
    // Four bytes per pixel with no padding between rows: an image 3 pixels wide has rows of 12
    // bytes. Queue writes do not need the 256-byte row alignment that buffer-to-texture copies do.
    layout.bytesPerRow = 4 * image.width;
    layout.rowsPerImage = image.height;
    const WGPUExtent3D extent{image.width, image.height, 1};
    wgpuQueueWriteTexture(queue, &destination, image.pixels.data(), image.pixels.size(), &layout,
                          &extent);
}

gpu::Texture upload_texture(const GpuDevice& gpu, const TextureImage& image,
                            WGPUTextureFormat format, const std::string& label) {
    // CopyDst is needed for the write below and for later calls of update_texture; TextureBinding
    // lets the shader sample it.
    auto texture = gpu::create_texture(gpu.device, label, {image.width, image.height, 1}, format,
                                       WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst);
    write_texture(gpu.queue, texture.get(), image);
    return texture;
}

// The first error an error scope caught, if any; the player may read it, so
// it names none of our GPU objects.
Status<> scope_finished(gpu::ErrorScope& scope) {
    // Finishing the scope collects its errors, so this is called once, after all the work the
    // scope is meant to cover. Only the first error is passed on.
    auto errors = scope.finish();
    if (errors.empty()) return Ok{};
    return Error{shader::error_text_for_player(errors.front())};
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
    // Reached when the value matches none of the cases above.
    return "Unknown";
}

// ---------------------------------------------------------------------------
// Creation

Result<QuadPipeline> QuadPipeline::create(const GpuDevice& gpu, QuadPipelineSettings settings) {
    QuadPipeline pipeline;
    // The label is kept because update_instance_buffer names a replacement buffer with it, and the
    // blend flag because update_shader must rebuild with the same blending.
    pipeline.label_ = settings.label;
    pipeline.blend_ = settings.blend;
    const std::string& label = pipeline.label_;

    // Kept as a member since every rebuild in update_shader pairs the new fragment with this same
    // vertex stage.
    pipeline.vertex_module_ =
        shader::create_shader_module(gpu.device, settings.vertex, labelled(label, "Vert Shader"));
    pipeline.quad_ = gpu::UnitQuad::create(gpu.device, labelled(label, "Vertex Buffer"),
                                           labelled(label, "Index buffer"));
    // Absent and empty differ: without a list the quad is drawn once, while an empty list makes an
    // instanced pipeline that draws nothing until records arrive. The choice is fixed here, as
    // update_instance_buffer does not add a buffer later.
    if (settings.instances) {
        pipeline.instances_ = create_index_buffer(gpu.device, *settings.instances, label);
    }
    pipeline.uniform_buffer_ =
        uniform_buffer(gpu.device, sizeof(Uniforms), labelled(label, "Uniform buffer"));
    // Must come after the uniform buffer, which the bind group refers to, and before the render
    // pipeline, which needs the pipeline layout made here.
    pipeline.create_bindings(gpu, settings);

    // Covers the fragment module and the render pipeline, so a fragment that does not fit comes
    // back as an error result. Objects made earlier lie outside this scope.
    gpu::ErrorScope scope(gpu.instance, gpu.device);
    pipeline.render_pipeline_ = create_render_pipeline(
        gpu.device, settings.format, pipeline.pipeline_layout_.get(), settings.fragment.module,
        pipeline.vertex_module_.get(), label, pipeline.blend_, pipeline.instances_.has_value());
    if (auto finished = scope_finished(scope); !finished) return Error{finished.error()};
    // Recorded only once the pipeline has been built, so that update_shader can skip a fragment
    // already in use.
    pipeline.shader_version_ = settings.fragment.version;
    return pipeline;
}

// Both lists grow in step, because a bind group must supply exactly the bindings its layout
// declares. Binding 0 is the uniforms, 1 the scale, 2 the texture and 3 the sampler. Entries are
// matched by number, so it does not matter that 1 is appended last.
void QuadPipeline::create_bindings(const GpuDevice& gpu, const QuadPipelineSettings& settings) {
    std::vector<WGPUBindGroupLayoutEntry> layout_entries;
    std::vector<WGPUBindGroupEntry> group_entries;
    layout_entries.push_back(
        gpu::uniform_layout_entry(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment));
    group_entries.push_back(buffer_entry(0, uniform_buffer_.get(), sizeof(Uniforms)));

    if (settings.texture) {
        texture_ = upload_texture(gpu, *settings.texture, settings.texture_format,
                                  labelled(label_, "Texture"));
        // Remembered so that update_texture can refuse an image of another size, which would not
        // fit the existing texture.
        texture_extent_ = {settings.texture->width, settings.texture->height};
        texture_view_ = gpu::TextureView::adopt(wgpuTextureCreateView(texture_.get(), nullptr));
        layout_entries.push_back(gpu::texture_layout_entry(2, WGPUShaderStage_Fragment));
        WGPUBindGroupEntry texture_entry{};
        texture_entry.binding = 2;
        texture_entry.textureView = texture_view_.get();
        group_entries.push_back(texture_entry);

        // Nearest filtering picks single texels instead of mixing neighbours, so enlarged images
        // keep hard edges.
        sampler_ = gpu::create_clamped_sampler(gpu.device, labelled(label_, "Sampler"),
                                               WGPUFilterMode_Nearest, 32.0F);
        layout_entries.push_back(gpu::sampler_layout_entry(3, WGPUShaderStage_Fragment));
        WGPUBindGroupEntry sampler_entry{};
        sampler_entry.binding = 3;
        sampler_entry.sampler = sampler_.get();
        group_entries.push_back(sampler_entry);
    }
    if (settings.scale) {
        scale_buffer_ = uniform_buffer(gpu.device, sizeof(float), labelled(label_, "Scale buffer"));
        // Written once, here; none of the update methods touches this buffer. The layout entry
        // below shows it to the vertex stage alone.
        wgpuQueueWriteBuffer(gpu.queue, scale_buffer_.get(), 0, &*settings.scale, sizeof(float));
        layout_entries.push_back(gpu::uniform_layout_entry(1, WGPUShaderStage_Vertex));
        group_entries.push_back(buffer_entry(1, scale_buffer_.get(), sizeof(float)));
    }

    auto layouts = create_layouts(gpu.device, label_, layout_entries);
    bind_group_layout_ = std::move(layouts.bind_group);

    // The descriptor's label is a view, so this string has to outlive the call that creates the
    // bind group.
    const std::string group_label = labelled(label_, "Uniform bind group");
    WGPUBindGroupDescriptor group{};
    group.label = gpu::view(group_label);
    group.layout = bind_group_layout_.get();
    group.entryCount = group_entries.size();
    group.entries = group_entries.data();
    bind_group_ = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(gpu.device, &group));
    pipeline_layout_ = std::move(layouts.pipeline);
}

// ---------------------------------------------------------------------------
// Changes after creation

Status<> QuadPipeline::update_shader(const GpuDevice& gpu, WGPUTextureFormat format,
                                     const shader::VersionedShader& fragment,
                                     std::string_view label) {
    // Tests for a difference, not for a larger number, so a version that wraps from 4294967295 to
    // 0 still causes a rebuild. With an equal version nothing is rebuilt, even if `format` or
    // `label` has changed.
    if (fragment.version == shader_version_) return Ok{};
    gpu::ErrorScope scope(gpu.instance, gpu.device);
    gpu::RenderPipeline rebuilt =
        create_render_pipeline(gpu.device, format, pipeline_layout_.get(), fragment.module,
                               vertex_module_.get(), label, blend_, instances_.has_value());
    // Returning before the assignments keeps the old pipeline drawing. The old version stays too,
    // so the next call with the same fragment tries again.
    if (auto finished = scope_finished(scope); !finished) return finished;
    render_pipeline_ = std::move(rebuilt);
    shader_version_ = fragment.version;
    return Ok{};
}

// Refuses, with false and no write, when there is no texture, when either side differs, or when
// the data is not exactly four bytes per pixel: a 16 by 16 image needs 1024 bytes. Widening the
// first factor makes the product a std::size_t.
bool QuadPipeline::update_texture(WGPUQueue queue, const TextureImage& image) const {
    if (!texture_ || image.width != texture_extent_[0] || image.height != texture_extent_[1] ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4) {
        return false;
    }
    write_texture(queue, texture_.get(), image);
    return true;
}

// Replaces the whole block. Queue writes take effect before command buffers submitted later, so of
// two updates made before one submit, all its draws see the second.
void QuadPipeline::update_uniforms(WGPUQueue queue, const Uniforms& uniforms) const {
    wgpuQueueWriteBuffer(queue, uniform_buffer_.get(), 0, &uniforms, sizeof uniforms);
}

void QuadPipeline::update_instance_buffer(const GpuDevice& gpu,
                                          std::span<const QuadInstance> instances) {
    if (!instances_) return;
    const auto n = static_cast<std::uint32_t>(instances.size());
    // Capacity never shrinks. With room for 8, a list of 5 is written in place and only 5 are
    // drawn; a list of 12 falls through to a new buffer with room for exactly 12.
    if (n <= instances_->capacity) {
        // An empty list has nothing to copy; setting the count to zero is enough to stop the
        // drawing, and the old records stay in the buffer unused.
        if (n > 0) {
            wgpuQueueWriteBuffer(gpu.queue, instances_->buffer.get(), 0, instances.data(),
                                 instances.size_bytes());
        }
        instances_->count = n;
        return;
    }
    // The bind group does not refer to the instance buffer, so it stays valid; draw picks up the
    // new buffer the next time it runs.
    instances_ = create_index_buffer(gpu.device, instances, label_);
}

// ---------------------------------------------------------------------------
// Drawing

std::optional<SurfaceErrorKind> QuadPipeline::render(WGPUCommandEncoder encoder,
                                                     WGPUTextureView target, Rect viewport) const {
    auto pass = gpu::begin_pass(encoder, "Render Pass", target);
    // Maps the quad's clip space onto this rectangle of the target, with the full depth range from
    // 0 to 1.
    wgpuRenderPassEncoderSetViewport(pass.get(), viewport.x, viewport.y, viewport.width,
                                     viewport.height, 0.0F, 1.0F);
    draw(pass.get());
    // The pass must end before the caller can finish the encoder or record another pass on it.
    wgpuRenderPassEncoderEnd(pass.get());
    return std::nullopt;
}

// Sets all the state it needs, so it can also be recorded into a pass that the caller opened. The
// viewport is left as the pass has it.
void QuadPipeline::draw(WGPURenderPassEncoder pass) const {
    wgpuRenderPassEncoderSetPipeline(pass, render_pipeline_.get());
    wgpuRenderPassEncoderSetBindGroup(pass, 0, bind_group_.get(), 0, nullptr);
    quad_.bind(pass);
    std::uint32_t instance_count = 1;
    if (instances_) {
        // Slot 1 corresponds to buffers[1] in create_render_pipeline. An instanced pipeline needs
        // it bound even when the count is zero, which is why an empty list still has a real
        // buffer.
        wgpuRenderPassEncoderSetVertexBuffer(pass, 1, instances_->buffer.get(), 0, WGPU_WHOLE_SIZE);
        instance_count = instances_->count;
    }
    gpu::UnitQuad::draw(pass, instance_count);
}

// ---------------------------------------------------------------------------
// Shared builders

gpu::RenderPipeline create_render_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                           WGPUPipelineLayout layout,
                                           const shader::ValidatedShader& fragment,
                                           WGPUShaderModule vertex, std::string_view label,
                                           bool blend, bool has_instances) {
    // The module handle lives only until this function returns; a WebGPU pipeline keeps what it
    // needs from its modules after creation.
    auto fragment_module =
        shader::create_shader_module(device, fragment, labelled(label, "Frag Shader"));
    return create_render_pipeline(device, format, layout, fragment_module.get(), vertex, label,
                                  blend, has_instances);
}

gpu::RenderPipeline create_render_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                           WGPUPipelineLayout layout, WGPUShaderModule fragment,
                                           WGPUShaderModule vertex, std::string_view label,
                                           bool blend, bool has_instances) {
    // Each row gives format, byte offset and shader location: two floats at bytes 0 to 7, one at 8
    // to 11, three at 12 to 23. A change to the fields of QuadInstance has to be matched here and
    // in the vertex shader's locations 2 to 4.
    const WGPUVertexAttribute instance_attributes[] = {
        {nullptr, WGPUVertexFormat_Float32x2, 0, 2},
        {nullptr, WGPUVertexFormat_Float32, 8, 3},
        {nullptr, WGPUVertexFormat_Float32x3, 12, 4},
    };
    WGPUVertexBufferLayout buffers[2]{};
    buffers[0] = gpu::unit_quad_layout();
    buffers[1].stepMode = WGPUVertexStepMode_Instance;
    buffers[1].arrayStride = k_instance_stride;
    buffers[1].attributeCount = 3;
    buffers[1].attributes = instance_attributes;

    const std::string pipeline_label = labelled(label, "Render Pipeline");
    // Without instances the span stops after the unit quad's layout, so the filled-in second entry
    // is ignored. The layouts point at the local attribute array, so building has to happen before
    // this function returns.
    return gpu::RenderPipelineBuilder(pipeline_label, layout)
        .shaders(vertex, fragment)
        .vertex_buffers(std::span(buffers, has_instances ? 2 : 1))
        .target(format, blend ? &gpu::k_alpha_blend : nullptr)
        .build(device);
}

PipelineLayouts create_layouts(WGPUDevice device, std::string_view label,
                               std::span<const WGPUBindGroupLayoutEntry> entries) {
    PipelineLayouts layouts;
    layouts.bind_group = gpu::create_bind_group_layout(
        device, labelled(label, "Uniform bind group layout"), entries);
    // A named copy of the raw handle gives the span an address to point at. As the only element it
    // becomes group 0, the index draw uses.
    const WGPUBindGroupLayout group = layouts.bind_group.get();
    layouts.pipeline = gpu::create_pipeline_layout(
        device, labelled(label, "Render Pipeline Layout"), std::span(&group, 1));
    return layouts;
}

InstanceBuffer create_index_buffer(WGPUDevice device, std::span<const QuadInstance> instances,
                                   std::string_view label) {
    const auto n = static_cast<std::uint32_t>(instances.size());
    // A zero-length buffer cannot be bound for drawing: an empty list gets
    // room for one (zeroed) record and draws none.
    const std::size_t bytes = n > 0 ? instances.size_bytes() : sizeof(QuadInstance);
    std::vector<QuadInstance> storage(instances.begin(), instances.end());
    // Changes the size only for an empty list, from zero to one record; for three records the
    // division gives three again.
    storage.resize(bytes / sizeof(QuadInstance));
    InstanceBuffer buffer;
    buffer.buffer = gpu::create_buffer_with_data(device, labelled(label, "Index buffer"),
                                                 WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst,
                                                 std::as_bytes(std::span(storage)));
    buffer.count = n;
    // An empty list yields count 0 and capacity 1, so a later list of one record is written in
    // place and a list of two needs a new buffer.
    buffer.capacity = n > 0 ? n : 1;
    return buffer;
}

Status<> create_or_update(std::optional<QuadPipeline>& pipeline, const GpuDevice& gpu,
                          QuadPipelineSettings settings) {
    if (pipeline) {
        // An existing pipeline takes only the format, fragment and label from the settings.
        // Changes to the texture, scale, instances, blending or vertex stage have no effect on
        // this path.
        return pipeline->update_shader(gpu, settings.format, settings.fragment, settings.label);
    }
    auto created = QuadPipeline::create(gpu, std::move(settings));
    // Leaves the optional empty on failure, so the next call attempts the full creation again.
    if (!created) return Error{created.error()};
    pipeline.emplace(std::move(created).value());
    return Ok{};
}

}  // namespace glintvale::quadpipeline
