// create_buffers: two buffers mapped at creation, filled and unmapped, so no
// queue write (and its size rules) is involved. Uses the GPU layer; knows
// nothing of the node pipeline that draws the buffers.
#include "model/buffers.hpp"

#include <span>
#include <utility>

#include "gpu/buffers.hpp"

namespace glintvale::model {

ModelBuffers create_buffers(const Model& model, WGPUDevice device, std::string label) {
    ModelBuffers buffers;
    buffers.vertex_buffer =
        gpu::create_buffer_with_data(device, label + " Vertex Buffer", WGPUBufferUsage_Vertex,
                                     std::as_bytes(std::span(model.vertices)));
    buffers.index_buffer = gpu::create_buffer_with_data(device, std::move(label) + " Index Buffer",
                                                        WGPUBufferUsage_Index,
                                                        std::as_bytes(std::span(model.indices)));
    buffers.num_indices = static_cast<std::uint32_t>(model.indices.size());
    return buffers;
}

}  // namespace glintvale::model
