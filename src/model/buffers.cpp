// create_buffers: two buffers mapped at creation, filled and unmapped, so no
// queue write (and its size rules) is involved. Uses the GPU layer; knows
// nothing of the node pipeline that draws the buffers.
#include "model/buffers.hpp"

#include <cstring>
#include <utility>

#include "gpu/strings.hpp"

namespace glintvale::model {
namespace {

// A buffer of `usage` holding `size` bytes from `data`. Both callers' sizes
// are multiples of 4, as mapping at creation requires.
gpu::Buffer create_filled_buffer(WGPUDevice device, const std::string& label, WGPUBufferUsage usage,
                                 const void* data, std::size_t size) {
    WGPUBufferDescriptor descriptor{};
    descriptor.label = gpu::view(label);
    descriptor.usage = usage;
    descriptor.size = size;
    descriptor.mappedAtCreation = true;
    auto buffer = gpu::Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
    if (size > 0) {
        void* mapped = wgpuBufferGetMappedRange(buffer.get(), 0, size);
        if (mapped != nullptr) std::memcpy(mapped, data, size);
    }
    wgpuBufferUnmap(buffer.get());
    return buffer;
}

}  // namespace

ModelBuffers create_buffers(const Model& model, WGPUDevice device, std::string label) {
    ModelBuffers buffers;
    buffers.vertex_buffer =
        create_filled_buffer(device, label + " Vertex Buffer", WGPUBufferUsage_Vertex,
                             model.vertices.data(), model.vertices.size() * sizeof(ModelVertex));
    buffers.index_buffer =
        create_filled_buffer(device, std::move(label) + " Index Buffer", WGPUBufferUsage_Index,
                             model.indices.data(), model.indices.size() * sizeof(std::uint32_t));
    buffers.num_indices = static_cast<std::uint32_t>(model.indices.size());
    return buffers;
}

}  // namespace glintvale::model
