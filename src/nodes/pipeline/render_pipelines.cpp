// Vertex layouts, fixed state and the five pipeline descriptors.
#include "nodes/pipeline/render_pipelines.hpp"

#include <initializer_list>
#include <string_view>

#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "gpu/unit_quad.hpp"

namespace glintvale::nodes::pipeline {

namespace {

// --- Vertex buffer layouts -------------------------------------------------

constexpr WGPUVertexAttribute k_model_attributes[] = {
    {nullptr, WGPUVertexFormat_Float32x3, 0, 0},   // position
    {nullptr, WGPUVertexFormat_Float32x3, 12, 1},  // normal
    {nullptr, WGPUVertexFormat_Float32x3, 24, 2},  // colour
};
// Locations start at 3 because the model attributes take 0 to 2 in the same pipeline. The offsets
// must follow GrabbableInstance, whose header asserts fix position at 0 and selected at 8.
constexpr WGPUVertexAttribute k_grabbable_attributes[] = {
    {nullptr, WGPUVertexFormat_Float32x2, 0, 3},  // position
    {nullptr, WGPUVertexFormat_Float32, 8, 4},    // selected
};
// Reuses locations 3 and 4 of the grabbable layout, which is possible because no pipeline takes
// both. The last field starts at 32 and is 4 bytes long, which gives the 36-byte stride.
constexpr WGPUVertexAttribute k_link_attributes[] = {
    {nullptr, WGPUVertexFormat_Float32x2, 0, 3},   // start position
    {nullptr, WGPUVertexFormat_Float32x2, 8, 4},   // end position
    {nullptr, WGPUVertexFormat_Float32x2, 16, 5},  // start direction
    {nullptr, WGPUVertexFormat_Float32x2, 24, 6},  // end direction
    {nullptr, WGPUVertexFormat_Float32, 32, 7},    // radius
};

// N is deduced from the array, so the attribute count can't drift from the table. The layout keeps
// a pointer to the attributes and not a copy, so the array must outlive it; the tables above last
// for the whole program.
template <std::size_t N>
WGPUVertexBufferLayout buffer_layout(std::uint64_t stride, WGPUVertexStepMode step,
                                     const WGPUVertexAttribute (&attributes)[N]) {
    WGPUVertexBufferLayout layout{};
    layout.stepMode = step;
    layout.arrayStride = stride;
    layout.attributeCount = N;
    layout.attributes = attributes;
    return layout;
}

// These layouts are set up by function calls during static initialisation, so the pipelines must
// not be created from another file's static initialiser, which might run first.
const WGPUVertexBufferLayout k_quad = gpu::unit_quad_layout();
// Three vectors of three 4-byte floats make 36 bytes, and the data advances once per vertex.
const WGPUVertexBufferLayout k_model =
    buffer_layout(36, WGPUVertexStepMode_Vertex, k_model_attributes);
// Advances once per instance, so all vertices of a mesh see the same record. Instance 2 is read
// from byte 24.
const WGPUVertexBufferLayout k_grabbable =
    buffer_layout(12, WGPUVertexStepMode_Instance, k_grabbable_attributes);
const WGPUVertexBufferLayout k_link =
    buffer_layout(36, WGPUVertexStepMode_Instance, k_link_attributes);

// --- Fixed state -----------------------------------------------------------

// Depth writes on, larger depth nearer, no stencil.
WGPUDepthStencilState depth_state() {
    // The depth format has no stencil, so these values are neutral: the test always passes and
    // nothing is changed.
    WGPUStencilFaceState unused{};
    unused.compare = WGPUCompareFunction_Always;
    unused.failOp = WGPUStencilOperation_Keep;
    unused.depthFailOp = WGPUStencilOperation_Keep;
    unused.passOp = WGPUStencilOperation_Keep;
    WGPUDepthStencilState depth{};
    depth.format = WGPUTextureFormat_Depth32Float;
    depth.depthWriteEnabled = WGPUOptionalBool_True;
    // Works together with the clear to 0 in render. A fragment at 0.3 passes over the cleared 0
    // and then hides one at 0.2. Equal depths fail too, so of two surfaces at the same depth the
    // one drawn first stays.
    depth.depthCompare = WGPUCompareFunction_Greater;
    depth.stencilFront = unused;
    depth.stencilBack = unused;
    depth.stencilReadMask = 0;
    depth.stencilWriteMask = 0;
    depth.depthBias = 0;
    return depth;
}

// Arguments for one pipeline, meant to live only for the call. The initializer list does not own
// its layouts, so a stored copy of this struct would be left pointing at a dead array.
struct PipelineParts {
    std::string_view label;
    WGPUShaderModule vertex = nullptr;
    WGPUShaderModule fragment = nullptr;
    std::initializer_list<WGPUVertexBufferLayout> buffers;
    bool blend = false;
};

// The order of the layouts is the order of the vertex slots: the first entry is slot 0, the second
// slot 1, matching the bindings made while drawing. The depth state is a local passed by pointer,
// so the pipeline has to be built before this function returns.
gpu::RenderPipeline create_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                    WGPUPipelineLayout layout, const PipelineParts& parts) {
    const WGPUDepthStencilState depth = depth_state();
    return gpu::RenderPipelineBuilder(parts.label, layout)
        .shaders(parts.vertex, parts.fragment)
        .vertex_buffers(std::span(parts.buffers.begin(), parts.buffers.size()))
        .target(format, parts.blend ? &gpu::k_alpha_blend : &gpu::k_replace_blend)
        .depth(&depth)
        .build(device);
}

}  // namespace

