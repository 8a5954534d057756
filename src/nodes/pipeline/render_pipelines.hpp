// The five render pipelines of the node editor and the layout they share.
// All draw triangle lists with counter-clockwise fronts and culled backs into
// one colour target and a Depth32Float depth buffer where larger depth is
// nearer; only the sockets blend. Depends on the GPU layer only.
#pragma once

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"
#include "nodes/pipeline/shaders.hpp"

namespace glintvale::nodes::pipeline {

// "Node & Link Uniform Bind Group Layout": one uniform buffer at binding 0,
// seen by the vertex and fragment stages.
gpu::BindGroupLayout create_uniform_layout(WGPUDevice device);

// "Node & Link Render Pipeline Layout" over that one group.
gpu::PipelineLayout create_pipeline_layout(WGPUDevice device, WGPUBindGroupLayout uniforms);

struct RenderPipelines {
    gpu::RenderPipeline node;
    gpu::RenderPipeline link;
    gpu::RenderPipeline background;
    gpu::RenderPipeline socket;
    gpu::RenderPipeline radial_menu;
};

// Builds, in order, "Node BG Render Pipeline", "Node Render Pipeline",
// "Radial Menu Render Pipeline", "Link Render Pipeline" and "Socket Render
// Pipeline" for colour targets of `format`.
RenderPipelines create_render_pipelines(WGPUDevice device, WGPUTextureFormat format,
                                        WGPUPipelineLayout layout, const ShaderModules& modules);

}  // namespace glintvale::nodes::pipeline
