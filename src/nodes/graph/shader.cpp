// WGSL generation from the shader node graph.
//
// The text is defined by a path-by-path traversal: a queue that starts with the
// output node and, walked front to back, appends the sources of each entry's
// incoming links (most recent first), queuing a node once per path to the
// output; nodes are then emitted walking the queue back to front, each at its
// last entry. That queue grows exponentially with shared sub-expressions, so it
// is never built. Its entries come in rounds of equal depth, and the order of
// the last entries within one depth follows from the order of the last entries
// in the depth above alone: a node's last entry at depth d + 1 comes from its
// consumer whose last entry at depth d is latest, and within that consumer from
// its latest link from the node. So each depth is kept as its distinct nodes in
// the order of their last entries, and emission walks the depths deepest first.
// The cost is at most (longest path + 1) x (links + nodes).
#include <algorithm>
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

// The distinct sources feeding the given depth, each at its last entry.
std::vector<NodeIndex> next_depth(const Dag& dag, const std::vector<NodeIndex>& depth,
                                  std::vector<std::uint32_t>& stamps, std::uint32_t stamp) {
    std::vector<NodeIndex> entries;
    for (const NodeIndex consumer : depth) {
        for (const IncomingLink incoming : dag.incoming(consumer)) {
            entries.push_back(incoming.source);
        }
    }
    std::vector<NodeIndex> distinct;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (stamps[*entry] == stamp) continue;
        stamps[*entry] = stamp;
        distinct.push_back(*entry);
    }
    return {distinct.rbegin(), distinct.rend()};
}

// Every depth from the output down, each as its distinct nodes in the order of
// their last queue entries.
std::vector<std::vector<NodeIndex>> depths_from_output(const Dag& dag, NodeIndex output) {
    std::vector<std::vector<NodeIndex>> depths{{output}};
    std::vector<std::uint32_t> stamps(dag.node_count(), 0);
    for (std::uint32_t stamp = 1;; ++stamp) {
        std::vector<NodeIndex> next = next_depth(dag, depths.back(), stamps, stamp);
        if (next.empty()) return depths;
        depths.push_back(std::move(next));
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
    const auto depths = depths_from_output(dag_, output_);
    for (auto depth = depths.rbegin(); depth != depths.rend(); ++depth) {
        for (auto node = depth->rbegin(); node != depth->rend(); ++node) emitter.emit(*node, text);
    }
    text += "\n}";
    return text;
}

}  // namespace glintvale::nodes::graph
