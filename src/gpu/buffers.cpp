// Buffer creation through a zero-initialised, labelled descriptor.
#include "gpu/buffers.hpp"

#include <cstring>

#include "gpu/strings.hpp"

namespace glintvale::gpu {

namespace {

// The creators below all build their buffer through this helper and differ in whether it starts
// mapped. The variant with data then fills the mapping and unmaps it before handing the buffer
// over.
Buffer create(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
              std::uint64_t size, bool mapped) {
    WGPUBufferDescriptor descriptor{};
    descriptor.label = view(label);
    descriptor.usage = usage;
    descriptor.size = size;
    descriptor.mappedAtCreation = mapped ? 1 : 0;
    return Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
}

}  // namespace

Buffer create_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                     std::uint64_t size) {
    return create(device, label, usage, size, false);
}

Buffer create_mapped_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                            std::uint64_t size) {
    return create(device, label, usage, size, true);
}

Buffer create_buffer_with_data(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                               std::span<const std::byte> data) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 bytes become 8, 8
    // stay 8 and 0 stays 0.
    const std::uint64_t size = (std::uint64_t{data.size()} + 3) & ~std::uint64_t{3};
    auto buffer = create(device, label, usage, size, true);
    if (size > 0) {
        if (void* mapped = wgpuBufferGetMappedRange(buffer.get(), 0, size)) {
            // Clearing the whole range first is what makes the padding after the data zero.
            std::memset(mapped, 0, size);
            if (!data.empty()) std::memcpy(mapped, data.data(), data.size());
        }
    }
    // Runs for an empty buffer too, which was also created mapped: the GPU cannot use a buffer
    // while it is mapped.
    wgpuBufferUnmap(buffer.get());
    return buffer;
}

}  // namespace glintvale::gpu
