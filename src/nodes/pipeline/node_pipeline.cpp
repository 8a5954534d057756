// Creation of the node pipeline's GPU objects, the per-frame updates and the
// recording of its render pass.
#include "nodes/pipeline/node_pipeline.hpp"

#include <array>
#include <span>
#include <utility>
#include <variant>

#include "base/fatal.hpp"
#include "gpu/buffers.hpp"
#include "gpu/pass.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "model/embedded.hpp"
#include "model/model.hpp"

namespace glintvale::nodes::pipeline {

namespace {

// Creates the node editor's GPU objects once, then refreshes and draws them frame by frame. An
// update stores each list's record count beside its buffer, and render turns those counts and the
// menu flag into a draw plan that it records stage by stage. Uniforms, instance lists and the
// depth size therefore have to be current before render is called, since it only reads them.
// Grabbable and link records go to vertex slot 1, while slot 0 holds the mesh.
InstanceBuffer instance_buffer(WGPUDevice device, std::string_view label, std::uint64_t bytes,
                               std::uint32_t capacity) {
    return {
        gpu::create_buffer(device, label, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, bytes),
        0, capacity};
}

gpu::BindGroup create_bind_group(WGPUDevice device, WGPUBindGroupLayout layout,
                                 WGPUBuffer uniforms) {
    WGPUBindGroupEntry entry{};
    entry.binding = 0;
    entry.buffer = uniforms;
    entry.offset = 0;
    // The binding covers the whole 32-byte block. The bind group refers to the buffer, not to its
    // contents, so later uniform writes need no new group.
    entry.size = sizeof(NodeUniforms);
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = gpu::view("Node & Link Uniform Bind Group");
    descriptor.layout = layout;
    descriptor.entryCount = 1;
    descriptor.entries = &entry;
    return gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device, &descriptor));
}

// The embedded models in their stored order, each read, uploaded and released.
std::array<model::ModelBuffers, model::k_embedded_model_count> load_models(WGPUDevice device) {
    std::array<model::ModelBuffers, model::k_embedded_model_count> loaded;
    const auto& embedded = model::embedded_models();
    // Keeps the table's order, because create picks the meshes out of the result by ModelSlot
    // index.
    for (std::size_t i = 0; i < embedded.size(); ++i) {
        auto read = model::from_gltf(embedded[i].bytes);
        // The value may be read only after this check. An unreadable model ends the program, as
        // the pipeline has no way to draw without one of its meshes.
        if (!read) fatal(read.error().message);
        loaded[i] = model::create_buffers(read.value(), device, std::string(embedded[i].label));
    }
    return loaded;
}

// Where each model sits in the embedded table.
enum ModelSlot : std::size_t {
    // The order must match the embedded table, since the slots are plain array indices. Swapping
    // two entries still compiles but draws the wrong mesh. The enum is unscoped so that its values
    // index the array without a cast.
    k_node_model,
    k_link_model,
    k_handle_model,
    k_step_model,
    k_add_model,
    k_multiply_model,
    k_in_x_model,
    k_in_y_model,
    k_in_t_model,
    k_out_model,
    k_radial_menu_model,
};

// Replaces a list from the start of its buffer. The size is not checked here, so check_capacities
// must have passed first. Three grabbables set count to 3 and write 36 bytes; older records behind
// them stay in the buffer but are outside the count.
template <class T>
void write_list(WGPUQueue queue, InstanceBuffer& target, std::span<const T> list) {
    target.count = static_cast<std::uint32_t>(list.size());
    // An empty list needs no upload: the count of 0 set above already stops its old records from
    // being drawn.
    if (!list.empty()) {
        wgpuQueueWriteBuffer(queue, target.buffer.get(), 0, list.data(), list.size_bytes());
    }
}

// Fills slot 0 and the index buffer only, leaving slot 1 for the caller. Indices are read as
// 32-bit values, so the model buffers have to hold them in that width.
void bind_model(WGPURenderPassEncoder pass, const model::ModelBuffers& model) {
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, model.vertex_buffer.get(), 0, WGPU_WHOLE_SIZE);
    wgpuRenderPassEncoderSetIndexBuffer(pass, model.index_buffer.get(), WGPUIndexFormat_Uint32, 0,
                                        WGPU_WHOLE_SIZE);
}

}  // namespace

