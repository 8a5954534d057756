// The player's shader graph: nodes and links kept acyclic with at most one
// link per input, the WGSL fragment body generated from it, and the geometry
// of the whole graph (hit test, sockets, handles, link curves).
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "nodes/graph/dag.hpp"
#include "nodes/graph/elements/link.hpp"
#include "nodes/graph/elements/literal.hpp"
#include "nodes/graph/elements/node.hpp"
#include "nodes/graph/elements/spline.hpp"
#include "nodes/graph/elements/vec2.hpp"

namespace glintvale::nodes::graph {

// add_link's first error: no node at the source or target, or an input index
// not below the target's field count.
struct InvalidLinkEnd {
    bool operator==(const InvalidLinkEnd&) const = default;
};
// add_link's second error: the link would close a cycle.
struct LinkWouldCycle {
    Link link;  // the refused link
    bool operator==(const LinkWouldCycle&) const = default;
};
using AddLinkError = std::variant<InvalidLinkEnd, LinkWouldCycle>;

// One link for add_links: source into the target's input.
struct NewLink {
    NodeIndex source = 0;
    NodeIndex target = 0;
    FieldIndex input = 0;
};
// Why add_links added nothing: the position of the link refused, and why.
struct RefusedLink {
    std::size_t position = 0;
    AddLinkError error;
};

// The most nodes a graph holds: the editor adds none past it, and a saved
// graph of that size reads back.
inline constexpr std::uint32_t k_max_nodes = 10'000;

// A node hit by a point: which node, where it was, and which part.
struct GraphHit {
    NodeIndex node = 0;
    Vec2f position;
    HitTarget target;
    bool operator==(const GraphHit&) const = default;
};

// One field's drawn geometry: its input socket, and its handle when no link
// feeds the input.
struct FieldGeometry {
    NodeIndex node = 0;
    FieldIndex field = 0;
    Vec2f socket;
    std::optional<Vec2f> handle;
    bool operator==(const FieldGeometry&) const = default;
};

struct LinkSpline {
    LinkIndex link = 0;
    Spline spline;
    bool operator==(const LinkSpline&) const = default;
};

class ShaderNodeGraph {
  public:
    using Dag = StableDag<Node, Link>;

    // A graph holding only an Output node of the given value type at (4, 0).
    explicit ShaderNodeGraph(ValueType output_type);

    // --- Building and changing -------------------------------------------

    // Adds a node of value type Float with the kind's fields.
    NodeIndex add_node(float x, float y, NodeKind kind);
    // Adds a node made by Node::create.
    NodeIndex insert_node(Node node);
    // Links source into the target's input. A link already on that input is
    // removed only once the new one is in place, so a refused link leaves the
    // graph exactly as it was.
    Result<LinkIndex, AddLinkError> add_link(NodeIndex source, NodeIndex target, FieldIndex input);
    // Adds the links in order, each into an input no other link feeds, with
    // one cycle check for them all: all are added, or none and the first
    // refused. A link into an input fed already (or earlier in the list) is
    // refused as InvalidLinkEnd, like a missing node or input.
    Status<RefusedLink> add_links(std::span<const NewLink> links);
    // Removes the link if that slot holds one.
    void remove_link(LinkIndex link);
    // Removes a node other than the output, with every link into or out of
    // it; every later node moves down one index. False (and nothing changes)
    // for the output or a missing node.
    bool remove_node(NodeIndex node);
    Status<SetLiteralError> move_node(NodeIndex node, float x, float y);
    Status<SetLiteralError> set_literal(NodeIndex node, FieldIndex field, const Literal& literal);

    // --- Reading ---------------------------------------------------------

    NodeIndex output() const { return output_; }
    const Dag& dag() const { return dag_; }
    std::uint32_t node_count() const { return dag_.node_count(); }
    // The node in that slot, or null.
    const Node* node(NodeIndex node) const { return dag_.node(node); }
    // Precondition: the node exists and field < its field count.
    const Literal& field_literal(NodeIndex node, FieldIndex field) const;
    // The link feeding that input and its source; none if unfed or no such node.
    std::optional<IncomingLink> incoming_link(NodeIndex node, FieldIndex input) const;

    // The WGSL fragment body: one `let` per node that feeds the output, in the
    // order of the path-by-path traversal, then the `return` of the output's
    // colour. Lines are joined by LF, with no final LF.
    std::string shader() const;

    // The same nodes and links in the same slots and orders.
    bool operator==(const ShaderNodeGraph&) const = default;

    // --- Geometry --------------------------------------------------------

    // The first node in slot order that the point hits.
    std::optional<GraphHit> hit(float px, float py) const;
    // Each field of that node in field order; empty for a missing node.
    // Stops the program on a literal other than Float.
    std::vector<FieldGeometry> node_fields(NodeIndex node) const;
    // node_fields of every node, in slot order.
    std::vector<FieldGeometry> fields() const;
    // Output socket centres of every non-Output node, in slot order.
    std::vector<Vec2f> output_sockets() const;
    // Every link's curve from its source's output socket to its target's input
    // socket, in link slot order.
    std::vector<LinkSpline> link_splines() const;

    // The same three in the same order, one at a time and without a list:
    // each calls `visit` until it returns false, and says whether it got
    // through them all. A frame's drawing reads a graph of any size this way
    // and stops where its buffers end.
    template <typename Visit>
    bool visit_fields(Visit&& visit) const;
    template <typename Visit>
    bool visit_output_sockets(Visit&& visit) const;
    template <typename Visit>
    bool visit_link_splines(Visit&& visit) const;
    // A curve from the node's output socket to the point; none for a missing node.
    std::optional<Spline> link_from(NodeIndex node, float px, float py) const;
    // A curve from the point to the node's input socket; none for a missing node.
    std::optional<Spline> link_to(float px, float py, NodeIndex node, FieldIndex input) const;

  private:
    // The geometry of one field; stops the program on a literal other than
    // Float (handles exist for Float literals only, and the editor makes no
    // others).
    FieldGeometry field_geometry(NodeIndex node, const Node& owner, FieldIndex field) const;
    LinkSpline link_spline(LinkIndex link) const;

    Dag dag_;
    NodeIndex output_ = 0;
};

template <typename Visit>
bool ShaderNodeGraph::visit_fields(Visit&& visit) const {
    for (NodeIndex node = 0; node < dag_.node_count(); ++node) {
        const Node& owner = *dag_.node(node);
        for (std::size_t i = 0; i < owner.fields.size(); ++i) {
            if (!visit(field_geometry(node, owner, static_cast<FieldIndex>(i)))) return false;
        }
    }
    return true;
}

template <typename Visit>
bool ShaderNodeGraph::visit_output_sockets(Visit&& visit) const {
    for (NodeIndex node = 0; node < dag_.node_count(); ++node) {
        if (auto socket = dag_.node(node)->output_position()) {
            if (!visit(*socket)) return false;
        }
    }
    return true;
}

template <typename Visit>
bool ShaderNodeGraph::visit_link_splines(Visit&& visit) const {
    for (const LinkIndex link : dag_.link_indices()) {
        if (!visit(link_spline(link))) return false;
    }
    return true;
}

}  // namespace glintvale::nodes::graph
