// Sampler set-up on its own Vulkan device, pipeline updates and the blocking
// render + copy + map round trip of one sample or of the whole level.
#include "sampler/sampler.hpp"

#include <algorithm>
#include <cmath>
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

// Where the sampler looks. With the character at level pixel (X, Y), target
// column i and row j (top first) show the shader at the level point
// in.xy = ((X + i - h) / 1024, (Y + h - j) / 1024), h = side / 2: the
// bottom left corners of the level pixels around the character, the point
// the uniforms carry for a character standing there. The sampler's vertex
// shader puts the character's point at the centre of the viewport, whose
// width in level pixels is the scale; this viewport puts that point on the
// centre of target pixel (h, h), so every target pixel centre lies on a
// whole level point.
//
// The viewport is four levels wide (4096 target pixels, an exact scale of
// 0.25), and the quad reaches half a level past each edge of the level:
// wherever the character stands, the whole quad lies inside the clip volume
// and its corners on half target pixels. The rasteriser cuts nothing, each
// step of the interpolation is exact, and xy is f32(X + i - h) / 1024 to the
// last bit. With a viewport a few pixels wide the driver clips the quad and
// xy changes in its last bits from one character position to the next.
// Because the quad runs past the level, the level's own edges (x = 0,
// y = 0) are inside it, not on an edge where the rasteriser's fill rule
// would leave them out; the scissor (scissor_for) keeps everything beyond the
// level at the clear colour. Dawn takes a viewport that reaches past the
// target, as every custom widget's does.
Rect viewport_for(std::uint32_t side, std::uint32_t level_resolution) {
    const float centre = static_cast<float>(side / 2) + 0.5F;
    const float width = 4.0F * static_cast<float>(level_resolution);
    return {centre - width / 2.0F, centre - width / 2.0F, width, width};
}

// The target pixels of `window` that show level points, with the character
// at level pixel (x, y): the rest keep the clear colour, solid.
PixelRect scissor_for(std::uint32_t side, std::uint32_t level_resolution, std::int64_t x,
                      std::int64_t y) {
    const std::int64_t half = side / 2;
    const std::int64_t last = std::int64_t{level_resolution} - 1;
    const auto clamp = [side](std::int64_t value) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, side));
    };
    // Column i shows x + i - half, row j shows y + half - j.
    const std::uint32_t left = clamp(half - x);
    const std::uint32_t right = clamp(last - x + half + 1);
    const std::uint32_t top = clamp(y + half - last);
    const std::uint32_t bottom = clamp(y + half + 1);
    return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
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
    return Sampler(std::move(context).value(), std::move(vertex).value(), side, level_resolution);
}

Sampler::Sampler(gpu::Context context, shader::ValidatedShader vertex, std::uint32_t side,
                 std::uint32_t level_resolution)
    : context_(std::move(context)),
      vertex_(std::move(vertex)),
      level_resolution_(level_resolution),
      scale_(static_cast<float>(level_resolution) / viewport_for(side, level_resolution).width),
      window_(make_window(
          side, {"Sampler texture", "Sampler buffer", "Sampler command encoder", "Sampler pass"})) {
}

