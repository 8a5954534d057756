// Copies of part of a graph: the chosen nodes with the links among them,
// taken out of one graph and put into another (or the same) at an offset.
// The output node and the input nodes are fixed parts of every graph: they
// are never copied. Depends only on the node graph library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes {

// Whether the node is one of the graph's fixed nodes, the output or an input:
// the editor neither deletes nor copies them.
bool is_fixed(const graph::Node& node);

// Nodes with the links among them; link ends index `nodes`.
struct Fragment {
    struct InnerLink {
        std::uint32_t source = 0;
        std::uint32_t target = 0;
        graph::FieldIndex input = 0;
        bool operator==(const InnerLink&) const = default;
    };
    std::vector<graph::Node> nodes;  // in the graph's slot order
    std::vector<InnerLink> links;    // in the graph's link slot order

    bool empty() const { return nodes.empty(); }
    // The centre of the box around the nodes' positions; (0, 0) when empty.
    graph::Vec2f centre() const;
    bool operator==(const Fragment&) const = default;
};

// The chosen nodes that are not fixed, and every link between two of them;
// links from or to nodes left out are dropped. Missing nodes are skipped.
Fragment copy_fragment(const graph::ShaderNodeGraph& graph,
                       std::span<const graph::NodeIndex> chosen);

// Adds the fragment's nodes, each moved by `offset`, and its links; the new
// nodes' indices, ascending. Precondition: the fragment came from
// copy_fragment, so its links hold no cycle and feed each input at most once.
std::vector<graph::NodeIndex> paste_fragment(graph::ShaderNodeGraph& graph,
                                             const Fragment& fragment, graph::Vec2f offset);

}  // namespace glintvale::nodes
