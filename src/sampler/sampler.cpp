// Sampler set-up on its own Vulkan device, pipeline updates and the blocking
// render + copy + map round trip of one sample.
#include "sampler/sampler.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/fatal.hpp"
#include "gpu/buffers.hpp"
#include "gpu/pass.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::sampler {

namespace {

constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;
constexpr std::string_view k_label = "Sampler ";
constexpr std::uint32_t k_row_alignment = 256;  // bytes per row of a texture-to-buffer copy
constexpr std::uint32_t k_pixel_bytes = 4;

// Everything beyond the level reads as solid: each sample starts from opaque
// black (blue 0), which the level quad then covers wherever the level is.
constexpr WGPUColor k_beyond_level{0.0, 0.0, 0.0, 1.0};

// Target pixels by which the viewport reaches past the target on each side.
constexpr std::uint32_t k_viewport_margin = 1;

// Where the sampler looks. Level pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1) in level pixels, y up. The scene stretches the level quad
// over its viewport and shades every screen pixel at its centre; at one
// screen pixel per level pixel that is the level pixel's centre, where
// in.xy = ((x + 0.5) / 1024, (y + 0.5) / 1024). The character at (x, y)
// stands on the corner point (x / 1024, y / 1024) that the uniforms carry.
//
// Target column i shows level pixel x + i - h and row j (top first) level
// pixel y + h - j, h = side / 2, each shaded at its centre as the scene shades
// it. The sampler's vertex shader puts the character's point at the centre of
// the viewport, whose width in level pixels is the scale. The viewport is
// side + 2 target pixels wide, so one target pixel is one level pixel, and it
// puts that point at (h, h + 1) in the target: on the corner between pixel
// centres, the bottom left corner of the character's own pixel. The level's
// edges, 0 and 1024, then fall between target pixels, and so do the
// viewport's own edges, a pixel and a half past the target on one side and
// half a pixel on the other: no pixel centre lies on an edge, where the
// rasteriser's edge rule would leave out a whole row or column (the level's
// bottom row, or draw the row beyond its top). Dawn takes a viewport that
// reaches past the target, as every custom widget's does.
Rect viewport_for(std::uint32_t side) {
    const float half_side = static_cast<float>(side / 2);
    const float half_width = static_cast<float>(side + 2 * k_viewport_margin) / 2.0F;
    const float width = 2.0F * half_width;
    return {half_side - half_width, half_side + 1.0F - half_width, width, width};
}

gpu::Texture create_target(WGPUDevice device, std::uint32_t side) {
    return gpu::create_texture(device, "Sampler texture", {side, side, 1}, k_format,
                               WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
}

gpu::Buffer create_read_back(WGPUDevice device, std::uint64_t size) {
    return gpu::create_buffer(device, "Sampler buffer",
                              WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, size);
}

}  // namespace

std::string to_string(const SamplerError& error) {
    if (const auto* surface = std::get_if<SurfaceError>(&error)) {
        return "SurfaceError(" + std::string(quadpipeline::display_name(surface->kind)) + ")";
    }
    return "MissingPipelineError";
}

// ---------------------------------------------------------------------------
// Creation

Result<Sampler> Sampler::create(std::uint32_t sample_size, std::uint32_t level_resolution) {
    const std::uint32_t side = std::min(sample_size, level_resolution);
    // The automaton waits for every sample: the fastest adapter of the
    // machine, wherever it has a choice.
    auto context = gpu::Context::create(gpu::Backend::Vulkan, "Sampler device",
                                        WGPUPowerPreference_HighPerformance);
    if (!context) return Error{"Failed to request sampler device: " + context.error()};
    auto vertex =
        shader::validate_shader(shader::join_with_header(shader::bodies::sampler_vertex()));
    if (!vertex) fatal("Default vertex shader for sampler is invalid!");
    const Rect viewport = viewport_for(side);
    const float scale = static_cast<float>(level_resolution) / viewport.width;
    return Sampler(std::move(context).value(), std::move(vertex).value(), side, scale, viewport);
}

Sampler::Sampler(gpu::Context context, shader::ValidatedShader vertex, std::uint32_t side,
                 float scale, Rect viewport)
    : context_(std::move(context)),
      vertex_(std::move(vertex)),
      side_(side),
      padded_row_bytes_((side + 63) / 64 * k_row_alignment),
      unpadded_row_bytes_(side * k_pixel_bytes),
      scale_(scale),
      viewport_(viewport) {
    texture_ = create_target(context_.device.get(), side_);
    view_ = gpu::TextureView::adopt(wgpuTextureCreateView(texture_.get(), nullptr));
    buffer_ = create_read_back(context_.device.get(), std::uint64_t{side_} * padded_row_bytes_);
}

quadpipeline::GpuDevice Sampler::gpu_device() const {
    return {context_.instance.get(), context_.device.get(), context_.queue.get()};
}

std::optional<std::uint32_t> Sampler::shader_version() const {
    if (!pipeline_) return std::nullopt;
    return pipeline_->shader_version();
}

// ---------------------------------------------------------------------------
// Shader and uniforms

std::optional<std::string> Sampler::update_shader(const shader::VersionedShader& fragment) {
    return quadpipeline::create_or_update(pipeline_, gpu_device(),
                                          quadpipeline::QuadPipelineSettings{
                                              .format = k_format,
                                              .vertex = vertex_,
                                              .fragment = fragment,
                                              .scale = scale_,
                                              .texture = std::nullopt,
                                              .instances = std::nullopt,
                                              .blend = false,
                                              .label = std::string(k_label),
                                          });
}

void Sampler::update_uniforms(const quadpipeline::Uniforms& uniforms) {
    if (pipeline_) pipeline_->update_uniforms(context_.queue.get(), uniforms);
}

// ---------------------------------------------------------------------------
// The round trip

SampleOutcome Sampler::sample(std::chrono::nanoseconds timeout) {
    if (!pipeline_) return SamplerError{MissingPipelineError{}};

    WGPUCommandEncoderDescriptor encoder_descriptor{};
    encoder_descriptor.label = gpu::view("Sampler command encoder");
    auto encoder = gpu::CommandEncoder::adopt(
        wgpuDeviceCreateCommandEncoder(context_.device.get(), &encoder_descriptor));
    auto pass = gpu::begin_clear_pass(encoder.get(), "Sampler pass", view_.get(), k_beyond_level);
    wgpuRenderPassEncoderSetViewport(pass.get(), viewport_.x, viewport_.y, viewport_.width,
                                     viewport_.height, 0.0F, 1.0F);
    pipeline_->draw(pass.get());
    wgpuRenderPassEncoderEnd(pass.get());

    WGPUTexelCopyTextureInfo source{};
    source.texture = texture_.get();
    source.mipLevel = 0;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer_.get();
    destination.layout.bytesPerRow = padded_row_bytes_;
    destination.layout.rowsPerImage = WGPU_COPY_STRIDE_UNDEFINED;
    const WGPUExtent3D extent{side_, side_, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);

    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(context_.queue.get(), 1, submitted);

    return read_back(timeout);
}

SampleOutcome Sampler::read_back(std::chrono::nanoseconds timeout) {
    const std::size_t size = std::size_t{side_} * padded_row_bytes_;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    const WGPUFuture future =
        wgpuBufferMapAsync(buffer_.get(), WGPUMapMode_Read, 0, size, callback);
    // A buffer left mapped, or with its map still pending, refuses every later
    // copy and map: each failure unmaps it (which cancels a pending map) so
    // that the next sample starts afresh.
    if (gpu::wait(context_.instance.get(), future, timeout) != WGPUWaitStatus_Success) {
        wgpuBufferUnmap(buffer_.get());
        return SamplerError{SurfaceError{quadpipeline::SurfaceErrorKind::Timeout}};
    }
    const auto* mapped =
        static_cast<const std::uint8_t*>(wgpuBufferGetConstMappedRange(buffer_.get(), 0, size));
    if (mapped == nullptr) {
        // The map failed: the device is gone or refused it.
        wgpuBufferUnmap(buffer_.get());
        return SamplerError{SurfaceError{quadpipeline::SurfaceErrorKind::Lost}};
    }
    SampleBytes bytes(std::size_t{side_} * unpadded_row_bytes_);
    for (std::uint32_t row = 0; row < side_; ++row) {
        std::memcpy(&bytes[std::size_t{row} * unpadded_row_bytes_],
                    mapped + std::size_t{row} * padded_row_bytes_, unpadded_row_bytes_);
    }
    wgpuBufferUnmap(buffer_.get());
    return bytes;
}

}  // namespace glintvale::sampler
