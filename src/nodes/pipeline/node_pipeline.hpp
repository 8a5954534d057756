// The node editor's GPU drawing: owns every object it needs (uniform block and
// bind group, five render pipelines, nine instance buffers, the eleven model
// meshes, the background quad and a depth texture) and records one render
// pass that draws the grid, the nodes and handles, the radial menu, the link
// tubes and the sockets. Everything is created once; a frame writes the
// instance lists and the uniform block, and replaces the depth texture only
// when the target's size changes. Knows the GPU layer, shader validation,
// the model meshes and the instance records; nothing of the editor's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "gpu/handle.hpp"
#include "gpu/unit_quad.hpp"
#include "gpu/webgpu.h"
#include "model/buffers.hpp"
#include "nodes/graph/elements/vec2.hpp"
#include "nodes/pipeline/draw_plan.hpp"
#include "nodes/pipeline/instances.hpp"
#include "nodes/pipeline/render_pipelines.hpp"

namespace glintvale::nodes::pipeline {

// Instance records on the GPU: `count` from the last successful update,
// `capacity` fixed at creation.
struct InstanceBuffer {
    gpu::Buffer buffer;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

// A model drawn once per instance.
struct DrawBuffers {
    InstanceBuffer instances;
    model::ModelBuffers model;
};

// One instance buffer for the input nodes and the three cards that draw its
// first, second and third instance.
struct InputNodeBuffers {
    InstanceBuffer instances;
    model::ModelBuffers x;
    model::ModelBuffers y;
    model::ModelBuffers t;
};

struct NodeBuffers {
    DrawBuffers add;
    DrawBuffers mult;
    DrawBuffers step;
    DrawBuffers default_nodes;
    InputNodeBuffers input;
    DrawBuffers output;
};

struct DepthTexture {
    gpu::Texture texture;
    gpu::TextureView view;
};

// "Node depth texture": width x height, Depth32Float, render attachment only,
// with its full view.
DepthTexture create_depth_texture(WGPUDevice device, std::uint32_t width, std::uint32_t height);

// Binds the model and the instances and draws every index once per instance;
// nothing when there are no instances.
void draw_model(WGPURenderPassEncoder pass, const DrawBuffers& buffers);

class NodePipeline {
  public:
    // Builds every GPU object for colour targets of `format` and a depth
    // texture of `viewport`. A built-in shader or model that cannot be used
    // stops the program with its error text.
    static NodePipeline create(WGPUDevice device, WGPUTextureFormat format, Extent viewport);

    // Writes all nine lists when every one fits its buffer; otherwise writes
    // nothing, keeps the previous counts and returns TooManyInstancesError.
    Status<TooManyInstancesError> update_instance_buffers(
        WGPUQueue queue, const NodeVariants& nodes, std::span<const LinkInstance> links,
        std::span<const GrabbableInstance> handles, std::span<const GrabbableInstance> sockets);

    // Replaces the depth texture when `viewport` differs from the recorded size.
    void resize_viewport(WGPUDevice device, Extent viewport);

    // Writes the uniform block for the camera and opens or closes the radial
    // menu with it.
    void update_uniforms(WGPUQueue queue, Rect bounds, graph::Vec2f pan, float zoom,
                         graph::Vec2f mouse_position, std::optional<graph::Vec2f> radial_menu);

    // Records "Node render pass" into `encoder`: loads and stores `target`,
    // clears the depth texture, draws into `clip` (physical pixels). The
    // target must have the recorded size. Reports no failure of its own.
    Status<Error> render(WGPUCommandEncoder encoder, WGPUTextureView target, Rect clip) const;

    [[nodiscard]] InstanceCounts counts() const;
    [[nodiscard]] bool radial_menu_open() const { return radial_menu_open_; }
    [[nodiscard]] Extent viewport_size() const { return viewport_; }
    [[nodiscard]] WGPUTexture depth_texture() const { return depth_.texture.get(); }

  private:
    NodePipeline() = default;

    void record_draw(WGPURenderPassEncoder pass, const Draw& draw) const;
    const DrawBuffers* instanced_mesh(Drawn drawn) const;
    WGPURenderPipeline pipeline_for(Stage stage) const;

    NodeBuffers nodes_;
    gpu::Buffer uniform_buffer_;
    gpu::UnitQuad background_;
    InstanceBuffer sockets_;
    Extent viewport_;
    DrawBuffers links_;
    DrawBuffers handles_;
    model::ModelBuffers radial_menu_;
    RenderPipelines pipelines_;
    gpu::BindGroup bind_group_;
    DepthTexture depth_;
    bool radial_menu_open_ = false;
};

}  // namespace glintvale::nodes::pipeline
