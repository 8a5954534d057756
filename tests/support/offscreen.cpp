// The colour target and the blocking read-back.
#include "support/offscreen.hpp"

#include <cstring>

#include "gpu/buffers.hpp"
#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::test_support {

ColourTarget create_colour_target(WGPUDevice device, std::string_view label, std::uint32_t width,
                                  std::uint32_t height, WGPUTextureFormat format,
                                  WGPUTextureUsage usage) {
    ColourTarget target;
    target.texture = gpu::create_texture(device, label, {width, height, 1}, format, usage);
    target.view = gpu::TextureView::adopt(wgpuTextureCreateView(target.texture.get(), nullptr));
    return target;
}

ReadBack read_rgba8(WGPUInstance instance, WGPUDevice device, WGPUQueue queue, WGPUTexture texture,
                    std::uint32_t width, std::uint32_t height, std::string_view label) {
    const std::uint32_t row_bytes = padded_row_bytes(width);
    const std::uint64_t size = std::uint64_t{row_bytes} * height;
    auto buffer =
        gpu::create_buffer(device, label, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, size);

    // Copy
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device, nullptr));
    WGPUTexelCopyTextureInfo source{};
    source.texture = texture;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer.get();
    destination.layout.bytesPerRow = row_bytes;
    destination.layout.rowsPerImage = height;
    const WGPUExtent3D extent{width, height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue, 1, submitted);

    // Map and unpad
    bool map_succeeded = false;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* userdata1, void*) {
        *static_cast<bool*>(userdata1) = status == WGPUMapAsyncStatus_Success;
    };
    callback.userdata1 = &map_succeeded;
    const auto future = wgpuBufferMapAsync(buffer.get(), WGPUMapMode_Read, 0, size, callback);
    ReadBack read;
    read.wait = gpu::wait(instance, future);
    if (read.wait != WGPUWaitStatus_Success || !map_succeeded) return read;
    const auto* bytes =
        static_cast<const std::uint8_t*>(wgpuBufferGetConstMappedRange(buffer.get(), 0, size));
    if (bytes == nullptr) return read;
    read.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(&read.pixels[std::size_t{row} * width], bytes + std::size_t{row} * row_bytes,
                    std::size_t{width} * 4);
    }
    wgpuBufferUnmap(buffer.get());
    read.mapped = true;
    return read;
}

}  // namespace glintvale::test_support
