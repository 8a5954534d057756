// Geometry of the whole graph: hit testing in slot order, the sockets and
// handles to draw, and the curves of links.
#include "base/fatal.hpp"
#include "nodes/graph/elements/layout.hpp"
#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph {

std::optional<GraphHit> ShaderNodeGraph::hit(float px, float py) const {
    for (NodeIndex index = 0; index < dag_.node_count(); ++index) {
        // Indices stay contiguous because removing a node shifts the later ones down, so each
        // index below node_count holds a node.
        const Node& candidate = *dag_.node(index);
        if (auto target = candidate.hit(px, py)) {
            // The position is the node's own, not the point tested. If nodes 2 and 5 overlap under
            // the point, 2 is returned.
            return GraphHit{index, candidate.position, *target};
        }
    }
    return std::nullopt;
}

// The field index is not checked here; node_fields and visit_fields pass only indices below the
// owner's field count.
FieldGeometry ShaderNodeGraph::field_geometry(NodeIndex node, const Node& owner,
                                              FieldIndex field) const {
    // Tested before the link lookup, so a literal of another type stops the program even when a
    // link feeds the field and no handle would be made.
    if (owner.fields[field].literal.type != ValueType::Float) fatal("not yet implemented");
    std::optional<Vec2f> handle;
    if (!incoming_link(node, field)) handle = owner.handle_position(field);
    return FieldGeometry{node, field, owner.input_position(field), handle};
}

LinkSpline ShaderNodeGraph::link_spline(LinkIndex link) const {
    // The slot must hold a link, as the result is dereferenced unchecked; visit_link_splines
    // passes only indices taken from link_indices.
    const auto& slot = *dag_.link(link);
    const Node& source = *dag_.node(slot.source);
    // The same offsets as in link_from, so a finished link and a curve to a free point leave the
    // node at the same place.
    const Vec2f from{source.position.x + k_socket_dx, source.position.y + k_output_socket_dy};
    const Vec2f to = dag_.node(slot.target)->input_position(slot.weight.input);
    return LinkSpline{link, Spline::create(from.x, from.y, to.x, to.y, k_link_radius)};
}

std::vector<FieldGeometry> ShaderNodeGraph::node_fields(NodeIndex node) const {
    std::vector<FieldGeometry> out;
    const Node* owner = dag_.node(node);
    if (owner == nullptr) return out;
    for (std::size_t i = 0; i < owner->fields.size(); ++i) {
        out.push_back(field_geometry(node, *owner, static_cast<FieldIndex>(i)));
    }
    return out;
}

std::vector<FieldGeometry> ShaderNodeGraph::fields() const {
    std::vector<FieldGeometry> out;
    visit_fields([&](const FieldGeometry& field) {
        out.push_back(field);
        // Returning true keeps the visit going; false would cut the list short.
        return true;
    });
    return out;
}

std::vector<Vec2f> ShaderNodeGraph::output_sockets() const {
    std::vector<Vec2f> out;
    // Nodes without an output position are skipped, so a place in this list is not a node index:
    // with the output in slot 0, entry 0 belongs to node 1.
    visit_output_sockets([&](Vec2f socket) {
        out.push_back(socket);
        return true;
    });
    return out;
}

std::vector<LinkSpline> ShaderNodeGraph::link_splines() const {
    std::vector<LinkSpline> out;
    // Each entry carries its link index, so callers need not match list places to link slots.
    visit_link_splines([&](const LinkSpline& link) {
        out.push_back(link);
        return true;
    });
    return out;
}

std::optional<Spline> ShaderNodeGraph::link_from(NodeIndex node, float px, float py) const {
    const Node* source = dag_.node(node);
    if (source == nullptr) return std::nullopt;
    const Vec2f from{source->position.x + k_socket_dx, source->position.y + k_output_socket_dy};
    return Spline::create(from.x, from.y, px, py, k_link_radius);
}

std::optional<Spline> ShaderNodeGraph::link_to(float px, float py, NodeIndex node,
                                               FieldIndex input) const {
    const Node* target = dag_.node(node);
    if (target == nullptr) return std::nullopt;
    const Vec2f to = target->input_position(input);
    // The point comes first and the socket last, the reverse of link_from, so both curves run from
    // the output side to the input side.
    return Spline::create(px, py, to.x, to.y, k_link_radius);
}

}  // namespace glintvale::nodes::graph
