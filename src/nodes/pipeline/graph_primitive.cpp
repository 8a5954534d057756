// The prepare and render steps of the node editor's snapshot.
#include "nodes/pipeline/graph_primitive.hpp"

#include <spdlog/spdlog.h>

#include "base/fatal.hpp"
#include "nodes/pipeline/node_pipeline.hpp"

namespace glintvale::nodes::pipeline {

// Stops the build here if the type no longer meets the widget protocol.
static_assert(gpu::Primitive<GraphPrimitive>);

void GraphPrimitive::prepare(const gpu::PrepareContext& context) const {
    const Extent viewport = context.target_size;
    // The lambda uses the size of the frame that creates the pipeline; resize_viewport below
    // follows later changes.
    NodePipeline& pipeline = context.storage.get_or_create<NodePipeline>(
        [&] { return NodePipeline::create(context.device, context.format, viewport); });
    // A frame over some capacity writes nothing: the previous picture stays.
    if (over_capacity ||
        !pipeline.update_instance_buffers(context.queue, nodes, links, handles, sockets)) {
        spdlog::error(k_too_many_instances);
    }
    // Runs after a refused update too, so the instances kept from before still follow the current
    // size, pan and zoom.
    pipeline.resize_viewport(context.device, viewport);
    pipeline.update_uniforms(context.queue, context.bounds.area, pan, zoom, mouse_position,
                             radial_menu);
}

void GraphPrimitive::render(const gpu::RenderContext& context) const {
    // Only looks the pipeline up, so prepare must have run on the same storage first.
    const NodePipeline* pipeline = context.storage.get<NodePipeline>();
    if (pipeline == nullptr) fatal("GPU error rendering nodes!");
    const Rect clip = to_rect(context.bounds.visible);
    if (!pipeline->render(context.encoder, context.target, clip)) {
        fatal("GPU error rendering nodes!");
    }
}

}  // namespace glintvale::nodes::pipeline
