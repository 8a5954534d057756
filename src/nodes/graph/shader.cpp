// WGSL generation from the shader node graph.
//
// The text is defined by a path-by-path traversal: a queue that starts with the
// output node and, walked front to back, appends the sources of each entry's
// incoming links (most recent first), queuing a node once per path to the
// output; nodes are then emitted walking the queue back to front, each at its
// last entry. That queue grows exponentially with shared sub-expressions, so it
// is never built. Its entries come in rounds of equal depth (path length), and a
// node's last entry lies in the round of its longest path from the output. That
// entry comes from a consumer whose own longest path is one link shorter, from
// the consumer's last entry, and the order of such consumers in their round
// decides the order in the next one. So each node is placed once, in the round
// of its longest path, and the rounds are ordered from the output down by the
// consumers one round up: the cost is linear in nodes and links.
#include <algorithm>
#include <optional>
#include <string_view>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph {

namespace {

constexpr std::string_view k_header =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {";

// One text that stands for a link source's value, and the input it feeds.
struct ExpressionInput {
    std::string_view expression;
    FieldIndex input = 0;
};

using Dag = ShaderNodeGraph::Dag;

// The length of the longest path from the output to each node, for the nodes
// the output reaches: consumers are settled before their sources (a
// topological order from the output), each raising its sources' lengths.
std::vector<std::optional<std::uint32_t>> longest_paths(const Dag& dag, NodeIndex output) {
    std::vector<std::optional<std::uint32_t>> longest(dag.node_count());
    // Links from reached consumers into each node not yet settled.
    std::vector<std::uint32_t> waiting(dag.node_count(), 0);
    std::vector<bool> reached(dag.node_count(), false);
    std::vector<NodeIndex> pending{output};
    reached[output] = true;
    while (!pending.empty()) {
        const NodeIndex consumer = pending.back();
        pending.pop_back();
        for (const IncomingLink incoming : dag.incoming(consumer)) {
            ++waiting[incoming.source];
            if (!reached[incoming.source]) {
                reached[incoming.source] = true;
                pending.push_back(incoming.source);
            }
        }
    }
    longest[output] = 0;
    std::vector<NodeIndex> settled{output};
    while (!settled.empty()) {
        const NodeIndex consumer = settled.back();
        settled.pop_back();
        for (const IncomingLink incoming : dag.incoming(consumer)) {
            auto& length = longest[incoming.source];
            length = std::max(length.value_or(0), *longest[consumer] + 1);
            if (--waiting[incoming.source] == 0) settled.push_back(incoming.source);
        }
    }
    return longest;
}

// Every round from the output down, each as the nodes whose last entry lies
// in it, in the order of those entries.
std::vector<std::vector<NodeIndex>> rounds_from_output(const Dag& dag, NodeIndex output) {
    const auto longest = longest_paths(dag, output);
    std::vector<std::vector<NodeIndex>> rounds{{output}};
    std::vector<bool> placed(dag.node_count(), false);
    for (std::uint32_t round = 1;; ++round) {
        // Each source whose longest path ends here, at its latest entry.
        std::vector<NodeIndex> entries;
        for (const NodeIndex consumer : rounds.back()) {
            for (const IncomingLink incoming : dag.incoming(consumer)) {
                if (longest[incoming.source] == round) entries.push_back(incoming.source);
            }
        }
        if (entries.empty()) return rounds;
        std::vector<NodeIndex> distinct;
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (placed[*entry]) continue;
            placed[*entry] = true;
            distinct.push_back(*entry);
        }
        rounds.emplace_back(distinct.rbegin(), distinct.rend());
    }
}

// The argument text of each field: the first incoming link's source name for
// that input, else the formatted literal.
std::vector<std::string> arguments_of(const Node& node, std::span<const ExpressionInput> inputs) {
    std::vector<std::string> arguments;
    arguments.reserve(node.fields.size());
    for (std::size_t field = 0; field < node.fields.size(); ++field) {
        const auto fed = std::find_if(inputs.begin(), inputs.end(),
                                      [&](const ExpressionInput& in) { return in.input == field; });
        if (fed != inputs.end()) {
            arguments.emplace_back(fed->expression);
        } else {
            arguments.push_back(format_literal(node.fields[field].literal));
        }
    }
    return arguments;
}

class Emitter {
  public:
    explicit Emitter(const Dag& dag) : dag_(dag), names_(dag.node_count()) {}

    void emit(NodeIndex index, std::string& text) {
        if (!names_[index].empty()) return;
        names_[index] = "node_" + std::to_string(++counter_);
        const Node& node = *dag_.node(index);
        if (node.is_output()) {
            text += "\n    return ";
        } else {
            text += "\n    let ";
            text += names_[index];
            text += " = ";
        }
        std::vector<ExpressionInput> inputs;
        for (const IncomingLink incoming : dag_.incoming(index)) {
            inputs.push_back({names_[incoming.source], dag_.link(incoming.link)->weight.input});
        }
        node.extend_with_expression(arguments_of(node, inputs), text);
        text += ';';
    }

  private:
    const Dag& dag_;
    std::vector<std::string> names_;  // empty until the node is emitted
    std::uint32_t counter_ = 0;
};

}  // namespace

std::string ShaderNodeGraph::shader() const {
    std::string text{k_header};
    Emitter emitter{dag_};
    const auto rounds = rounds_from_output(dag_, output_);
    for (auto round = rounds.rbegin(); round != rounds.rend(); ++round) {
        for (auto node = round->rbegin(); node != round->rend(); ++node) emitter.emit(*node, text);
    }
    text += "\n}";
    return text;
}

}  // namespace glintvale::nodes::graph
