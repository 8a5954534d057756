// The editor's frame as instance lists: nodes by mesh, link segments in draw
// order, handles and sockets with their highlights.
#include "nodes/pipeline/snapshot.hpp"
#include "base/overloaded.hpp"

#include <algorithm>
#include <optional>
#include <variant>

#include "base/fatal.hpp"

namespace glintvale::nodes::pipeline {

namespace {

float flag(bool on) {
    return on ? 1.0f : 0.0f;
}

// Whether the editor highlights the whole node: it is selected, its grab
// strip is hovered, or it is being moved.
bool node_selected(const NodeEditor& editor, graph::NodeIndex node) {
    if (editor.selected(node)) return true;
    const EditorState& state = editor.state();
    if (const auto* hovering = std::get_if<Hovering>(&state)) {
        return hovering->node == node && std::holds_alternative<graph::Grab>(hovering->target);
    }
    if (const auto* moving = std::get_if<MovingNode>(&state)) return moving->node == node;
    return false;
}

// Whether the hovered target of `node` is `target` exactly.
bool hovered(const EditorState& state, graph::NodeIndex node, const graph::HitTarget& target) {
    const auto* hovering = std::get_if<Hovering>(&state);
    return hovering != nullptr && hovering->node == node && hovering->target == target;
}

using Instances = std::vector<GrabbableInstance>;

// The list of the mesh that draws nodes of `kind`.
Instances& member_for(NodeVariants& nodes, const graph::NodeKind& kind) {
    return std::visit(Overloaded{
                          [&](const graph::Add&) -> Instances& { return nodes.add; },
                          [&](const graph::Mult&) -> Instances& { return nodes.mult; },
                          [&](const graph::Sub&) -> Instances& { return nodes.default_nodes; },
                          [&](const graph::Step&) -> Instances& { return nodes.step; },
                          [&](const graph::Input&) -> Instances& { return nodes.input; },
                          [&](const graph::Output&) -> Instances& { return nodes.output; },
                      },
                      kind);
}

// Appends `instance` unless `list` is already at `capacity`; false then.
bool append_within(Instances& list, std::size_t capacity, GrabbableInstance instance) {
    if (list.size() >= capacity) return false;
    list.push_back(instance);
    return true;
}

NodeVariants node_instances(const NodeEditor& editor, bool& over_capacity) {
    NodeVariants nodes;
    for (auto* list : {&nodes.add, &nodes.mult, &nodes.step, &nodes.input, &nodes.output,
                       &nodes.default_nodes}) {
        list->reserve(k_node_capacity);
    }
    const graph::ShaderNodeGraph& graph = editor.graph();
    for (graph::NodeIndex index = 0; index < graph.node_count(); ++index) {
        const graph::Node* node = graph.node(index);
        if (node == nullptr) continue;
        const GrabbableInstance instance{node->position,
                                         flag(node_selected(editor, index))};
        if (!append_within(member_for(nodes, node->kind), k_node_capacity, instance)) {
            over_capacity = true;
        }
    }
    return nodes;
}

// The link being drawn out of a socket, if any.
std::optional<graph::Spline> dragged_link(const NodeEditor& editor, graph::Vec2f pointer) {
    const graph::ShaderNodeGraph& graph = editor.graph();
    if (const auto* from = std::get_if<LinkingFromOutput>(&editor.state())) {
        auto spline = graph.link_from(from->node, pointer.x, pointer.y);
        if (!spline) fatal("Drawing dummy link from nonexistent node!");
        return spline;
    }
    if (const auto* to = std::get_if<LinkingFromInput>(&editor.state())) {
        auto spline = graph.link_to(pointer.x, pointer.y, to->node, to->input);
        if (!spline) fatal("Drawing dummy link to nonexistent node!");
        return spline;
    }
    return std::nullopt;
}

// Calls `visit` with every drawn curve until it returns false: the dragged
// link first, then every link in slot order, the one being re-routed ending
// at the pointer.
template <typename Visit>
void visit_curves(const NodeEditor& editor, graph::Vec2f pointer, Visit&& visit) {
    if (auto dragged = dragged_link(editor, pointer)) {
        if (!visit(*dragged)) return;
    }
    const auto* moving = std::get_if<MovingLink>(&editor.state());
    editor.graph().visit_link_splines([&](const graph::LinkSpline& link) {
        if (moving != nullptr && moving->link == link.link) {
            return visit(link.spline.with_endpoint(pointer.x, pointer.y));
        }
        return visit(link.spline);
    });
}

// The segments of every drawn curve, in drawing order. Counted before any is
// made, and the count stops at the buffer's capacity: a graph of any size, or
// a link a million units long, costs no more than a full buffer.
std::vector<LinkInstance> link_instances(const NodeEditor& editor, graph::Vec2f pointer,
                                         bool& over_capacity) {
    std::uint64_t total = 0;
    visit_curves(editor, pointer, [&](const graph::Spline& spline) {
        total += spline.segment_count();
        return total <= k_link_capacity;
    });
    std::vector<LinkInstance> out;
    if (total > k_link_capacity) {
        over_capacity = true;
        return out;
    }
    out.reserve(total);
    visit_curves(editor, pointer, [&](const graph::Spline& spline) {
        const std::uint32_t count = spline.segment_count();
        for (std::uint32_t k = 0; k < count; ++k) out.push_back(link_instance(spline.segment(k)));
        return true;
    });
    return out;
}

// Handles of unlinked fields, then the sockets: every field's input socket,
// then the output sockets. Each list stops at its capacity.
void append_fields(const NodeEditor& editor, GraphSnapshot& out) {
    const graph::ShaderNodeGraph& graph = editor.graph();
    out.handles.reserve(k_handle_capacity);
    out.sockets.reserve(k_socket_capacity);
    const bool handles_fit = graph.visit_fields([&](const graph::FieldGeometry& field) {
        if (!field.handle) return true;
        const bool selected = hovered(editor.state(), field.node, graph::Handle{field.field});
        return append_within(out.handles, k_handle_capacity, {*field.handle, flag(selected)});
    });
    const bool sockets_fit =
        graph.visit_fields([&](const graph::FieldGeometry& field) {
            const bool selected =
                hovered(editor.state(), field.node, graph::InputSocket{field.field});
            return append_within(out.sockets, k_socket_capacity, {field.socket, flag(selected)});
        }) &&
        // Hovering an output socket highlights nothing.
        graph.visit_output_sockets([&](graph::Vec2f socket) {
            return append_within(out.sockets, k_socket_capacity, {socket, 0.0f});
        });
    if (!handles_fit || !sockets_fit) out.over_capacity = true;
}

}  // namespace

LinkInstance link_instance(const graph::Segment& segment) {
    return {segment.start_position, segment.end_position, segment.start_direction,
            segment.end_direction, segment.radius};
}

GraphSnapshot snapshot(const NodeEditor& editor, float height_over_width) {
    GraphSnapshot out;
    const graph::Vec2f pointer = editor.world_mouse_position(height_over_width);
    out.nodes = node_instances(editor, out.over_capacity);
    out.links = link_instances(editor, pointer, out.over_capacity);
    append_fields(editor, out);
    out.pan = editor.pan();
    out.zoom = editor.zoom();
    out.mouse_position = pointer;
    if (const auto* menu = std::get_if<RadialMenu>(&editor.state()))
        out.radial_menu = menu->position;
    return out;
}

}  // namespace glintvale::nodes::pipeline
