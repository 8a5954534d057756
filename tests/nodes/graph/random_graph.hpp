// Random shader graphs for property tests: random nodes, links (some refused),
// removals and literals. Deterministic for a given generator state.
#pragma once

#include <array>
#include <random>
#include <string>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph::testing {

struct RandomGraphOptions {
    int max_nodes = 8;  // besides the output node
    int max_link_attempts = 8;
    bool float_only = false;  // Float nodes and output, f32 inputs only
    // Only what the editor makes: no Sub nodes, and the inputs of its
    // starting graph (in.xy.x, in.xy.y, uniforms.time).
    bool editor_only = false;
};

inline ShaderNodeGraph random_graph(std::mt19937& rng, const RandomGraphOptions& options = {}) {
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static constexpr std::array<float, 8> k_values{0.0f,   1.0f,   0.5f,  -0.25f,
                                                   0.125f, 0.375f, -1.0f, 0.005f};
    static constexpr std::array<const char*, 4> k_inputs{"in.xy.x", "in.xy.y", "uniforms.time",
                                                         "uniforms.character_size"};
    auto value_type = [&] {
        return options.float_only ? ValueType::Float : static_cast<ValueType>(below(4));
    };
    ShaderNodeGraph graph{value_type()};
    const int nodes = 3 + below(options.max_nodes - 2);
    for (int i = 0; i < nodes; ++i) {
        NodeKind kind;
        int choice = below(5);
        if (options.editor_only && choice == 2) choice = 4;
        switch (choice) {
            case 0:
                kind = Add{};
                break;
            case 1:
                kind = Mult{};
                break;
            case 2:
                kind = Sub{};
                break;
            case 3:
                kind = Step{};
                break;
            default:
                kind =
                    Input{k_inputs[static_cast<std::size_t>(below(options.editor_only ? 3 : 4))]};
                break;
        }
        graph.insert_node(Node::create(static_cast<float>(below(9) - 4),
                                       static_cast<float>(below(9) - 4), value_type(), kind));
    }
    const int count = static_cast<int>(graph.node_count());
    // The output and most other inputs fed from a later slot (the output is
    // slot 0): such links never close a cycle, so the graphs grow deep and
    // share nodes.
    for (int target = 0; target + 1 < count; ++target) {
        const auto fields = graph.node(static_cast<NodeIndex>(target))->fields.size();
        for (std::size_t input = 0; input < fields; ++input) {
            if (target != 0 && below(10) < 3) continue;
            const int source = target + 1 + below(count - target - 1);
            (void)graph.add_link(static_cast<NodeIndex>(source), static_cast<NodeIndex>(target),
                                 static_cast<FieldIndex>(input));
        }
    }
    // Then free attempts: often refused as cycles or bad inputs, or replacing
    // a link; now and then a removal.
    const int attempts = below(options.max_link_attempts + 1);
    for (int i = 0; i < attempts; ++i) {
        const auto source = static_cast<NodeIndex>(below(count));
        const auto target = static_cast<NodeIndex>(below(count));
        const auto added = graph.add_link(source, target, static_cast<FieldIndex>(below(4)));
        if (added && below(4) == 0) graph.remove_link(added.value());
    }
    for (int i = 0; i < count; ++i) {
        const auto node = static_cast<NodeIndex>(below(count));
        const auto field = static_cast<FieldIndex>(below(3));
        if (field < graph.node(node)->fields.size()) {
            const float v = k_values[static_cast<std::size_t>(below(8))];
            (void)graph.set_literal(node, field, Literal::scalar(v));
        }
    }
    return graph;
}

}  // namespace glintvale::nodes::graph::testing
