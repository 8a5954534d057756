// Drawing a scene frame off screen.
#include "scene/capture.hpp"

#include <cstring>
#include <utility>

#include "gpu/buffers.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "gpu/widget.hpp"
#include "scene/render.hpp"

namespace glintvale::scene {

namespace {

// Draws one scene frame into a texture, copies it to a buffer the processor can map, and returns
// the pixels with the row padding removed. The device, texture, buffer and pipelines are made once
// or kept in the storage, and successive draws reuse them. Within a draw the order is fixed:
// prepare, record, submit, map, copy out, unmap. The buffer must be unmapped again before the next
// draw's copy is submitted.
constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;
constexpr std::uint32_t k_pixel_bytes = 4;

// Copy rows are aligned to 256 bytes.
std::uint32_t padded_row_bytes(std::uint32_t side) {
    // Rounds up to the next multiple of 256: a side of 100 needs 400 bytes and gets 512, while a
    // side of 64 needs 256 and keeps it.
    return (side * k_pixel_bytes + 255) / 256 * 256;
}

}  // namespace

Result<SceneCapture> SceneCapture::create(std::uint32_t side) {
    auto context = gpu::Context::create(gpu::Backend::Vulkan, k_capture_device_label);
    if (!context) return Error{"no device to draw the recording on: " + context.error()};
    return SceneCapture(std::move(context).value(), side);
}

// Members are initialised in the order the class declares them, so the device and the padded row
// size exist before the texture and buffer that use them. The parameter is moved from first, hence
// context_ in the later lines.
SceneCapture::SceneCapture(gpu::Context context, std::uint32_t side)
    : context_(std::move(context)),
      side_(side),
      padded_row_bytes_(padded_row_bytes(side)),
      texture_(gpu::create_texture(context_.device.get(), k_capture_texture_label, {side, side, 1},
                                   k_format,
                                   WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc)),
      view_(gpu::create_texture_view(texture_.get(), k_capture_texture_label, k_format)),
      buffer_(gpu::create_buffer(context_.device.get(), k_capture_buffer_label,
                                 WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
                                 std::uint64_t{padded_row_bytes_} * side)) {}

Result<std::vector<std::uint8_t>> SceneCapture::draw(const Primitive& primitive,
                                                     std::chrono::nanoseconds timeout) {
    WGPUDevice device = context_.device.get();
    const quadpipeline::GpuDevice gpu{context_.instance.get(), device, context_.queue.get()};
    // No copy target is passed, so prepare chooses a pipeline for the level and render does not
    // look for a target texture.
    if (auto prepared = prepare(primitive, gpu, k_format, storage_); !prepared) {
        return Error{"the level's shader cannot be drawn: " + prepared.error()};
    }

    // Draw and copy out
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view(k_capture_encoder_label);
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device, &descriptor));
    const PixelRect whole{0, 0, side_, side_};
    primitive.render(
        gpu::RenderContext{encoder.get(), view_.get(), storage_, {to_rect(whole), whole}});
    WGPUTexelCopyTextureInfo source{};
    source.texture = texture_.get();
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer_.get();
    destination.layout.bytesPerRow = padded_row_bytes_;
    destination.layout.rowsPerImage = side_;
    const WGPUExtent3D extent{side_, side_, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(context_.queue.get(), 1, submitted);

    // Map and unpad
    const std::size_t size = std::size_t{padded_row_bytes_} * side_;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    // The callback has nothing to do: the wait below reports completion, and a mapping that failed
    // shows as a null range.
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    WGPUBuffer buffer = buffer_.get();
    const WGPUFuture future = wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size, callback);
    // A buffer left mapped or with a map pending refuses the next copy:
    // every failure unmaps it.
    if (gpu::wait(context_.instance.get(), future, timeout) != WGPUWaitStatus_Success) {
        wgpuBufferUnmap(buffer);
        return Error{"the recording's frame did not come back in time"};
    }
    const auto* mapped =
        static_cast<const std::uint8_t*>(wgpuBufferGetConstMappedRange(buffer, 0, size));
    if (mapped == nullptr) {
        wgpuBufferUnmap(buffer);
        return Error{"the device refused to read the recording's frame back"};
    }
    const std::size_t row_bytes = std::size_t{side_} * k_pixel_bytes;
    std::vector<std::uint8_t> pixels(row_bytes * side_);
    for (std::uint32_t row = 0; row < side_; ++row) {
        // Source rows start padded_row_bytes_ apart and result rows row_bytes apart: with a side
        // of 100, row 1 is read from byte 512 and written to byte 400.
        std::memcpy(&pixels[row * row_bytes], mapped + std::size_t{row} * padded_row_bytes_,
                    row_bytes);
    }
    // Unmapping ends the life of `mapped`, so it comes after the last row is copied.
    wgpuBufferUnmap(buffer);
    return pixels;
}

}  // namespace glintvale::scene