gpu::BindGroupLayout create_uniform_layout(WGPUDevice device) {
    // Binding 0 must agree with the entry in the bind group. Both stages are named, because a
    // shader stage left out here could not use the block.
    const WGPUBindGroupLayoutEntry entry =
        gpu::uniform_layout_entry(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment);
    return gpu::create_bind_group_layout(device, "Node & Link Uniform Bind Group Layout",
                                         std::span(&entry, 1));
}

gpu::PipelineLayout create_pipeline_layout(WGPUDevice device, WGPUBindGroupLayout uniforms) {
    // The layout's position in the span is its group index, so this single one becomes group 0,
    // where render sets the bind group.
    return gpu::create_pipeline_layout(device, "Node & Link Render Pipeline Layout",
                                       std::span(&uniforms, 1));
}

RenderPipelines create_render_pipelines(WGPUDevice device, WGPUTextureFormat format,
                                        WGPUPipelineLayout layout, const ShaderModules& modules) {
    RenderPipelines pipelines;
    // One module supplies both the vertex and the fragment stage, and the quad is the only vertex
    // input.
    pipelines.background = create_pipeline(device, format, layout,
                                           {"Node BG Render Pipeline",
                                            modules.background.get(),
                                            modules.background.get(),
                                            {k_quad},
                                            false});
    // The node, radial menu and link pipelines share the lit fragment module. A change to its
    // inputs must therefore be matched in all three vertex modules.
    pipelines.node = create_pipeline(device, format, layout,
                                     {"Node Render Pipeline",
                                      modules.node.get(),
                                      modules.lit_fragment.get(),
                                      {k_model, k_grabbable},
                                      false});
    // No instance layout: the menu is drawn once, from slot 0 alone.
    pipelines.radial_menu = create_pipeline(device, format, layout,
                                            {"Radial Menu Render Pipeline",
                                             modules.radial_menu.get(),
                                             modules.lit_fragment.get(),
                                             {k_model},
                                             false});
    pipelines.link = create_pipeline(device, format, layout,
                                     {"Link Render Pipeline",
                                      modules.link.get(),
                                      modules.lit_fragment.get(),
                                      {k_model, k_link},
                                      false});
    // The only pipeline with blending. Its colour mixes with what the target already holds, so
    // anything meant to show through a socket has to be drawn earlier. It still writes depth,
    // which hides later fragments behind it.
    pipelines.socket = create_pipeline(device, format, layout,
                                       {"Socket Render Pipeline",
                                        modules.socket.get(),
                                        modules.socket.get(),
                                        {k_quad, k_grabbable},
                                        true});
    return pipelines;
}

}  // namespace glintvale::nodes::pipeline
