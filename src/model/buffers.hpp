// Uploading a Model into GPU buffers that the node pipeline draws from for
// the rest of the run. Depends on the GPU layer and the pure model reader.
#pragma once

#include <cstdint>
#include <string>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"
#include "model/model.hpp"

namespace glintvale::model {

// The GPU side of one model; releasing it releases both buffers.
struct ModelBuffers {
    gpu::Buffer vertex_buffer;  // the vertices byte for byte, usage vertex
    gpu::Buffer index_buffer;   // the indices as u32, usage index
    std::uint32_t num_indices = 0;
};

// Two buffers initialised with the model's contents, labelled
// label + " Vertex Buffer" and label + " Index Buffer".
ModelBuffers create_buffers(const Model& model, WGPUDevice device, std::string label);

}  // namespace glintvale::model
