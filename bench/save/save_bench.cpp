// What saving costs: one shader file written atomically (temporary file,
// fsync, rename, folder fsync) into a real folder, the start-up load of a
// folder holding every level's text and graph and the best times, and the
// node graph's text written and read for the 64-node graph the editor
// benchmarks use. The write decides whether it may run on the GUI thread;
// the load is what start-up pays. Large woven graphs show that reading and
// generating grow with the graph's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "nodes/editor.hpp"
#include "save/folder.hpp"
#include "save/graph_text.hpp"

namespace {

using namespace glintvale;
namespace fs = std::filesystem;

fs::path bench_folder(const char* name) {
    const fs::path folder = fs::temp_directory_path() /
                            ("glintvale-save-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A player's text of about 1.5 kB.
std::string shader_text() {
    std::string text = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";
    for (int i = 0; i < 30; ++i) {
        text += "    let v" + std::to_string(i) + " = step(0.5, in.xy.y * " + std::to_string(i) +
                ".0);\n";
    }
    return text + "    return vec4<f32>(0.0, 0.0, v0, 1.0);\n}\n";
}

// The starting graph with 60 more nodes chained in.
nodes::graph::ShaderNodeGraph big_graph() {
    nodes::graph::ShaderNodeGraph graph = nodes::NodeEditor().graph();
    nodes::graph::NodeIndex last = 2;
    for (int i = 0; i < 60; ++i) {
        const auto node = graph.add_node(static_cast<float>(i % 8), static_cast<float>(i / 8),
                                         nodes::graph::Add{});
        (void)graph.add_link(last, node, 0);
        last = node;
    }
    (void)graph.add_link(last, graph.output(), 0);
    return graph;
}

void BM_WriteShaderAtomically(benchmark::State& state) {
    const fs::path folder = bench_folder("write");
    const std::string bytes = save::wrap(save::FileKind::Shader, shader_text());
    for (auto _ : state) {
        auto written = save::write_atomically(folder / "ramp.shader", bytes);
        if (!written) state.SkipWithError(written.error().c_str());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteShaderAtomically)->Unit(benchmark::kMicrosecond);

void BM_LoadFullFolder(benchmark::State& state) {
    const fs::path folder = bench_folder("load");
    std::vector<save::FileWrite> files;
    save::BestTimes best;
    const std::string graph = save::graph_text(big_graph());
    for (const level::LevelName name : level::k_level_names) {
        files.push_back({save::shader_file(name), 1,
                         save::wrap(save::FileKind::Shader, shader_text()), "text"});
        files.push_back(
            {save::graph_file(name), 1, save::wrap(save::FileKind::Graph, graph), "graph"});
        best.of(name) = 1000;
    }
    files.push_back({save::best_times_file(), 1,
                     save::wrap(save::FileKind::BestTimes, save::best_times_text(best)), "best"});
    save::Writer(folder).write(std::move(files));
    for (auto _ : state) {
        save::Loaded loaded = save::load(folder);
        if (!loaded.notices.empty()) state.SkipWithError(loaded.notices.front().c_str());
        benchmark::DoNotOptimize(loaded);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadFullFolder)->Unit(benchmark::kMicrosecond);

void BM_GraphTextWrite(benchmark::State& state) {
    const auto graph = big_graph();
    for (auto _ : state) benchmark::DoNotOptimize(save::graph_text(graph));
}
BENCHMARK(BM_GraphTextWrite)->Unit(benchmark::kMicrosecond);

void BM_GraphTextRead(benchmark::State& state) {
    const std::string text = save::graph_text(big_graph());
    for (auto _ : state) benchmark::DoNotOptimize(save::parse_graph(text));
}
BENCHMARK(BM_GraphTextRead)->Unit(benchmark::kMicrosecond);

// The text of a graph of `count` nodes as wide as the editor allows: the
// output fed by the first Add node, each Add node fed by the three after it,
// the last node an input. Every node lies on paths to the output of many
// lengths, and each link read in file order would have the cycle check walk
// everything downstream of its target: the case that made reading and
// generating cost the square of the size.
std::string woven_text(std::int64_t count) {
    std::string text = "node output float 4 0\nfield 0 0\n";
    for (std::int64_t i = 1; i + 1 < count; ++i) {
        text += "node add float " + std::to_string(i % 100) + " " + std::to_string(i / 100) +
                "\nfield 0 0\nfield 1 0\nfield 2 0\n";
    }
    text += "node input float 0 0 \"in.xy.x\"\nlink 1 0 0\n";
    for (std::int64_t target = 1; target + 1 < count; ++target) {
        for (std::int64_t input = 0; input < 3 && target + 1 + input < count; ++input) {
            text += "link " + std::to_string(target + 1 + input) + " " + std::to_string(target) +
                    " " + std::to_string(input) + "\n";
        }
    }
    return text;
}

// Read and generation against the graph's size: a time that grows with the
// size, not its square.
void BM_GraphTextReadWoven(benchmark::State& state) {
    const std::string text = woven_text(state.range(0));
    for (auto _ : state) {
        auto read = save::parse_graph(text);
        if (!read) state.SkipWithError(read.error().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GraphTextReadWoven)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_GraphShaderWoven(benchmark::State& state) {
    auto woven = save::parse_graph(woven_text(state.range(0)));
    if (!woven) state.SkipWithError(woven.error().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(woven.value().shader());
}
BENCHMARK(BM_GraphShaderWoven)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
