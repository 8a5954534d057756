// The unit square every flat draw uses: four corners of position (x, y, z)
// and uv (u, v), 20 bytes a vertex, and two counter-clockwise triangles with
// y up. Depends on the handle owners and webgpu.h only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

inline constexpr std::array<float, 20> k_unit_quad_vertices = {
    0, 0, 0, 0, 0,  // 0
    1, 0, 0, 1, 0,  // 1
    0, 1, 0, 0, 1,  // 2
    1, 1, 0, 1, 1,  // 3
};
inline constexpr std::array<std::uint16_t, 6> k_unit_quad_indices = {0, 1, 2, 1, 3, 2};
inline constexpr std::uint64_t k_unit_quad_stride = 20;

// Vertex slot layout: @location(0) position, @location(1) uv.
WGPUVertexBufferLayout unit_quad_layout();

// The quad's vertex and index buffers, created with their contents.
struct UnitQuad {
    Buffer vertices;
    Buffer indices;

    static UnitQuad create(WGPUDevice device, std::string_view vertex_label,
                           std::string_view index_label);

    // Binds the vertices at slot 0 and the 16-bit indices.
    void bind(WGPURenderPassEncoder pass) const;
    // Draws its six indices `instances` times from instance 0.
    static void draw(WGPURenderPassEncoder pass, std::uint32_t instances);
};

}  // namespace glintvale::gpu
