// Cost of reading the embedded node-editor models: one iteration reads all
// eleven, as the node pipeline does once when it is created.
#include <benchmark/benchmark.h>

#include <variant>

#include "model/embedded.hpp"
#include "model/model.hpp"

namespace {

using namespace glintvale;

void BM_ReadAllEmbeddedModels(benchmark::State& state) {
    for (auto _ : state) {
        for (const model::EmbeddedModel& embedded : model::embedded_models()) {
            model::LoadResult result = model::from_gltf(embedded.bytes);
            if (!result) {
                state.SkipWithError(result.error().message.c_str());
                return;
            }
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_ReadAllEmbeddedModels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
