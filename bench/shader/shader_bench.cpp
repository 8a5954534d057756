// Cost of checking the player's shader: front-end validation alone, and the
// whole compile (validation plus the trial build of the level pipeline).
#include <benchmark/benchmark.h>

#include <string>

#include "assets/welcome.hpp"
#include "quadpipeline/level_check.hpp"
#include "shader/shader.hpp"

namespace {

using namespace glintvale;

void BM_ValidateShader(benchmark::State& state) {
    // The header is joined once, before the loop, so the timing covers validation and not the
    // string building.
    const std::string text = shader::join_with_header(assets::welcome_wgsl);
    for (auto _ : state) {
        auto result = shader::validate_shader(text);
        // SkipWithError doesn't leave the loop body: the rest of this pass still runs, and the
        // loop ends when it next asks for an iteration.
        if (!result) state.SkipWithError(result.error().text.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ValidateShader)->Unit(benchmark::kMicrosecond);

void BM_TrialLevelPipeline(benchmark::State& state) {
    // Validated once outside the timed loop, so each iteration pays for the pipeline check alone
    // on the same fragment.
    auto fragment = shader::validate_shader(shader::join_with_header(assets::welcome_wgsl));
    if (!fragment) {
        state.SkipWithError(fragment.error().text.c_str());
        // Returning here keeps the loop from calling value() on a failed result.
        return;
    }
    for (auto _ : state) {
        auto checked = quadpipeline::check_level_pipeline(fragment.value());
        if (!checked) state.SkipWithError(checked.error().c_str());
        benchmark::DoNotOptimize(checked);
    }
}
BENCHMARK(BM_TrialLevelPipeline)->Unit(benchmark::kMicrosecond);

void BM_CompileFragmentWithTrialPipeline(benchmark::State& state) {
    for (auto _ : state) {
        // Unlike the two benchmarks above, this passes the text without joining the header, so
        // whatever preparation compile_fragment does is timed too.
        auto result = quadpipeline::compile_fragment(assets::welcome_wgsl);
        if (!result) state.SkipWithError(result.error().text.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompileFragmentWithTrialPipeline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
