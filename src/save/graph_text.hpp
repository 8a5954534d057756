// The node graph as lines of text, the payload of a saved graph file:
//
//   node output float 4 0
//   field 0 0.5
//   node input float -2 0 "in.xy.y"
//   node step float 1 0
//   field 1 0.5
//   link 1 2 0
//
// Nodes in slot order (the first is the output), each followed by its
// fields' literals; then every link as "link <source> <target> <input>",
// each target's links in the order they were added, so the graph read back
// generates the same shader. Reading goes through the graph's own checks
// (missing nodes, input ranges, cycles) and refuses anything else that does
// not fit. Only what the node editor itself makes is read back: Float nodes
// of the kinds on its menu, and the input nodes of its starting graph; a
// file holding anything else was not written by this game. Depends on the
// node graph and the standard library. A graph holds at most
// nodes::graph::k_max_nodes nodes, as in the editor, and a link per input;
// reading costs what the graph's size does.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "nodes/graph/graph.hpp"

namespace glintvale::save {

// The expressions of the input nodes the editor makes.
inline constexpr std::array<std::string_view, 3> k_editor_inputs{"in.xy.x", "in.xy.y",
                                                                 "uniforms.time"};

std::string graph_text(const nodes::graph::ShaderNodeGraph& graph);
// The graph, or "line N: <what is wrong>".
Result<nodes::graph::ShaderNodeGraph> parse_graph(std::string_view text);

}  // namespace glintvale::save
