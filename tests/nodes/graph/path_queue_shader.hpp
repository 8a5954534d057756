// The direct form of WGSL generation, kept only to check the generator: a
// queue with one entry per path from a node to the output, walked front to
// back while it grows, then emitted back to front. Its size grows with the
// number of paths, so it is only used on small graphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph::testing {

// The generated text, or none if the queue would exceed max_entries.
inline std::optional<std::string> path_queue_shader(const ShaderNodeGraph& graph,
                                                    std::size_t max_entries = 1u << 20) {
    const auto& dag = graph.dag();
    std::vector<NodeIndex> queue{graph.output()};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (const IncomingLink incoming : dag.incoming(queue[i])) {
            queue.push_back(incoming.source);
            if (queue.size() > max_entries) return std::nullopt;
        }
    }
    std::string text = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {";
    std::vector<std::optional<std::string>> names(dag.node_count());
    std::uint32_t counter = 0;
    for (auto entry = queue.rbegin(); entry != queue.rend(); ++entry) {
        const NodeIndex index = *entry;
        if (names[index]) continue;
        names[index] = "node_" + std::to_string(++counter);
        const Node& node = *dag.node(index);
        text += node.is_output() ? "\n    return " : "\n    let " + *names[index] + " = ";
        std::vector<std::string> arguments;
        for (std::size_t field = 0; field < node.fields.size(); ++field) {
            std::optional<std::string> argument;
            for (const IncomingLink incoming : dag.incoming(index)) {
                if (dag.link(incoming.link)->weight.input == field) {
                    argument = *names[incoming.source];
                    break;
                }
            }
            arguments.push_back(argument ? *argument : format_literal(node.fields[field].literal));
        }
        node.extend_with_expression(arguments, text);
        text += ';';
    }
    return text + "\n}";
}

}  // namespace glintvale::nodes::graph::testing
