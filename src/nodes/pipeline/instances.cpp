// Capacity checks and the uniform block; pure arithmetic on the records.
#include "nodes/pipeline/instances.hpp"

#include <ostream>

namespace glintvale::nodes::pipeline {

// Checks that a frame's records fit their fixed buffers and turns the camera into the uniform
// block. The two steps are independent and keep no state. NodePipeline runs the check before its
// first buffer write, and uploads the computed block as it is.
std::string_view to_string(TooManyInstancesError) {
    return "TooManyInstancesError";
}

std::ostream& operator<<(std::ostream& out, TooManyInstancesError error) {
    return out << to_string(error);
}

Status<TooManyInstancesError> check_capacities(const NodeVariants& nodes,
                                               std::span<const LinkInstance> links,
                                               std::span<const GrabbableInstance> handles,
                                               std::span<const GrabbableInstance> sockets) {
    const std::size_t node_lists[] = {nodes.default_nodes.size(), nodes.add.size(),
                                      nodes.mult.size(),          nodes.step.size(),
                                      nodes.input.size(),         nodes.output.size()};
    // A list may fill its buffer exactly: 64 nodes pass, 65 are refused. Each list is measured on
    // its own, so six lists of 64 also pass.
    for (const std::size_t size : node_lists) {
        if (size > k_node_capacity) return TooManyInstancesError{};
    }
    if (links.size() > k_link_capacity || handles.size() > k_handle_capacity ||
        sockets.size() > k_socket_capacity) {
        return TooManyInstancesError{};
    }
    return Ok{};
}

NodeUniforms node_uniforms(Rect bounds, graph::Vec2f pan, float zoom, graph::Vec2f mouse_position,
                           std::optional<graph::Vec2f> radial_menu) {
    NodeUniforms uniforms;
    // Zoom 2 gives scale 0.5. Zoom and bounds.height must be nonzero, since both are divisors
    // here.
    uniforms.scale = 1.0f / zoom;
    uniforms.aspect_ratio = bounds.width / bounds.height;
    uniforms.offset = pan;
    uniforms.mouse_position = mouse_position;
    uniforms.radial_menu_position = radial_menu.value_or(graph::Vec2f{});
    return uniforms;
}

}  // namespace glintvale::nodes::pipeline
