// The editor's frame as instance lists for a 64-node graph, and one frame of
// the starting editor (prepare, render, submit, wait for the GPU) into an
// offscreen 800 x 400 target on the real Vulkan device. Medians of repeated
// runs.
#include <benchmark/benchmark.h>

#include <cstdio>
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

void BM_OffscreenFrameOfStartingEditor(benchmark::State& state) {
    const glintvale::Extent size{800, 400};
    auto offscreen = pipeline::testing::Offscreen::create(size);
    if (!offscreen) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    auto& target = offscreen.value();
    auto node_pipeline =
        pipeline::NodePipeline::create(target.device(), pipeline::testing::k_target_format, size);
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