DepthTexture create_depth_texture(WGPUDevice device, std::uint32_t width, std::uint32_t height) {
    DepthTexture depth;
    depth.texture =
        gpu::create_texture(device, "Node depth texture", {width, height, 1},
                            WGPUTextureFormat_Depth32Float, WGPUTextureUsage_RenderAttachment);
    // A null descriptor asks WebGPU for the default view, which takes its format and full extent
    // from the texture.
    depth.view = gpu::TextureView::adopt(wgpuTextureCreateView(depth.texture.get(), nullptr));
    return depth;
}

void draw_model(WGPURenderPassEncoder pass, const DrawBuffers& buffers) {
    // Returns before binding anything, so a later draw must not count on bindings left by this
    // one.
    if (buffers.instances.count == 0) return;
    bind_model(pass, buffers.model);
    // The whole buffer is bound, including records left over from a longer list. The instance
    // count in the draw call is what keeps those out.
    wgpuRenderPassEncoderSetVertexBuffer(pass, 1, buffers.instances.buffer.get(), 0,
                                         WGPU_WHOLE_SIZE);
    wgpuRenderPassEncoderDrawIndexed(pass, buffers.model.num_indices, buffers.instances.count, 0, 0,
                                     0);
}

// ---------------------------------------------------------------------------
// Creation

NodePipeline NodePipeline::create(WGPUDevice device, WGPUTextureFormat format, Extent viewport) {
    NodePipeline p;
    // The shader modules and both layouts are locals released on return. The bind group and
    // pipelines built from them keep what they need alive, as WebGPU objects do.
    const ShaderModules modules = create_shader_modules(device);

    p.uniform_buffer_ =
        gpu::create_buffer(device, "Node & Link Node Uniform buffer",
                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, sizeof(NodeUniforms));
    const gpu::BindGroupLayout uniform_layout = create_uniform_layout(device);
    // The bind group and the pipeline layout are built from the same uniform layout, which keeps
    // them compatible when render binds the group.
    p.bind_group_ = create_bind_group(device, uniform_layout.get(), p.uniform_buffer_.get());
    const gpu::PipelineLayout layout = create_pipeline_layout(device, uniform_layout.get());
    p.pipelines_ = create_render_pipelines(device, format, layout.get(), modules);

    // Each node buffer is sized exactly for its capacity: 64 records of 12 bytes are 768 bytes. A
    // change to the record size or capacity needs a matching change to the byte constant.
    auto& n = p.nodes_;
    n.default_nodes.instances =
        instance_buffer(device, "Node Instance Buffer", k_node_buffer_bytes, k_node_capacity);
    n.add.instances =
        instance_buffer(device, "Add Node Instance Buffer", k_node_buffer_bytes, k_node_capacity);
    n.mult.instances =
        instance_buffer(device, "Mult Node Instance Buffer", k_node_buffer_bytes, k_node_capacity);
    n.step.instances =
        instance_buffer(device, "Step Node Instance Buffer", k_node_buffer_bytes, k_node_capacity);
    n.input.instances =
        instance_buffer(device, "Input Node Instance Buffer", k_node_buffer_bytes, k_node_capacity);
    n.output.instances = instance_buffer(device, "Output Node Instance Buffer", k_node_buffer_bytes,
                                         k_node_capacity);
    // 32768 links of 36 bytes fill the 1179648 bytes exactly.
    p.links_.instances =
        instance_buffer(device, "Link Instance Buffer", k_link_buffer_bytes, k_link_capacity);
    p.handles_.instances =
        instance_buffer(device, "Handle Instance Buffer", k_handle_buffer_bytes, k_handle_capacity);
    // Sockets get an instance buffer but no model, because they are drawn on the background's unit
    // quad. 256 records of 12 bytes make 3072 bytes.
    p.sockets_ =
        instance_buffer(device, "Socket Instance Buffer", k_socket_buffer_bytes, k_socket_capacity);

    // Each mesh is moved out once and is then owned by the pipeline. Two members can't take the
    // same slot, as the second would receive a moved-from model.
    auto models = load_models(device);
    n.default_nodes.model = std::move(models[k_node_model]);
    p.links_.model = std::move(models[k_link_model]);
    p.handles_.model = std::move(models[k_handle_model]);
    n.step.model = std::move(models[k_step_model]);
    n.add.model = std::move(models[k_add_model]);
    n.mult.model = std::move(models[k_multiply_model]);
    n.input.x = std::move(models[k_in_x_model]);
    n.input.y = std::move(models[k_in_y_model]);
    n.input.t = std::move(models[k_in_t_model]);
    n.output.model = std::move(models[k_out_model]);
    p.radial_menu_ = std::move(models[k_radial_menu_model]);

    p.background_ = gpu::UnitQuad::create(device, "BG Vertex Buffer", "BG Index Buffer");
    p.depth_ = create_depth_texture(device, viewport.width, viewport.height);
    // Recorded together with the depth texture's creation, so that resize_viewport can compare
    // against the size the texture really has.
    p.viewport_ = viewport;
    return p;
}

