// Copying the chosen nodes with their inner links, and pasting them back.
#include "nodes/fragment.hpp"

#include <algorithm>
#include <optional>

#include "base/fatal.hpp"

namespace glintvale::nodes {

bool is_fixed(const graph::Node& node) {
    return node.is_output() || std::holds_alternative<graph::Input>(node.kind);
}

graph::Vec2f Fragment::centre() const {
    // front() below needs at least one node.
    if (nodes.empty()) return {};
    graph::Vec2f low = nodes.front().position;
    graph::Vec2f high = low;
    for (const graph::Node& node : nodes) {
        low = {std::min(low.x, node.position.x), std::min(low.y, node.position.y)};
        high = {std::max(high.x, node.position.x), std::max(high.y, node.position.y)};
    }
    // The middle of the bounding box, not the mean of the positions: nodes at (0, 0), (1, 0) and
    // (5, 2) give (2.5, 1).
    return 0.5f * (low + high);
}

Fragment copy_fragment(const graph::ShaderNodeGraph& graph,
                       std::span<const graph::NodeIndex> chosen) {
    // Where each node of the graph lands in the fragment, if it is copied.
    std::vector<std::optional<std::uint32_t>> place(graph.node_count());
    Fragment fragment;
    // Walking the graph rather than `chosen` keeps slot order, copies an index listed twice only
    // once, and passes over indices the graph does not have.
    for (graph::NodeIndex index = 0; index < graph.node_count(); ++index) {
        const graph::Node& node = *graph.node(index);
        if (is_fixed(node) || std::find(chosen.begin(), chosen.end(), index) == chosen.end()) {
            continue;
        }
        place[index] = static_cast<std::uint32_t>(fragment.nodes.size());
        fragment.nodes.push_back(node);
    }
    // This needs `place` complete, since a link's source may sit in a later slot than its target.
    // With nodes 4 and 6 copied, a link from 4 to 6 becomes one from 0 to 1.
    for (const graph::LinkIndex link : graph.dag().link_indices()) {
        const auto& slot = *graph.dag().link(link);
        if (place[slot.source] && place[slot.target]) {
            fragment.links.push_back({*place[slot.source], *place[slot.target], slot.weight.input});
        }
    }
    return fragment;
}

std::vector<graph::NodeIndex> paste_fragment(graph::ShaderNodeGraph& graph,
                                             const Fragment& fragment, graph::Vec2f offset) {
    std::vector<graph::NodeIndex> added;
    added.reserve(fragment.nodes.size());
    // Each node is taken by value, so the shift leaves the fragment as it was, ready for another
    // paste.
    for (graph::Node node : fragment.nodes) {
        node.position = node.position + offset;
        // added[i] is the new index of fragment node i, which is how the links below find their
        // ends.
        added.push_back(graph.insert_node(std::move(node)));
    }
    for (const Fragment::InnerLink& link : fragment.links) {
        if (!graph.add_link(added[link.source], added[link.target], link.input)) {
            fatal("A copied link no longer fits!");
        }
    }
    return added;
}

}  // namespace glintvale::nodes
