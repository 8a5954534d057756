// The unit quad's buffers and layout.
#include "gpu/unit_quad.hpp"

#include <span>

#include "gpu/buffers.hpp"

namespace glintvale::gpu {

namespace {

// Uploads the constant unit square into a vertex and an index buffer, describes its vertex format
// for pipelines and records its draws. In a pass, bind() must come before draw(), which sets no
// buffers itself. The uv offset of 12 skips three 4-byte position floats; its own 8 bytes complete
// the 20-byte stride.
constexpr WGPUVertexAttribute k_attributes[] = {
    {nullptr, WGPUVertexFormat_Float32x3, 0, 0},   // position
    {nullptr, WGPUVertexFormat_Float32x2, 12, 1},  // uv
};

}  // namespace

WGPUVertexBufferLayout unit_quad_layout() {
    WGPUVertexBufferLayout layout{};
    layout.stepMode = WGPUVertexStepMode_Vertex;
    layout.arrayStride = k_unit_quad_stride;
    layout.attributeCount = 2;
    // Points at an array with static storage, so the returned layout stays valid after this call.
    layout.attributes = k_attributes;
    return layout;
}

UnitQuad UnitQuad::create(WGPUDevice device, std::string_view vertex_label,
                          std::string_view index_label) {
    UnitQuad quad;
    quad.vertices = create_buffer_with_data(device, vertex_label, WGPUBufferUsage_Vertex,
                                            std::as_bytes(std::span(k_unit_quad_vertices)));
    quad.indices = create_buffer_with_data(device, index_label, WGPUBufferUsage_Index,
                                           std::as_bytes(std::span(k_unit_quad_indices)));
    return quad;
}

void UnitQuad::bind(WGPURenderPassEncoder pass) const {
    // Sizes are in bytes: 20 floats give 80, and six 16-bit indices give 12.
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, vertices.get(), 0, sizeof k_unit_quad_vertices);
    wgpuRenderPassEncoderSetIndexBuffer(pass, indices.get(), WGPUIndexFormat_Uint16, 0,
                                        sizeof k_unit_quad_indices);
}

void UnitQuad::draw(WGPURenderPassEncoder pass, std::uint32_t instances) {
    // The count is in indices, not bytes: 6, for two triangles.
    wgpuRenderPassEncoderDrawIndexed(pass, k_unit_quad_indices.size(), instances, 0, 0, 0);
}

}  // namespace glintvale::gpu