// ---------------------------------------------------------------------------
// Per-frame updates

Status<TooManyInstancesError> NodePipeline::update_instance_buffers(
    WGPUQueue queue, const NodeVariants& nodes, std::span<const LinkInstance> links,
    std::span<const GrabbableInstance> handles, std::span<const GrabbableInstance> sockets) {
    // All lists are checked before the first write. Checking them one at a time while writing
    // could leave a mix of new and old lists after a refusal.
    auto fits = check_capacities(nodes, links, handles, sockets);
    if (!fits) return fits;
    using Grabbables = std::span<const GrabbableInstance>;
    // The vectors are wrapped in spans explicitly because template deduction of T does not convert
    // a vector to a span.
    write_list(queue, nodes_.default_nodes.instances, Grabbables(nodes.default_nodes));
    write_list(queue, nodes_.add.instances, Grabbables(nodes.add));
    write_list(queue, nodes_.mult.instances, Grabbables(nodes.mult));
    write_list(queue, nodes_.step.instances, Grabbables(nodes.step));
    write_list(queue, nodes_.input.instances, Grabbables(nodes.input));
    write_list(queue, nodes_.output.instances, Grabbables(nodes.output));
    write_list(queue, links_.instances, links);
    write_list(queue, handles_.instances, handles);
    write_list(queue, sockets_, sockets);
    return Ok{};
}

void NodePipeline::resize_viewport(WGPUDevice device, Extent viewport) {
    // An unchanged size costs only this comparison, so the call can be made every frame. After a
    // real change, a handle taken earlier from depth_texture() no longer names the texture in use.
    if (viewport == viewport_) return;
    depth_ = create_depth_texture(device, viewport.width, viewport.height);
    viewport_ = viewport;
}

void NodePipeline::update_uniforms(WGPUQueue queue, Rect bounds, graph::Vec2f pan, float zoom,
                                   graph::Vec2f mouse_position,
                                   std::optional<graph::Vec2f> radial_menu) {
    const NodeUniforms uniforms = node_uniforms(bounds, pan, zoom, mouse_position, radial_menu);
    wgpuQueueWriteBuffer(queue, uniform_buffer_.get(), 0, &uniforms, sizeof uniforms);
    // The flag is kept apart from the block, where a closed menu and one open at (0, 0) look the
    // same. The draw plan reads this flag.
    radial_menu_open_ = radial_menu.has_value();
}

// Values are passed by position, so their order must follow InstanceCounts. They all have the same
// type, and a swapped pair would compile unnoticed.
InstanceCounts NodePipeline::counts() const {
    return {nodes_.default_nodes.instances.count,
            nodes_.add.instances.count,
            nodes_.mult.instances.count,
            nodes_.step.instances.count,
            nodes_.input.instances.count,
            nodes_.output.instances.count,
            links_.instances.count,
            handles_.instances.count,
            sockets_.count};
}

// ---------------------------------------------------------------------------
// Drawing

Status<Error> NodePipeline::render(WGPUCommandEncoder encoder, WGPUTextureView target,
                                   Rect clip) const {
    WGPURenderPassDepthStencilAttachment depth{};
    depth.view = depth_.view.get();
    depth.depthLoadOp = WGPULoadOp_Clear;
    depth.depthStoreOp = WGPUStoreOp_Store;
    // Zero is the farthest depth here, because the pipelines pass only greater values. Clearing to
    // 1 would reject everything drawn in the 0 to 1 range.
    depth.depthClearValue = 0.0f;
    // Depth32Float has no stencil part, so WebGPU expects the stencil operations to be left
    // undefined.
    depth.stencilLoadOp = WGPULoadOp_Undefined;
    depth.stencilStoreOp = WGPUStoreOp_Undefined;
    auto pass = gpu::begin_pass(encoder, "Node render pass", target, &depth);

    wgpuRenderPassEncoderSetViewport(pass.get(), clip.x, clip.y, clip.width, clip.height, 0.0f,
                                     1.0f);
    // Set once for the pass: all five pipelines share one layout, so the group stays valid across
    // pipeline switches.
    wgpuRenderPassEncoderSetBindGroup(pass.get(), 0, bind_group_.get(), 0, nullptr);
    std::optional<Stage> stage;
    const DrawPlan plan = plan_draws(counts(), radial_menu_open_);
    for (const Draw& draw : plan.draws()) {
        // The empty optional differs from every stage, so the first draw always sets a pipeline.
        // Later draws set one only when the stage changes, which keeps the switches down to one
        // per run of equal stages.
        if (stage != stage_of(draw.drawn)) {
            stage = stage_of(draw.drawn);
            wgpuRenderPassEncoderSetPipeline(pass.get(), pipeline_for(*stage));
        }
        record_draw(pass.get(), draw);
    }
    // The pass must be ended before the caller can finish the encoder or begin another pass on it.
    wgpuRenderPassEncoderEnd(pass.get());
    return Ok{};
}

