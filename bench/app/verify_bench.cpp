// `glintvale verify` on the Ramp solution, walked as verify.cpp walks it:
// new_game, the runtime, LevelSelected, LoadSolution, settle, Run, then one
// Tick per step with instants exactly one step interval apart. The shader
// gate's helper is this program under the game's hidden argument.
//
//   BM_VerifySteps     one step (Tick dispatched and handled) against a bare
//                      sampler round trip (Sampler::sample on a sampler like
//                      the game's, with its shader and the uniforms the last
//                      step left, nothing else) timed right before it:
//                      medians, 95th percentiles, steps per second and the
//                      ratio.
//   BM_VerifyStaticSteps  the same steps with the Ramp level read back whole
//                      once (Ramp's solution is static): the time of that
//                      read-back, taken when the first run starts, then steps
//                      per second over repeated runs from the image.
//   BM_VerifyMovingSteps  levels that move with the time (Tower's and
//                      Circle's solutions, and a floor that breathes under a
//                      character that never reaches a goal, 1,000,000 steps):
//                      steps per second with the steps computed ahead on the
//                      GPU in batches, against the same level sampled one
//                      step at a time in the same run, and the ratio.
//   BM_VerifyStartUp   a process of its own (`--verify-session`): process
//                      start to the first step done, its phases, the whole
//                      run and the peak memory.
//   BM_VerifyProgram   the real program, `glintvale verify --level Ramp
//                      --solution`, end to end: wall time and peak memory
//                      (VmHWM read every 2 ms until it leaves).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "app/verify.hpp"
#include "gpu/logging.hpp"
#include "measure.hpp"
#include "shader_gate/gate.hpp"
#include "shader_gate/helper/serve.hpp"
#include "sampler/automaton_link.hpp"
#include "ui/application.hpp"

