// The editor's frame as instance lists (a 64-node graph, and a graph that
// fills the buffers), the prepare step with every buffer full, and frames of
// the node pass on the real Vulkan device: the starting editor into an
// offscreen 800 x 400 target, and at the game's panel size, 1920 x 800, the
// starting editor and full buffers against a pass that only clears a target
// of that size. Medians of repeated runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "nodes/editor.hpp"
#include "nodes/graph/graph.hpp"
#include "nodes/pipeline/node_pipeline.hpp"
#include "nodes/pipeline/snapshot.hpp"
#include "offscreen.hpp"

namespace {

using namespace glintvale::nodes;
using graph::NodeIndex;

constexpr int k_repetitions = 9;

// 64 nodes on an 8 x 8 grid: the output, three inputs, then 60 operators of
// every kind, each fed by the nodes just before it; the last feeds the output.
NodeEditor editor_of_64_nodes() {
    graph::ShaderNodeGraph g{graph::ValueType::Float};
    std::vector<NodeIndex> nodes;
    const char* inputs[] = {"in.xy.x", "in.xy.y", "uniforms.time"};
    const graph::NodeKind kinds[] = {graph::Add{}, graph::Mult{}, graph::Sub{}, graph::Step{}};
    for (int slot = 1; slot < 64; ++slot) {
        const float x = 3.0f * static_cast<float>(slot % 8);
        const float y = -3.0f * static_cast<float>(slot / 8);
        if (slot <= 3) {
            nodes.push_back(g.insert_node(graph::Node::create(x, y, graph::ValueType::Float,
                                                              graph::Input{inputs[slot - 1]})));
            continue;
        }
        const NodeIndex node = g.add_node(x, y, kinds[slot % 4]);
        // Feed all but the last field, so that every node keeps a handle.
        const auto fields = g.node(node)->fields.size();
        for (std::size_t in = 0; in + 1 < fields; ++in) {
            (void)g.add_link(nodes[nodes.size() - 1 - in], node,
                             static_cast<graph::FieldIndex>(in));
        }
        nodes.push_back(node);
    }
    (void)g.add_link(nodes.back(), g.output(), 0);
    return NodeEditor(std::move(g));
}

void BM_SnapshotOf64Nodes(benchmark::State& state) {
    const NodeEditor editor = editor_of_64_nodes();
    for (auto _ : state) {
        auto frame = pipeline::snapshot(editor, 0.5f);
        benchmark::DoNotOptimize(frame);
    }
    const auto frame = pipeline::snapshot(editor, 0.5f);
    state.counters["link_segments"] = static_cast<double>(frame.links.size());
    state.counters["handles"] = static_cast<double>(frame.handles.size());
}
BENCHMARK(BM_SnapshotOf64Nodes)->Repetitions(k_repetitions)->ReportAggregatesOnly(true);

// A graph at the buffers' edges: 64 input nodes on the left, 61 Step and 2
// Add nodes `distance` units to the right, fed by 65 links. Sockets: 64
// outputs of the inputs, the output's field, 3 per Step and 4 per Add: 256.
// Handles, one per unfed field: 64. Each link is about `distance` / 0.2
// segments long.
NodeEditor editor_at_capacity(float distance) {
    graph::ShaderNodeGraph g{graph::ValueType::Float};
    std::vector<NodeIndex> inputs;
    for (int i = 0; i < 64; ++i) {
        inputs.push_back(g.add_node(0.0f, -2.0f * static_cast<float>(i), graph::Input{"in.xy.x"}));
    }
    for (int j = 0; j < 63; ++j) {
        const float y = -2.0f * static_cast<float>(j);
        if (j < 61) {
            const NodeIndex step = g.add_node(distance, y, graph::Step{});
            (void)g.add_link(inputs[static_cast<std::size_t>(j)], step, 0);
        } else {
            const NodeIndex add = g.add_node(distance, y, graph::Add{});
            (void)g.add_link(inputs[static_cast<std::size_t>(j)], add, 0);
            (void)g.add_link(inputs[static_cast<std::size_t>(j) + 1], add, 1);
        }
    }
    return NodeEditor(std::move(g));
}

// The longest links whose segments still fit the link buffer.
NodeEditor editor_filling_the_link_buffer() {
    float fits = 1.0f;
    float too_far = 400.0f;
    for (int i = 0; i < 40; ++i) {
        const float middle = 0.5f * (fits + too_far);
        const auto frame = pipeline::snapshot(editor_at_capacity(middle), 0.5f);
        (frame.over_capacity ? too_far : fits) = middle;
    }
    return editor_at_capacity(fits);
}

void count_lists(benchmark::State& state, const pipeline::GraphSnapshot& frame) {
    state.counters["input_nodes"] = static_cast<double>(frame.nodes.input.size());
    state.counters["link_segments"] = static_cast<double>(frame.links.size());
    state.counters["handles"] = static_cast<double>(frame.handles.size());
    state.counters["sockets"] = static_cast<double>(frame.sockets.size());
}

void BM_SnapshotAtCapacity(benchmark::State& state) {
    const NodeEditor editor = editor_filling_the_link_buffer();
    for (auto _ : state) {
        auto frame = pipeline::snapshot(editor, 0.5f);
        benchmark::DoNotOptimize(frame);
    }
    const auto frame = pipeline::snapshot(editor, 0.5f);
    if (frame.over_capacity) state.SkipWithError("the graph does not fit the buffers");
    count_lists(state, frame);
}
BENCHMARK(BM_SnapshotAtCapacity)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(k_repetitions)
    ->ReportAggregatesOnly(true);

// Every list exactly at its buffer's capacity.
pipeline::GraphSnapshot full_lists() {
    pipeline::GraphSnapshot frame;
    const pipeline::GrabbableInstance node{{1.0f, 2.0f}, 0.0f};
    for (auto* list : {&frame.nodes.add, &frame.nodes.mult, &frame.nodes.step, &frame.nodes.input,
                       &frame.nodes.output, &frame.nodes.default_nodes}) {
        list->assign(pipeline::k_node_capacity, node);
    }
    frame.links.assign(pipeline::k_link_capacity,
                       pipeline::LinkInstance{{0, 0}, {0.2f, 0}, {1, 0}, {1, 0}, 0.05f});
    frame.handles.assign(pipeline::k_handle_capacity, node);
    frame.sockets.assign(pipeline::k_socket_capacity, node);
    return frame;
}

// The game's node panel at full width.
constexpr glintvale::Extent k_panel{1920, 800};

std::optional<pipeline::testing::Offscreen> offscreen_or_skip(benchmark::State& state,
                                                             glintvale::Extent size) {
    auto offscreen = pipeline::testing::Offscreen::create(size);
    if (!offscreen) {
        state.SkipWithError(offscreen.error().c_str());
        return std::nullopt;
    }
    return std::move(offscreen).value();
}

pipeline::NodePipeline pipeline_for(const pipeline::testing::Offscreen& target) {
    return pipeline::NodePipeline::create(target.device(), pipeline::testing::k_target_format,
                                          target.size());
}

// Writing every instance buffer full, with the uniforms and the depth
// texture's check, then waiting for the queue.
void BM_PrepareAtCapacity(benchmark::State& state) {
    auto target = offscreen_or_skip(state, k_panel);
    if (!target) return;
    auto node_pipeline = pipeline_for(*target);
    const auto frame = full_lists();
    for (auto _ : state) {
        if (!target->prepare(node_pipeline, frame)) state.SkipWithError("refused a full frame");
        target->wait_idle();
    }
}
BENCHMARK(BM_PrepareAtCapacity)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(k_repetitions)
    ->ReportAggregatesOnly(true);

// The node pass over the game's 1920 x 800 panel: the starting editor (0) or
// the graph that fills every buffer (1), drawn and waited for.
void BM_NodePass1920x800(benchmark::State& state) {
    auto target = offscreen_or_skip(state, k_panel);
    if (!target) return;
    auto node_pipeline = pipeline_for(*target);
    const float hw = static_cast<float>(k_panel.height) / static_cast<float>(k_panel.width);
    const auto frame = state.range(0) == 0 ? pipeline::snapshot(NodeEditor{}, hw)
                                           : pipeline::snapshot(editor_filling_the_link_buffer(), hw);
    if (!target->prepare(node_pipeline, frame)) state.SkipWithError("refused the frame");
    // The first draw compiles the pipelines in the driver.
    target->render(node_pipeline);
    target->wait_idle();
    for (auto _ : state) {
        target->render(node_pipeline);
        target->wait_idle();
    }
    count_lists(state, frame);
}
BENCHMARK(BM_NodePass1920x800)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(k_repetitions)
    ->ReportAggregatesOnly(true);

// The floor under the node pass: a pass that only clears the same target.
void BM_ClearOnlyPass1920x800(benchmark::State& state) {
    auto target = offscreen_or_skip(state, k_panel);
    if (!target) return;
    target->clear({0.1, 0.1, 0.1, 1.0});
    target->wait_idle();
    for (auto _ : state) {
        target->clear({0.1, 0.1, 0.1, 1.0});
        target->wait_idle();
    }
}
BENCHMARK(BM_ClearOnlyPass1920x800)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(k_repetitions)
    ->ReportAggregatesOnly(true);

void BM_OffscreenFrameOfStartingEditor(benchmark::State& state) {
    auto offscreen = offscreen_or_skip(state, {800, 400});
    if (!offscreen) return;
    auto& target = *offscreen;
    auto node_pipeline = pipeline_for(target);
    const auto frame = pipeline::snapshot(NodeEditor{}, 0.5f);
    // The first draw compiles the pipelines in the driver.
    (void)target.prepare(node_pipeline, frame);
    target.render(node_pipeline);
    target.wait_idle();
    for (auto _ : state) {
        (void)target.prepare(node_pipeline, frame);
        target.render(node_pipeline);
        target.wait_idle();
    }
}
BENCHMARK(BM_OffscreenFrameOfStartingEditor)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(k_repetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
