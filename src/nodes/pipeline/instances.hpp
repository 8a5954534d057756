// The records the node pipeline draws from, and the pure rules around them:
// instance capacities, the uniform block computed from the camera, and the
// refusal of an update that does not fit. Pure: depends on the graph's Vec2f,
// base's rectangle and result and the standard library, never on the GPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"
#include "base/result.hpp"
#include "nodes/graph/elements/vec2.hpp"

namespace glintvale::nodes::pipeline {

// One node, handle or socket: 12 bytes of vertex data.
struct GrabbableInstance {
    graph::Vec2f position;  // world position of the node centre, handle or socket
    float selected = 0.0f;  // 1.0 when highlighted
    bool operator==(const GrabbableInstance&) const = default;
};
static_assert(sizeof(GrabbableInstance) == 12);
static_assert(offsetof(GrabbableInstance, position) == 0);
static_assert(offsetof(GrabbableInstance, selected) == 8);

// One straight piece of a link tube: 36 bytes of vertex data.
struct LinkInstance {
    graph::Vec2f start_position;
    graph::Vec2f end_position;
    graph::Vec2f start_direction;  // unit tangent of the curve at the start
    graph::Vec2f end_direction;    // unit tangent at the end
    float radius = 0.0f;           // tube radius, world units
    bool operator==(const LinkInstance&) const = default;
};
static_assert(sizeof(LinkInstance) == 36);
static_assert(offsetof(LinkInstance, start_position) == 0);
static_assert(offsetof(LinkInstance, end_position) == 8);
static_assert(offsetof(LinkInstance, start_direction) == 16);
static_assert(offsetof(LinkInstance, end_direction) == 24);
static_assert(offsetof(LinkInstance, radius) == 32);

// The uniform block at group 0, binding 0: 32 bytes.
struct NodeUniforms {
    float scale = 1.0f;                 // 1 / zoom
    float aspect_ratio = 1.0f;          // widget width / widget height
    graph::Vec2f offset;                // pan, clip units
    graph::Vec2f mouse_position;        // world units; the moving point light
    graph::Vec2f radial_menu_position;  // world units; (0, 0) while the menu is closed
    bool operator==(const NodeUniforms&) const = default;
};
static_assert(sizeof(NodeUniforms) == 32);
static_assert(offsetof(NodeUniforms, scale) == 0);
static_assert(offsetof(NodeUniforms, aspect_ratio) == 4);
static_assert(offsetof(NodeUniforms, offset) == 8);
static_assert(offsetof(NodeUniforms, mouse_position) == 16);
static_assert(offsetof(NodeUniforms, radial_menu_position) == 24);

// Nodes grouped by the mesh that draws them. `default_nodes` holds the kinds
// without a mesh of their own (Sub), drawn with the plain card.
struct NodeVariants {
    std::vector<GrabbableInstance> add;
    std::vector<GrabbableInstance> mult;
    std::vector<GrabbableInstance> step;
    std::vector<GrabbableInstance> input;  // drawn with the X, Y and T cards in order
    std::vector<GrabbableInstance> output;
    std::vector<GrabbableInstance> default_nodes;
    bool operator==(const NodeVariants&) const = default;
};

// How many records each instance buffer accepts.
inline constexpr std::uint32_t k_node_capacity = 64;  // each of the six node lists
inline constexpr std::uint32_t k_link_capacity = 32768;
inline constexpr std::uint32_t k_handle_capacity = 64;  // its buffer would hold 256
inline constexpr std::uint32_t k_socket_capacity = 256;
// Buffer sizes in bytes.
inline constexpr std::uint64_t k_node_buffer_bytes = 768;
inline constexpr std::uint64_t k_link_buffer_bytes = 1179648;
inline constexpr std::uint64_t k_handle_buffer_bytes = 3072;
inline constexpr std::uint64_t k_socket_buffer_bytes = 3072;

// An update with more records than some buffer accepts; printed as
// "TooManyInstancesError".
struct TooManyInstancesError {
    bool operator==(const TooManyInstancesError&) const = default;
};
std::string_view to_string(TooManyInstancesError);
std::ostream& operator<<(std::ostream& out, TooManyInstancesError error);

// Whether every list fits its buffer; nothing may be written otherwise.
Status<TooManyInstancesError> check_capacities(const NodeVariants& nodes,
                                               std::span<const LinkInstance> links,
                                               std::span<const GrabbableInstance> handles,
                                               std::span<const GrabbableInstance> sockets);

// The uniform block for a camera: scale 1 / zoom, the bounds' width over
// height, the pan as offset, the pointer, and the menu position or (0, 0).
NodeUniforms node_uniforms(Rect bounds, graph::Vec2f pan, float zoom, graph::Vec2f mouse_position,
                           std::optional<graph::Vec2f> radial_menu);

}  // namespace glintvale::nodes::pipeline