WGPURenderPipeline NodePipeline::pipeline_for(Stage stage) const {
    switch (stage) {
        case Stage::Background:
            return pipelines_.background.get();
        case Stage::Nodes:
            return pipelines_.node.get();
        case Stage::RadialMenu:
            return pipelines_.radial_menu.get();
        case Stage::Links:
            return pipelines_.link.get();
        case Stage::Sockets:
            return pipelines_.socket.get();
    }
    // Reached only for a value outside the five named stages; a new stage needs its own case
    // above.
    return nullptr;
}

// Returns the kinds that draw one mesh once per record of their own buffer. Null is no error: it
// tells record_draw that the kind has its own binding steps.
const DrawBuffers* NodePipeline::instanced_mesh(Drawn drawn) const {
    switch (drawn) {
        case Drawn::DefaultNodes:
            return &nodes_.default_nodes;
        case Drawn::AddNodes:
            return &nodes_.add;
        case Drawn::MultNodes:
            return &nodes_.mult;
        case Drawn::StepNodes:
            return &nodes_.step;
        case Drawn::Handles:
            return &handles_;
        case Drawn::OutputNodes:
            return &nodes_.output;
        case Drawn::Links:
            return &links_;
        default:
            return nullptr;
    }
}

void NodePipeline::record_draw(WGPURenderPassEncoder pass, const Draw& draw) const {
    // These draws take their count from the instance buffer and ignore the range in the plan.
    if (const DrawBuffers* mesh = instanced_mesh(draw.drawn)) {
        draw_model(pass, *mesh);
        return;
    }
    // The end is exclusive: first 1 and end 2 give one instance.
    const std::uint32_t instances = draw.instance_end - draw.first_instance;
    switch (draw.drawn) {
        case Drawn::Background:
            background_.bind(pass);
            gpu::UnitQuad::draw(pass, 1);
            return;
        case Drawn::InputX:
        case Drawn::InputY:
        case Drawn::InputT: {
            const auto& cards = nodes_.input;
            const model::ModelBuffers& card = draw.drawn == Drawn::InputX   ? cards.x
                                              : draw.drawn == Drawn::InputY ? cards.y
                                                                            : cards.t;
            // The three cards share one instance buffer, and first_instance selects the record. A
            // value of 1 makes the GPU start at the second record, 12 bytes in, without rebinding
            // at an offset.
            wgpuRenderPassEncoderSetVertexBuffer(pass, 1, cards.instances.buffer.get(), 0,
                                                 WGPU_WHOLE_SIZE);
            bind_model(pass, card);
            wgpuRenderPassEncoderDrawIndexed(pass, card.num_indices, instances, 0, 0,
                                             draw.first_instance);
            return;
        }
        case Drawn::RadialMenu:
            bind_model(pass, radial_menu_);
            // A single instance with nothing in slot 1, as the radial menu pipeline declares only
            // the model layout.
            wgpuRenderPassEncoderDrawIndexed(pass, radial_menu_.num_indices, 1, 0, 0, 0);
            return;
        case Drawn::Sockets:
            // Reuses the background's quad as the shape of each socket, with one record per socket
            // in slot 1.
            background_.bind(pass);
            wgpuRenderPassEncoderSetVertexBuffer(pass, 1, sockets_.buffer.get(), 0,
                                                 WGPU_WHOLE_SIZE);
            gpu::UnitQuad::draw(pass, sockets_.count);
            return;
        default:
            return;
    }
}

}  // namespace glintvale::nodes::pipeline
