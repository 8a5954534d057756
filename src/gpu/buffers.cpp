// Buffer creation through a zero-initialised, labelled descriptor.
#include "gpu/buffers.hpp"

#include <cstring>

#include "gpu/strings.hpp"

namespace glintvale::gpu {

Buffer create_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                     std::uint64_t size) {
    WGPUBufferDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.usage = usage;
    descriptor.size = size;
    return Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
}

Buffer create_mapped_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                            std::uint64_t size) {
    WGPUBufferDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.usage = usage;
    descriptor.size = size;
    descriptor.mappedAtCreation = 1;
    return Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
}

Buffer create_buffer_with_data(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                               std::span<const std::byte> data) {
    WGPUBufferDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.usage = usage;
    descriptor.size = (std::uint64_t{data.size()} + 3) & ~std::uint64_t{3};
    descriptor.mappedAtCreation = 1;
    auto buffer = Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
    if (descriptor.size > 0) {
        if (void* mapped = wgpuBufferGetMappedRange(buffer.get(), 0, descriptor.size)) {
            std::memset(mapped, 0, descriptor.size);
            if (!data.empty()) std::memcpy(mapped, data.data(), data.size());
        }
    }
    wgpuBufferUnmap(buffer.get());
    return buffer;
}

}  // namespace glintvale::gpu
