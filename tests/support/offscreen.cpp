// The colour target and the blocking read-back.
#include "support/offscreen.hpp"

#include <cstring>

#include "gpu/buffers.hpp"
#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::test_support {

// Creates a texture with its view to draw into, and brings the pixels of an RGBA8 texture back to
// the CPU. A read-back has a fixed order: copy() records a texture-to-buffer copy, the caller
// submits it, and read() then blocks on mapping the buffer and returns the rows without their
// padding. read_rgba8 runs that whole sequence with a buffer and a submission of its own. The
// buffer's size, the copy's layout and the mapped range must agree, so they are worked out from
// the same padded row size.
ColourTarget create_colour_target(WGPUDevice device, std::string_view label, std::uint32_t width,
                                  std::uint32_t height, WGPUTextureFormat format,
                                  WGPUTextureUsage usage) {
    ColourTarget target;
    target.texture = gpu::create_texture(device, label, {width, height, 1}, format, usage);
    target.view = gpu::TextureView::adopt(wgpuTextureCreateView(target.texture.get(), nullptr));
    return target;
}

RgbaReadBack::RgbaReadBack(WGPUDevice device, std::string_view label, std::uint32_t width,
                           std::uint32_t height)
    : width_(width),
      height_(height),
      buffer_(gpu::create_buffer(device, label, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
                                 std::uint64_t{padded_row_bytes(width)} * height)) {}

void RgbaReadBack::copy(WGPUCommandEncoder encoder, WGPUTexture texture) const {
    WGPUTexelCopyTextureInfo source{};
    source.texture = texture;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer_.get();
    // The distance between row starts, not the pixels' own size: a width of 100 has 400 bytes of
    // pixels a row but takes 512.
    destination.layout.bytesPerRow = padded_row_bytes(width_);
    destination.layout.rowsPerImage = height_;
    const WGPUExtent3D extent{width_, height_, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
}

ReadBack RgbaReadBack::read(WGPUInstance instance) const {
    const std::uint32_t row_bytes = padded_row_bytes(width_);
    const std::uint64_t size = std::uint64_t{row_bytes} * height_;
    bool map_succeeded = false;
    WGPUBufferMapCallbackInfo callback{};
    // In this mode the callback runs only inside a wait on its future, so the result is known only
    // after the wait below.
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* userdata1, void*) {
        *static_cast<bool*>(userdata1) = status == WGPUMapAsyncStatus_Success;
    };
    callback.userdata1 = &map_succeeded;
    const auto future = wgpuBufferMapAsync(buffer_.get(), WGPUMapMode_Read, 0, size, callback);
    ReadBack read;
    read.wait = gpu::wait(instance, future);
    // Both checks are needed: a successful wait says that the map completed, not that it
    // succeeded.
    const auto* bytes = read.wait == WGPUWaitStatus_Success && map_succeeded
                            ? static_cast<const std::uint8_t*>(
                                  wgpuBufferGetConstMappedRange(buffer_.get(), 0, size))
                            : nullptr;
    if (bytes != nullptr) {
        read.pixels.resize(std::size_t{width_} * height_);
        for (std::uint32_t row = 0; row < height_; ++row) {
            // Rows lie padded in the buffer but tightly in the result, so each is copied alone: at
            // width 100, 400 bytes from every 512.
            std::memcpy(&read.pixels[std::size_t{row} * width_],
                        bytes + std::size_t{row} * row_bytes, std::size_t{width_} * 4);
        }
        read.mapped = true;
    }
    // Also when the map failed or is still pending (which this cancels), so
    // that the next copy into the buffer is taken.
    wgpuBufferUnmap(buffer_.get());
    return read;
}

ReadBack read_rgba8(WGPUInstance instance, WGPUDevice device, WGPUQueue queue, WGPUTexture texture,
                    std::uint32_t width, std::uint32_t height, std::string_view label) {
    const RgbaReadBack read_back(device, label, width, height);
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device, nullptr));
    read_back.copy(encoder.get(), texture);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue, 1, submitted);
    // The submission has to come first: the map then completes only after the queued copy has
    // written the buffer.
    return read_back.read(instance);
}

}  // namespace glintvale::test_support
