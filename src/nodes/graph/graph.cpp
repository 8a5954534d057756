// Building and changing the shader node graph while keeping it acyclic with at
// most one link per input.
#include "nodes/graph/graph.hpp"

#include <unordered_set>

#include "base/fatal.hpp"

namespace glintvale::nodes::graph {

namespace {
constexpr Vec2f k_output_position{4.0f, 0.0f};
}

// dag_ is declared before output_ in the class, so it is already built when this initializer adds
// the output node and keeps its index.
ShaderNodeGraph::ShaderNodeGraph(ValueType output_type)
    : output_(dag_.add_node(
          Node::create(k_output_position.x, k_output_position.y, output_type, Output{}))) {}

NodeIndex ShaderNodeGraph::add_node(float x, float y, NodeKind kind) {
    return dag_.add_node(Node::create(x, y, ValueType::Float, std::move(kind)));
}

NodeIndex ShaderNodeGraph::insert_node(Node node) {
    return dag_.add_node(std::move(node));
}

Result<LinkIndex, AddLinkError> ShaderNodeGraph::add_link(NodeIndex source, NodeIndex target,
                                                          FieldIndex input) {
    const Node* target_node = dag_.node(target);
    // The null test comes before the field count is read through the pointer.
    if (!dag_.contains_node(source) || target_node == nullptr ||
        input >= target_node->fields.size()) {
        return AddLinkError{InvalidLinkEnd{}};
    }
    // Looked up before the new link goes in, because afterwards the input would briefly hold two
    // links and the search could return the new one.
    const std::optional<IncomingLink> old = incoming_link(target, input);
    const std::optional<LinkIndex> added = dag_.add_link(source, target, Link{input});
    // Both ends were checked above, so an empty result is reported as a cycle.
    if (!added) return AddLinkError{LinkWouldCycle{Link{input}}};
    // Only now, with the new link in place, does the old one go; the new link
    // therefore never takes the old link's slot.
    if (old) dag_.remove_link(old->link);
    return *added;
}

// The loop only checks the links and collects slots; dag_ is first changed by the single call
// after it, so an early return leaves the graph untouched.
Status<RefusedLink> ShaderNodeGraph::add_links(std::span<const NewLink> links) {
    std::vector<Dag::LinkSlot> slots;
    slots.reserve(links.size());
    // Each input fed so far, as target * 256 + input.
    std::unordered_set<std::uint64_t> fed;
    for (std::size_t position = 0; position < links.size(); ++position) {
        const NewLink& link = links[position];
        const Node* target = dag_.node(link.target);
        // The insert runs last, so only a link that passed the other tests claims its input.
        // Target 3, input 2 gives 3 * 256 + 2 = 770; a later link with that key is refused.
        if (!dag_.contains_node(link.source) || target == nullptr ||
            link.input >= target->fields.size() || incoming_link(link.target, link.input) ||
            !fed.insert(std::uint64_t{link.target} * 256 + link.input).second) {
            return RefusedLink{position, InvalidLinkEnd{}};
        }
        slots.push_back({link.source, link.target, Link{link.input}});
    }
    // slots has one entry per link in the same order, so the position returned here also indexes
    // links.
    if (const auto cycle = dag_.add_links(slots)) {
        return RefusedLink{*cycle, LinkWouldCycle{Link{links[*cycle].input}}};
    }
    return Ok{};
}

void ShaderNodeGraph::remove_link(LinkIndex link) {
    dag_.remove_link(link);
}

bool ShaderNodeGraph::remove_node(NodeIndex node) {
    if (node == output_ || !dag_.remove_node(node)) return false;
    // Keeps output_ on the same node after later indices shift down: with the output at 5,
    // removing node 2 makes it 4, while removing node 7 leaves it at 5.
    if (output_ > node) --output_;
    return true;
}

Status<SetLiteralError> ShaderNodeGraph::move_node(NodeIndex node, float x, float y) {
    Node* moved = dag_.node(node);
    if (moved == nullptr) return SetLiteralError::NodeDoesNotExistError;
    // link_spline and link_from read the position on each call, so no stored curve needs updating.
    moved->position = Vec2f{x, y};
    return Ok{};
}

Status<SetLiteralError> ShaderNodeGraph::set_literal(NodeIndex node, FieldIndex field,
                                                     const Literal& literal) {
    Node* changed = dag_.node(node);
    if (changed == nullptr) return SetLiteralError::NodeDoesNotExistError;
    return changed->set_field(field, literal);
}

// The reference points into the node's own field, so do not hold it across a change that may move
// or remove nodes.
const Literal& ShaderNodeGraph::field_literal(NodeIndex node, FieldIndex field) const {
    const Node* read = dag_.node(node);
    if (read == nullptr || field >= read->fields.size()) fatal("field_literal: no such field");
    return read->fields[field].literal;
}

std::optional<IncomingLink> ShaderNodeGraph::incoming_link(NodeIndex node, FieldIndex input) const {
    if (!dag_.contains_node(node)) return std::nullopt;
    for (const IncomingLink incoming : dag_.incoming(node)) {
        // The first match is the only one, except inside add_link between adding the new link and
        // removing the old.
        if (dag_.link(incoming.link)->weight.input == input) return incoming;
    }
    return std::nullopt;
}

}  // namespace glintvale::nodes::graph