namespace {

using namespace glintvale;
using bench::Clock;
using bench::milliseconds;
using bench::own_executable;
using Runtime = ui::Runtime<app::Glintvale, app::Message>;

constexpr std::string_view k_session_argument = "--verify-session";

// The game's set-up for verify, as main.cpp and verify() make it.
app::GameSetup verify_setup(const std::shared_ptr<shader_gate::Gate>& gate,
                            bool read_static_levels_once = false) {
    app::GameSetup setup;
    setup.judge = [gate](std::string_view body) { return gate->check(body); };
    setup.step_budget = std::chrono::nanoseconds{0};
    setup.read_static_levels_once = read_static_levels_once;
    return setup;
}

std::shared_ptr<shader_gate::Gate> make_gate() {
    return std::make_shared<shader_gate::Gate>(bench::gate_launcher());
}

// verify.cpp's settle: messages until the sampler is in and no task runs.
void settle(Runtime& runtime) {
    while (!runtime.state().sampler || runtime.running() > 0) {
        if (!runtime.wait_and_process()) break;
    }
    runtime.process_pending();
}

// A sampler like the game's, drawing the level's shader now; none when it
// cannot be made.
std::optional<sampler::Sampler> sampler_like(const app::Glintvale& game) {
    auto created = sampler::Sampler::create(game.sampler->side(), level::k_side);
    if (!created) return std::nullopt;
    if (!created.value().update_shader(game.scene.frag_shader())) return std::nullopt;
    return std::move(created).value();
}

// The runtime with the Ramp solution compiled and the sampler in; none when
// the solution did not compile.
std::unique_ptr<Runtime> ramp_ready(const std::shared_ptr<shader_gate::Gate>& gate,
                                    bool read_static_levels_once = false) {
    auto [state, startup] = app::new_game(verify_setup(gate, read_static_levels_once));
    auto runtime = std::make_unique<Runtime>(std::move(state), std::move(startup), app::update,
                                            ui::Host::Headless);
    runtime->dispatch(app::message::LevelSelected{level::LevelName::Ramp});
    runtime->dispatch(app::message::LoadSolution{});
    settle(*runtime);
    if (!std::holds_alternative<automaton::Stopped>(runtime->state().run_state)) {
        return nullptr;
    }
    return runtime;
}

// One run from Run: steps until the level is cleared or `max_steps`; the
// number of steps. `each_step` is called before every step.
template <typename EachStep>
std::uint32_t run_steps(Runtime& runtime, std::uint32_t max_steps, EachStep&& each_step) {
    const app::Glintvale& game = runtime.state();
    runtime.dispatch(app::message::Run{});
    const auto started = std::get<automaton::Running>(game.run_state).started;
    std::uint32_t step = 1;
    for (; step <= max_steps; ++step) {
        each_step(step);
        runtime.dispatch(app::message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        runtime.process_pending();
        if (!std::holds_alternative<automaton::Running>(game.run_state)) break;
    }
    return std::min(step, max_steps);
}

constexpr std::uint32_t k_steps = 4000;

void BM_VerifySteps(benchmark::State& state) {
    for (auto _ : state) {
        auto gate = make_gate();
        auto runtime = ramp_ready(gate);
        if (!runtime) {
            state.SkipWithError("the Ramp solution did not compile, or no sampler");
            return;
        }
        const app::Glintvale& game = runtime->state();
        auto floor_sampler = sampler_like(game);
        if (!floor_sampler) {
            state.SkipWithError("no sampler for the floor");
            return;
        }
        sampler::Sampler& sampler = *floor_sampler;
        std::vector<double> step_us;
        std::vector<double> floor_us;
        double total_us = 0.0;
        std::uint32_t runs = 0;
        while (step_us.size() < k_steps) {
            ++runs;
            Clock::time_point step_start;
            run_steps(*runtime, k_steps, [&](std::uint32_t step) {
                if (step > 1) {
                    const double took = milliseconds(Clock::now() - step_start) * 1000.0;
                    step_us.push_back(took);
                    total_us += took;
                }
                // The floor: a bare round trip with the level's shader and
                // the uniforms the last step left.
                sampler.update_uniforms(sampler::uniforms_for(game.shown_time, game.character));
                const auto floor_start = Clock::now();
                auto sampled = sampler.sample();
                benchmark::DoNotOptimize(sampled);
                floor_us.push_back(milliseconds(Clock::now() - floor_start) * 1000.0);
                step_start = Clock::now();
            });
            const double took = milliseconds(Clock::now() - step_start) * 1000.0;
            step_us.push_back(took);
            total_us += took;
            runtime->dispatch(app::message::Stop{});
        }
        gate->stop();
        const auto step = bench::summarize(step_us);
        const auto floor = bench::summarize(floor_us);
        bench::report(state, "step_us", step_us);
        bench::report(state, "sampler_round_trip_us", floor_us);
        state.counters["steps_per_second_median"] = 1e6 / step.median;
        state.counters["steps_per_second_overall"] =
            static_cast<double>(step_us.size()) * 1e6 / total_us;
        state.counters["round_trips_per_second_median"] = 1e6 / floor.median;
        state.counters["step_to_round_trip_ratio"] = step.median / floor.median;
        state.counters["runs"] = runs;
    }
}
BENCHMARK(BM_VerifySteps)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

constexpr std::uint32_t k_static_steps = 2'000'000;

void BM_VerifyStaticSteps(benchmark::State& state) {
    for (auto _ : state) {
        auto gate = make_gate();
        auto runtime = ramp_ready(gate, true);
        if (!runtime) {
            state.SkipWithError("the Ramp solution did not compile, or no sampler");
            return;
        }
        const app::Glintvale& game = runtime->state();
        std::vector<double> per_run;  // steps per second of each run
        std::uint64_t steps = 0;
        double stepping_s = 0.0;
        // The first Run reads the level back; Stop keeps the image.
        const auto run_sent = Clock::now();
        runtime->dispatch(app::message::Run{});
        const double read_back_ms = milliseconds(Clock::now() - run_sent);
        runtime->dispatch(app::message::Stop{});
        // Once more, on a sampler like the game's that has read the level
        // once: its pipeline is compiled for the level's target.
        auto reader = sampler_like(game);
        if (!reader || !sampler::read_level_image(*reader)) {
            state.SkipWithError("no second sampler to read the level with");
            return;
        }
        const auto again = Clock::now();
        auto reread = sampler::read_level_image(*reader);
        const double read_back_again_ms = milliseconds(Clock::now() - again);
        if (!reread) {
            state.SkipWithError(reread.error().message.c_str());
            return;
        }
        std::uint32_t runs = 0;
        while (steps < k_static_steps) {
            Clock::time_point start;
            std::uint32_t taken = 0;
            run_steps(*runtime, app::k_default_max_steps, [&](std::uint32_t step) {
                if (step == 1) start = Clock::now();
                taken = step;
            });
            const double took = milliseconds(Clock::now() - start) / 1000.0;
            if (!game.level_image) {
                state.SkipWithError("the Ramp level was not read back whole");
                return;
            }
            ++runs;
            steps += taken;
            stepping_s += took;
            per_run.push_back(taken / took);
            runtime->dispatch(app::message::Stop{});
        }
        gate->stop();
        state.counters["read_back_ms"] = read_back_ms;
        state.counters["read_back_again_ms"] = read_back_again_ms;
        state.counters["steps_per_second_overall"] = static_cast<double>(steps) / stepping_s;
        state.counters["steps_per_second_median_run"] = bench::summarize(per_run).median;
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["runs"] = runs;
    }
}
BENCHMARK(BM_VerifyStaticSteps)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// The runtime with `text` (the level's solution when empty) compiled on
// `name` and the sampler in; none when the text did not compile.
std::unique_ptr<Runtime> level_ready(const std::shared_ptr<shader_gate::Gate>& gate,
                                     level::LevelName name, const std::string& text,
                                     bool step_ahead) {
    app::GameSetup setup = verify_setup(gate, true);
    setup.step_moving_levels_ahead = step_ahead;
    auto [state, startup] = app::new_game(std::move(setup));
    auto runtime = std::make_unique<Runtime>(std::move(state), std::move(startup), app::update,
                                             ui::Host::Headless);
    runtime->dispatch(app::message::LevelSelected{name});
    if (text.empty()) {
        runtime->dispatch(app::message::LoadSolution{});
    } else {
        runtime->dispatch(app::message::CodeEditorAction{ui::SelectAll{}});
        runtime->dispatch(app::message::CodeEditorAction{ui::PasteText{text}});
    }
    settle(*runtime);
    if (!std::holds_alternative<automaton::Stopped>(runtime->state().run_state)) {
        return nullptr;
    }
    return runtime;
}

// A floor that rises and sinks with the time between two walls: the
// character walks to and fro and never reaches a goal of Tower.
const std::string k_breathing_floor =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    let floor = 0.05 + 0.01 * sin(uniforms.time);\n"
    "    let walls = step(in.xy.x, 0.1) + step(0.9, in.xy.x);\n"
    "    return vec4<f32>(0.1, 0.1, step(floor + walls, in.xy.y), 1.0);\n}\n";

struct MovingCase {
    level::LevelName level;
    std::string text;
    std::uint64_t ahead_steps;    // at least this many steps, in whole runs
    std::uint32_t run_limit;      // steps of one run at most
    std::uint32_t sampled_steps;  // at most this many steps sampled
};

// Steps per second over whole runs of at least `at_least` steps in total
// (each run ends when cleared or after `run_limit` steps); the steps taken.
std::pair<double, std::uint64_t> steps_per_second(Runtime& runtime, std::uint64_t at_least,
                                                  std::uint32_t run_limit) {
    std::uint64_t steps = 0;
    double seconds = 0.0;
    while (steps < at_least) {
        Clock::time_point start;
        std::uint32_t taken = 0;
        run_steps(runtime, run_limit, [&](std::uint32_t step) {
            if (step == 1) start = Clock::now();
            taken = step;
        });
        seconds += milliseconds(Clock::now() - start) / 1000.0;
        steps += taken;
        runtime.dispatch(app::message::Stop{});
    }
    return {static_cast<double>(steps) / seconds, steps};
}

void BM_VerifyMovingSteps(benchmark::State& state, const MovingCase& moving) {
    for (auto _ : state) {
        auto gate = make_gate();
        auto ahead = level_ready(gate, moving.level, moving.text, true);
        auto sampled = level_ready(gate, moving.level, moving.text, false);
        if (!ahead || !sampled) {
            state.SkipWithError("the text did not compile, or no sampler");
            return;
        }
        // The kernel is built and compiled on the first run's first batch;
        // that run is timed on its own.
        const auto first = steps_per_second(*ahead, 1, moving.run_limit);
        const auto [ahead_rate, ahead_steps] =
            steps_per_second(*ahead, moving.ahead_steps, moving.run_limit);
        const auto [sampled_rate, sampled_steps] =
            steps_per_second(*sampled, 1, std::min(moving.run_limit, moving.sampled_steps));
        const sampler::StepsAhead::Counts& counts = ahead->state().steps_ahead.counts();
        gate->stop();
        if (counts.batches == 0 || counts.sampled > 0) {
            state.SkipWithError("the steps were not all computed ahead");
            return;
        }
        state.counters["steps_per_second_ahead"] = ahead_rate;
        state.counters["steps_per_second_ahead_first_run"] = first.first;
        state.counters["steps_per_second_sampled"] = sampled_rate;
        state.counters["ahead_to_sampled_ratio"] = ahead_rate / sampled_rate;
        state.counters["steps_ahead"] = static_cast<double>(ahead_steps);
        state.counters["steps_sampled"] = static_cast<double>(sampled_steps);
        state.counters["batches"] = static_cast<double>(counts.batches);
        state.counters["steps_per_batch"] =
            static_cast<double>(counts.from_batches) / static_cast<double>(counts.batches);
    }
}
BENCHMARK_CAPTURE(BM_VerifyMovingSteps, Tower,
                  MovingCase{level::LevelName::Tower, "", 200'000, app::k_default_max_steps, 3000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK_CAPTURE(BM_VerifyMovingSteps, Circle,
                  MovingCase{level::LevelName::Circle, "", 200'000, app::k_default_max_steps, 3000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK_CAPTURE(BM_VerifyMovingSteps, NeverCleared,
                  MovingCase{level::LevelName::Tower, k_breathing_floor, 1'000'000, 1'000'000,
                             3000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(1);

// `--verify-session`: verify of the Ramp solution in a process of its own.
// Reports on descriptor 3: "main", "new_game", "settled", "first_step",
// "done" with monotonic nanoseconds, then "steps N" and "hwm KB".
int verify_session(Clock::time_point entered) {
    gpu::init_logging();
    FILE* reports = fdopen(3, "w");
    if (reports == nullptr) return 2;
    const auto mark = [&](const char* what, Clock::time_point at) {
        std::fprintf(reports, "%s %lld\n", what, static_cast<long long>(bench::nanoseconds(at)));
    };
    mark("main", entered);
    auto gate = make_gate();
    mark("new_game", Clock::now());
    auto runtime = ramp_ready(gate);
    if (!runtime) return 1;
    mark("settled", Clock::now());
    const std::uint32_t steps =
        run_steps(*runtime, app::k_default_max_steps, [&](std::uint32_t step) {
            if (step == 2) mark("first_step", Clock::now());
        });
    mark("done", Clock::now());
    gate->stop();
    std::fprintf(reports, "steps %u\n", steps);
    std::fprintf(reports, "hwm %.0f\n", bench::status_kilobytes(getpid(), "VmHWM").value_or(0.0));
    std::fclose(reports);
    return 0;
}

constexpr int k_sessions = 5;

void BM_VerifyStartUp(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> to_main, to_settled, to_first_step, new_game_to_first_step, whole,
            steps_per_second, peak;
        for (int session = 0; session < k_sessions; ++session) {
            auto child =
                bench::Child::spawn({own_executable().string(), std::string(k_session_argument)});
            if (!child) {
                state.SkipWithError("the session process did not start");
                return;
            }
            std::map<std::string, double> marks;
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            while (auto line = child->line(deadline)) {
                std::istringstream words(*line);
                std::string what;
                long long value = 0;
                if (words >> what >> value) marks[what] = static_cast<double>(value);
            }
            child->finish(std::chrono::seconds(5));
            if (!marks.contains("done")) {
                state.SkipWithError("the verify session did not finish");
                return;
            }
            const double start = static_cast<double>(bench::nanoseconds(child->started()));
            const auto since = [&](const char* what) { return (marks[what] - start) / 1e6; };
            to_main.push_back(since("main"));
            to_settled.push_back(since("settled"));
            to_first_step.push_back(since("first_step"));
            new_game_to_first_step.push_back((marks["first_step"] - marks["new_game"]) / 1e6);
            whole.push_back(since("done"));
            steps_per_second.push_back(marks["steps"] * 1e9 / (marks["done"] - marks["settled"]));
            peak.push_back(marks["hwm"] / 1024.0);
        }
        bench::report(state, "start_to_main_ms", to_main);
        bench::report(state, "start_to_settled_ms", to_settled);
        bench::report(state, "start_to_first_step_ms", to_first_step);
        bench::report(state, "gate_and_new_game_to_first_step_ms", new_game_to_first_step);
        bench::report(state, "start_to_cleared_ms", whole);
        bench::report(state, "steps_per_second", steps_per_second);
        bench::report(state, "peak_verify_MB", peak);
    }
}
BENCHMARK(BM_VerifyStartUp)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

void BM_VerifyProgram(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> wall, peak;
        for (int session = 0; session < k_sessions; ++session) {
            auto child =
                bench::Child::spawn({GLINTVALE_PROGRAM, "verify", "--level", "Ramp", "--solution"});
            if (!child) {
                state.SkipWithError("glintvale did not start");
                return;
            }
            child->finish(std::chrono::seconds(120));
            wall.push_back(milliseconds(Clock::now() - child->started()));
            peak.push_back(child->peak_kilobytes() / 1024.0);
        }
        bench::report(state, "wall_ms", wall);
        bench::report(state, "peak_verify_MB", peak);
    }
}
BENCHMARK(BM_VerifyProgram)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    const auto entered = Clock::now();
    bench::start_gate_zygote();
    if (argc > 1 && argv[1] == k_session_argument) return verify_session(entered);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