Sampler::Window Sampler::make_window(std::uint32_t side, WindowLabels labels) const {
    WGPUDevice device = context_.device.get();
    Window window;
    window.side = side;
    window.padded_row_bytes = (side + 63) / 64 * k_row_alignment;
    window.viewport = viewport_for(side, level_resolution_);
    window.labels = labels;
    window.texture =
        gpu::create_texture(device, labels.texture, {side, side, 1}, k_format,
                            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    window.view = gpu::TextureView::adopt(wgpuTextureCreateView(window.texture.get(), nullptr));
    window.buffer =
        gpu::create_buffer(device, labels.buffer, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
                           std::uint64_t{side} * window.padded_row_bytes);
    return window;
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

Status<> Sampler::update_shader(const shader::VersionedShader& fragment) {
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
    if (!pipeline_) return;
    pipeline_->update_uniforms(context_.queue.get(), uniforms);
    uniforms_ = uniforms;
}

// ---------------------------------------------------------------------------
// The round trips

SampleOutcome Sampler::sample(std::chrono::nanoseconds timeout) {
    if (!pipeline_) return SamplerError{MissingPipelineError{}};
    return render_and_read(window_, uniforms_, timeout);
}

SampleOutcome Sampler::sample_level(std::chrono::nanoseconds timeout) {
    if (!pipeline_) return SamplerError{MissingPipelineError{}};
    // The window of `sample` grown to the level, placed as if the character
    // stood at its middle, so that column i shows level pixel i and row j
    // level pixel 1023 - j. The shader sees the uniforms in force, the
    // character where it stands: the vertex shader puts the character's
    // point at the viewport's centre, and the viewport moves by as many
    // pixels as the character stands from the middle. For a character on a
    // level pixel that is a whole number of pixels, and every pixel is
    // shaded at the very point a sample shades it at.
    if (!level_window_) {
        level_window_ = make_window(level_resolution_,
                                    {"Sampler level texture", "Sampler level buffer",
                                     "Sampler level command encoder", "Sampler level pass"});
    }
    Window& level = *level_window_;
    level.viewport = viewport_for(level_resolution_, level_resolution_);
    const float resolution = static_cast<float>(level_resolution_);
    const std::uint32_t half = level_resolution_ / 2;
    quadpipeline::Uniforms middle = uniforms_;
    middle.normalised_position_x = static_cast<float>(half) / resolution;
    middle.normalised_position_y = static_cast<float>(level_resolution_ - 1 - half) / resolution;
    level.viewport.x +=
        (uniforms_.normalised_position_x - middle.normalised_position_x) * resolution;
    level.viewport.y -=
        (uniforms_.normalised_position_y - middle.normalised_position_y) * resolution;
    return render_and_read(level, middle, timeout);
}

SampleOutcome Sampler::render_and_read(const Window& window, const quadpipeline::Uniforms& uniforms,
                                       std::chrono::nanoseconds timeout) {
    WGPUCommandEncoderDescriptor encoder_descriptor{};
    encoder_descriptor.label = gpu::view(window.labels.encoder);
    auto encoder = gpu::CommandEncoder::adopt(
        wgpuDeviceCreateCommandEncoder(context_.device.get(), &encoder_descriptor));
    auto pass =
        gpu::begin_clear_pass(encoder.get(), window.labels.pass, window.view.get(), k_beyond_level);
    const Rect& viewport = window.viewport;
    wgpuRenderPassEncoderSetViewport(pass.get(), viewport.x, viewport.y, viewport.width,
                                     viewport.height, 0.0F, 1.0F);
    const float resolution = static_cast<float>(level_resolution_);
    const PixelRect scissor = scissor_for(
        window.side, level_resolution_, std::llround(uniforms.normalised_position_x * resolution),
        std::llround(uniforms.normalised_position_y * resolution));
    wgpuRenderPassEncoderSetScissorRect(pass.get(), scissor.x, scissor.y, scissor.width,
                                        scissor.height);
    pipeline_->draw(pass.get());
    wgpuRenderPassEncoderEnd(pass.get());

    WGPUTexelCopyTextureInfo source{};
    source.texture = window.texture.get();
    source.mipLevel = 0;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = window.buffer.get();
    destination.layout.bytesPerRow = window.padded_row_bytes;
    destination.layout.rowsPerImage = WGPU_COPY_STRIDE_UNDEFINED;
    const WGPUExtent3D extent{window.side, window.side, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);

    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(context_.queue.get(), 1, submitted);

    return read_back(window, timeout);
}

SampleOutcome Sampler::read_back(const Window& window, std::chrono::nanoseconds timeout) {
    const std::size_t size = std::size_t{window.side} * window.padded_row_bytes;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    WGPUBuffer buffer = window.buffer.get();
    const WGPUFuture future = wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size, callback);
    // A buffer left mapped, or with its map still pending, refuses every later
    // copy and map: each failure unmaps it (which cancels a pending map) so
    // that the next sample starts afresh.
    if (gpu::wait(context_.instance.get(), future, timeout) != WGPUWaitStatus_Success) {
        wgpuBufferUnmap(buffer);
        return SamplerError{SurfaceError{quadpipeline::SurfaceErrorKind::Timeout}};
    }
    const auto* mapped =
        static_cast<const std::uint8_t*>(wgpuBufferGetConstMappedRange(buffer, 0, size));
    if (mapped == nullptr) {
        // The map failed: the device is gone or refused it.
        wgpuBufferUnmap(buffer);
        return SamplerError{SurfaceError{quadpipeline::SurfaceErrorKind::Lost}};
    }
    const std::size_t row_bytes = std::size_t{window.side} * k_pixel_bytes;
    SampleBytes bytes(std::size_t{window.side} * row_bytes);
    for (std::uint32_t row = 0; row < window.side; ++row) {
        std::memcpy(&bytes[row * row_bytes], mapped + std::size_t{row} * window.padded_row_bytes,
                    row_bytes);
    }
    wgpuBufferUnmap(buffer);
    return bytes;
}

}  // namespace glintvale::sampler
