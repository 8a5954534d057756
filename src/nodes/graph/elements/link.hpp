// Indices of nodes, links and fields, and the link record of the node graph.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>

namespace glintvale::nodes::graph {

// Slot number of a node; valid until a node before it or the node itself is
// removed.
using NodeIndex = std::uint32_t;
// Slot number of a link; a removed link's slot may be reused by a later link.
using LinkIndex = std::uint32_t;
// Index into a node's fields, which is also the index of its input.
using FieldIndex = std::uint8_t;

// An edge from a source node into one input of a target node: the source's
// whole value feeds that input.
struct Link {
    FieldIndex input = 0;

    bool operator==(const Link&) const = default;
};

// One incoming link of a node, with the node that feeds it.
struct IncomingLink {
    LinkIndex link = 0;
    NodeIndex source = 0;

    bool operator==(const IncomingLink&) const = default;
};

}  // namespace glintvale::nodes::graph
