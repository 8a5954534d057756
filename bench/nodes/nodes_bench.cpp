// Shader generation and the hover hit test on 64-node graphs, generation of
// the 20-node triple-fed Add chain (3^20 paths to the output), and the undo
// history's costs there: a node deleted and brought back, a node dragged.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "nodes/editor.hpp"
#include "nodes/graph/graph.hpp"

namespace {

using namespace glintvale::nodes;
using graph::NodeIndex;

constexpr int k_grid = 8;
constexpr float k_spacing = 3.0f;

graph::Vec2f grid_position(int slot) {
    return {k_spacing * static_cast<float>(slot % k_grid),
            -k_spacing * static_cast<float>(slot / k_grid)};
}

// 64 nodes on an 8 x 8 grid: the output, three inputs, then 60 operators
// whose inputs 0, 1, 2 are fed by the first, second and third node before
// them. Every node feeds the output, most along a huge number of paths.
graph::ShaderNodeGraph dense_graph() {
    graph::ShaderNodeGraph g{graph::ValueType::Float};
    const char* inputs[] = {"in.xy.x", "in.xy.y", "uniforms.time"};
    std::vector<NodeIndex> nodes;
    for (int i = 0; i < 3; ++i) {
        const graph::Vec2f at = grid_position(i + 1);
        nodes.push_back(g.insert_node(
            graph::Node::create(at.x, at.y, graph::ValueType::Float, graph::Input{inputs[i]})));
    }
    const graph::NodeKind kinds[] = {graph::Add{}, graph::Mult{}, graph::Sub{}, graph::Step{}};
    for (int i = 0; i < 60; ++i) {
        const graph::Vec2f at = grid_position(i + 4);
        const NodeIndex node = g.add_node(at.x, at.y, kinds[i % 4]);
        const auto fields = g.node(node)->fields.size();
        for (std::size_t in = 0; in < fields; ++in) {
            (void)g.add_link(nodes[nodes.size() - 1 - in], node,
                             static_cast<graph::FieldIndex>(in));
        }
        nodes.push_back(node);
    }
    (void)g.add_link(nodes.back(), g.output(), 0);
    return g;
}

graph::ShaderNodeGraph triple_fed_add_chain(int length) {
    graph::ShaderNodeGraph g{graph::ValueType::Float};
    NodeIndex previous = g.insert_node(
        graph::Node::create(0, 0, graph::ValueType::Float, graph::Input{"uniforms.time"}));
    for (int i = 0; i < length; ++i) {
        const NodeIndex add = g.add_node(static_cast<float>(i), 0, graph::Add{});
        for (graph::FieldIndex in = 0; in < 3; ++in) (void)g.add_link(previous, add, in);
        previous = add;
    }
    (void)g.add_link(previous, g.output(), 0);
    return g;
}

void BM_Shader64Nodes(benchmark::State& state) {
    const graph::ShaderNodeGraph g = dense_graph();
    if (g.node_count() != 64 || g.shader().find("let node_63 =") == std::string::npos) {
        state.SkipWithError("every node should feed the output");
    }
    for (auto _ : state) benchmark::DoNotOptimize(g.shader());
}
BENCHMARK(BM_Shader64Nodes);

void BM_ShaderTripleFedAddChain20(benchmark::State& state) {
    const graph::ShaderNodeGraph g = triple_fed_add_chain(20);
    for (auto _ : state) benchmark::DoNotOptimize(g.shader());
}
BENCHMARK(BM_ShaderTripleFedAddChain20);

// One pointer move inside the widget over the last node in slot order, so
// every node is tested: update_mouse, then the hover hit test.
void BM_HoverHitTest64Nodes(benchmark::State& state) {
    NodeEditor editor{dense_graph()};
    constexpr float hw = 0.5f;
    const graph::Vec2f target = grid_position(63) + graph::Vec2f{-1.1f, -0.2f};
    const graph::Vec2f mouse{(target.x / editor.zoom() + 1.0f) / hw,
                             target.y / (editor.zoom() * hw) - 1.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.handle_action(MouseMoved{true, mouse.x, mouse.y, hw}));
    }
    if (!std::holds_alternative<Hovering>(editor.state())) state.SkipWithError("missed the node");
}
BENCHMARK(BM_HoverHitTest64Nodes);

// The graph's hit test alone, on a point that misses every node.
void BM_GraphHitMiss64Nodes(benchmark::State& state) {
    const graph::ShaderNodeGraph g = dense_graph();
    for (auto _ : state) benchmark::DoNotOptimize(g.hit(-50.0f, 50.0f));
}
BENCHMARK(BM_GraphHitMiss64Nodes);

// Presses and releases the left button over the world point.
void click(NodeEditor& editor, graph::Vec2f world, float hw) {
    const graph::Vec2f mouse{(world.x / editor.zoom() + 1.0f - editor.pan().x) / hw,
                             world.y / (editor.zoom() * hw) - 1.0f + editor.pan().y};
    (void)editor.handle_action(MouseMoved{true, mouse.x, mouse.y, hw});
    (void)editor.handle_action(LeftPressed{});
    (void)editor.handle_action(LeftReleased{hw});
}

// Delete of one node that feeds the output along many paths, then Ctrl+Z:
// two copies of the graph into the history and four shader texts (each
// action reports the text when it changed).
void BM_DeleteAndUndo64Nodes(benchmark::State& state) {
    NodeEditor editor{dense_graph()};
    constexpr float hw = 0.5f;
    click(editor, grid_position(40) + graph::Vec2f{0.0f, 0.8f}, hw);
    if (editor.selection() != std::vector<NodeIndex>{40}) state.SkipWithError("missed the node");
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.handle_action(DeleteSelection{}));
        benchmark::DoNotOptimize(editor.handle_action(Undo{}));
    }
    if (editor.graph() != dense_graph()) state.SkipWithError("undo lost the graph");
}
BENCHMARK(BM_DeleteAndUndo64Nodes);

// A node drag of one step: press, one move, release; the history keeps the
// graph from before the press. The node goes back and forth.
void BM_NodeDragStep64Nodes(benchmark::State& state) {
    NodeEditor editor{dense_graph()};
    constexpr float hw = 0.5f;
    const graph::Vec2f grab = grid_position(40) + graph::Vec2f{0.0f, 0.8f};
    const graph::Vec2f mouse{(grab.x / editor.zoom() + 1.0f) / hw,
                             grab.y / (editor.zoom() * hw) - 1.0f};
    float direction = 0.01f;
    for (auto _ : state) {
        (void)editor.handle_action(MouseMoved{true, mouse.x, mouse.y, hw});
        (void)editor.handle_action(LeftPressed{});
        (void)editor.handle_action(MouseMoved{true, mouse.x + direction, mouse.y, hw});
        benchmark::DoNotOptimize(editor.handle_action(LeftReleased{hw}));
        direction = -direction;
    }
    if (editor.undo_depth() == 0) state.SkipWithError("no drag was recorded");
}
BENCHMARK(BM_NodeDragStep64Nodes);

}  // namespace

BENCHMARK_MAIN();
