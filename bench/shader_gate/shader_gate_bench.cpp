// Cost of the shader gate's verdict on a welcome-size text it has not seen:
// the request to the running helper, the compile, and the first draw of the
// whole level with the driver's compile in it, which within the budget
// decides at once, end to end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "assets/welcome.hpp"
#include "shader_gate/gate.hpp"

namespace {

using namespace glintvale;

void BM_CheckUnseenWelcomeSizeText(benchmark::State& state) {
    shader_gate::Gate gate(GLINTVALE_SHADER_GATE_HELPER, {});
    // The helper's start is paid once per game, not per text.
    if (gate.check(assets::welcome_wgsl).kind != shader_gate::Verdict::Kind::Accepted) {
        state.SkipWithError("the welcome text was not accepted");
        return;
    }
    // Each text draws a different alpha, so that neither the gate's cache nor
    // the driver's shader cache has seen it.
    const std::string welcome(assets::welcome_wgsl);
    const auto alpha = welcome.rfind("1.0);");
    if (alpha == std::string::npos) {
        state.SkipWithError("the welcome text no longer ends with an alpha of 1.0");
        return;
    }
    std::uint64_t edit = 0;
    for (auto _ : state) {
        std::string body = welcome;
        body.replace(alpha, 3, "fract(" + std::to_string(++edit) + ".0 / 7919.0)");
        const auto verdict = gate.check(body);
        if (verdict.kind != shader_gate::Verdict::Kind::Accepted)
            state.SkipWithError(verdict.text.c_str());
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK(BM_CheckUnseenWelcomeSizeText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
