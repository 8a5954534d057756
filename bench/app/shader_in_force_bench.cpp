// The game's window while a costly player shader is in force and runs, in
// the game as main.cpp builds it (the level drawn and the steps taken in live
// helpers), on a fresh Xvfb of its own (1920 x 1080 x 24) for every run.
//
// Each case types its shader into the editor with xdotool, as a player does,
// and waits for the gate's verdict. A shader the gate accepts is then Run
// k_rounds times: each run, real X input goes to the window while it runs
// (Pause and Resume clicked in turn: input that leaves the run running), and
// after k_round_time the run is ended by a click on Stop, or, in the second
// run, by a click into the editor (which moves the caret and stops a run);
// the last run is left to run until it stops by itself or k_last_round_time
// passes, and Stop is clicked then if it still runs.
//
// Counters, in milliseconds unless named otherwise:
//   accepted                 1 when the gate accepted the text, 0 when it
//                            refused it (nothing else is measured then)
//   verdict_ms               the last key typed to the frame with the verdict
//   frames_per_s_*           presented frames in each whole second of the
//                            runs (median, and the worst second)
//   longest_present_gap_ms   the longest wait between two presents while
//                            running
//   level_pictures_per_s_median, steps_per_s_median
//                            new level pictures shown and steps of the run
//                            taken per running second (a paused second
//                            takes none; the level moves at 60 steps/s)
//   input_shown_ms_*         an xdotool click's start to the first frame
//                            that shows its effect, for Pause and Resume
//                            while running: the other button shown
//   edit_shown_ms_*          the same for a click into the editor while
//                            running: the caret moved, the run stopped
//   run_shown_ms_*           the same for a click on Run, the run shown
//   stop_shown_ms_*          the same for a click on Stop, the run shown
//                            stopped
//   *_after_arrival_ms_*     the same from where GLFW delivered the event:
//                            what is left of the wait once xdotool's own
//                            start and the X server are taken out
//   stopped_itself           runs that stopped by themselves with a message
//   stopped_at_s             the simulated time the last such message names
//
// The label says the machine's state: the cores this process may use and the
// load average when the case began. On a machine busy with other builds the
// figures are harsher than on a quiet one.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game_window.hpp"
#include "gpu/logging.hpp"
#include "measure.hpp"
#include "xserver.hpp"

namespace {

using namespace glintvale;
using bench::Clock;
using bench::FrameRecord;
using bench::GameWindow;
using bench::milliseconds;
using bench::xdotool;

constexpr int k_rounds = 3;
constexpr auto k_round_time = std::chrono::milliseconds(2500);
constexpr auto k_last_round_time = std::chrono::seconds(20);
// An effect not shown by then counts as this late.
constexpr auto k_input_deadline = std::chrono::seconds(10);

// Points in the window: the editor's first row of text and the Run/Stop button.
constexpr int k_editor_y = 60;
constexpr int k_editor_xs[] = {450, 300};
constexpr int k_run_x = 875, k_run_y = 1060;
// Pause, or Resume while paused, first on the row while running.
constexpr int k_pause_x = 30;

// The shaders. Each is a whole text as a player types it.
//
// Free at time 0, where the gate judges it; each step's costs more, 2 000 000
// more iterations a pixel for each simulated second.
constexpr const char* k_growing =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; let n = "
    "u32(uniforms.time * 2000000.0); for (var i = 0u; i < n; i++) { s += sin(f32(i) * "
    "in.xy.x); } return vec4<f32>(fract(s), 0.5, 1.0, 1.0); }";
// 50 000 000 iterations on every pixel below y = 0.7.
constexpr const char* k_below_pixels =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; if (in.xy.y "
    "< 0.7) { for (var i = 0u; i < 50000000u; i++) { s += sin(f32(i) * in.xy.x); } } return "
    "vec4<f32>(fract(s), 0.5, 1.0, 1.0); }";
// The same on every pixel once the character stands below y = 0.7: free
// where the gate puts the character, above it.
constexpr const char* k_below_character =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; if "
    "(uniforms.character_position.y < 0.7) { for (var i = 0u; i < 50000000u; i++) { s += "
    "sin(f32(i) * in.xy.x); } } return vec4<f32>(fract(s), 0.5, 1.0, 1.0); }";
// The same cost on every pixel at every step, set by GLINTVALE_BENCH_UNIFORM_LOOPS
// (iterations a pixel); the default draws the level in somewhat under the
// gate's draw budget on this kind of machine.
std::string uniformly_slow() {
    const char* loops = std::getenv("GLINTVALE_BENCH_UNIFORM_LOOPS");
    const std::string count = loops != nullptr ? loops : "800";
    return "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; for "
           "(var i = 0u; i < " +
           count +
           "u; i++) { s += sin(f32(i) * in.xy.x + uniforms.time); } return "
           "vec4<f32>(fract(s), 0.5, 1.0, 1.0); }";
}
// The baseline: a plain gradient that moves with the time.
constexpr const char* k_fast =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { return "
    "vec4<f32>(fract(in.xy.x + uniforms.time), in.xy.y, 0.5, 1.0); }";

// The cores this process may run on, as "0-12 (13 cores)", and the load.
std::string machine_state() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string cores;
    int count = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int run_start = -1;
        for (int cpu = 0; cpu <= CPU_SETSIZE; ++cpu) {
            const bool in = cpu < CPU_SETSIZE && CPU_ISSET(cpu, &set);
            if (in) ++count;
            if (in && run_start < 0) run_start = cpu;
            if (!in && run_start >= 0) {
                if (!cores.empty()) cores += ",";
                cores += std::to_string(run_start);
                if (cpu - 1 > run_start) cores += "-" + std::to_string(cpu - 1);
                run_start = -1;
            }
        }
    }
    std::ifstream loadavg("/proc/loadavg");
    double load = 0.0;
    loadavg >> load;
    char text[160];
    std::snprintf(text, sizeof text, "cores %s (%d of %ld), load %.1f", cores.c_str(), count,
                  sysconf(_SC_NPROCESSORS_ONLN), load);
    return text;
}

void report_worst(benchmark::State& state, const std::string& name,
                  const std::vector<double>& samples) {
    bench::report(state, name, samples);
    state.counters[name + "_worst"] = bench::summarize(samples).max;
}

// What the driver measured; written by the driver thread only, read once
// the window has closed.
struct Measured {
    std::string failure;
    bool accepted = false;
    double verdict_ms = 0.0;
    std::vector<double> input, input_arrived, run, run_arrived, stop, stop_arrived, edit,
        edit_arrived;
    int stopped_itself = 0;
    double stopped_at_s = -1.0;
};

// The simulated time a run's message names ("... at 0.27 s of the run ...").
std::optional<double> named_time(const std::string& notice) {
    const auto at = notice.find(" at ");
    if (at == std::string::npos) return std::nullopt;
    try {
        return std::stod(notice.substr(at + 4));
    } catch (...) {
        return std::nullopt;
    }
}

class Driver {
  public:
    Driver(GameWindow& game, Measured& measured) : game_(game), measured_(measured) {}

    // Waits until the loop drew no frame for longer than its settle time,
    // the editor's font in. A task may still run: a picture the drawing
    // helper does not finish in time is asked for again by a fresh helper.
    bool wait_idle(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto log = game_.log();
            if (log.empty() || !log.back().seen.font) continue;
            if (Clock::now() - log.back().frame.presented > std::chrono::milliseconds(700)) {
                return true;
            }
        }
        return false;
    }

    // The first frame after `from` in the log for which `shows` holds,
    // built after `after`; none by `deadline`.
    std::optional<FrameRecord> wait_for(std::size_t from, Clock::time_point after,
                                        const std::function<bool(const bench::Seen&)>& shows,
                                        Clock::time_point deadline) {
        while (true) {
            const auto log = game_.log();
            for (std::size_t i = from; i < log.size(); ++i) {
                if (log[i].seen.at > after && shows(log[i].seen)) return log[i];
            }
            if (Clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    struct Timed {
        double shown = 0.0;    // from the xdotool command's start
        double arrived = 0.0;  // from GLFW's delivery
        bench::Seen seen;
    };

    // Runs xdotool with `arguments` and times it to the frame that `shows`.
    // A button press when `button`, else a key press, is timed where GLFW
    // delivers it.
    std::optional<Timed> timed(const std::vector<std::string>& arguments, bool button,
                               const std::function<bool(const bench::Seen&)>& shows) {
        const std::size_t from = game_.log().size();
        auto& pressed = button ? bench::g_button_pressed_ns : bench::g_key_pressed_ns;
        pressed.store(0);
        const auto sent = Clock::now();
        if (!xdotool(arguments)) return std::nullopt;
        auto frame = wait_for(from, sent, shows, sent + k_input_deadline);
        Timed result;
        const std::int64_t arrived_ns = pressed.load();
        const auto arrived = arrived_ns != 0 ? bench::from_nanoseconds(arrived_ns) : sent;
        if (!frame) {
            const double late = milliseconds(k_input_deadline);
            return Timed{late, late, game_.log().back().seen};
        }
        result.shown = milliseconds(frame->frame.presented - sent);
        result.arrived = milliseconds(frame->frame.presented - arrived);
        result.seen = frame->seen;
        return result;
    }

    // Types `text` in place of the editor's and waits for its verdict.
    bool put_in(const std::string& text) {
        const auto settled = wait_for(
            0, Clock::time_point{}, [](const bench::Seen& seen) { return seen.settled(); },
            Clock::now() + std::chrono::seconds(60));
        if (!settled || !wait_idle()) return fail("start-up never settled");
        const auto version = game_.log().back().seen.shader_version;
        if (!xdotool({"mousemove", std::to_string(k_editor_xs[0]), std::to_string(k_editor_y),
                      "click", "1", "sleep", "0.2", "key", "ctrl+a"}) ||
            !xdotool({"type", "--delay", "4", "--", text})) {
            return fail("xdotool could not type the shader");
        }
        const auto typed = Clock::now();
        const auto verdict = wait_for(
            0, typed, [](const bench::Seen& seen) { return !seen.judging && seen.tasks == 0; },
            typed + std::chrono::seconds(60));
        if (!verdict) return fail("no verdict within a minute");
        measured_.verdict_ms = milliseconds(verdict->frame.presented - typed);
        measured_.accepted = !verdict->seen.compile_error && verdict->seen.shader_version != version;
        return wait_idle() || fail("the window did not settle after the verdict");
    }

    enum class Ending { Stop, Edit };

    // Runs the text once, with Pause and Resume clicked in turn while it
    // runs; once `length` has passed, unless it stopped by itself first, the
    // run is ended by a click on Stop or by a click into the editor (which
    // stops a run).
    bool run_once(Clock::duration length, Ending ending) {
        auto running = click(k_run_x, k_run_y, [](const bench::Seen& seen) { return seen.running; });
        if (!running || !running->seen.running) return fail("Run did not start a run");
        measured_.run.push_back(running->shown);
        measured_.run_arrived.push_back(running->arrived);
        const auto until = Clock::now() + length;
        while (Clock::now() < until && game_.log().back().seen.running) {
            const bench::Seen before = game_.log().back().seen;
            auto answered = click(k_pause_x, k_run_y, [before](const bench::Seen& seen) {
                return seen.paused != before.paused || !seen.running;
            });
            if (!answered) return fail("xdotool failed");
            // A click that met the run stopping by itself did nothing.
            if (!answered->seen.running) break;
            measured_.input.push_back(answered->shown);
            measured_.input_arrived.push_back(answered->arrived);
        }
        const bench::Seen last = game_.log().back().seen;
        if (last.running && ending == Ending::Stop) {
            auto stopped =
                click(k_run_x, k_run_y, [](const bench::Seen& seen) { return !seen.running; });
            if (!stopped || stopped->seen.running) return fail("Stop did not stop the run");
            measured_.stop.push_back(stopped->shown);
            measured_.stop_arrived.push_back(stopped->arrived);
        } else if (last.running) {
            // Each click into the editor puts the caret somewhere else.
            const int x = k_editor_xs[++editor_clicks_ % 2];
            auto edited = click(x, k_editor_y, [last](const bench::Seen& seen) {
                return seen.cursor != last.cursor && !seen.running;
            });
            if (!edited || edited->seen.running) return fail("a click into the editor was not shown");
            measured_.edit.push_back(edited->shown);
            measured_.edit_arrived.push_back(edited->arrived);
        } else if (!last.run_notice.empty()) {
            measured_.stopped_itself += 1;
            measured_.stopped_at_s = named_time(last.run_notice).value_or(last.shown_time);
        }
        return wait_idle() || fail("the window did not settle after the run");
    }

    std::optional<Timed> click(int x, int y, const std::function<bool(const bench::Seen&)>& shows) {
        return timed({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}, true,
                     shows);
    }

    bool fail(const char* why) {
        measured_.failure = why;
        return false;
    }

  private:
    GameWindow& game_;
    Measured& measured_;
    int editor_clicks_ = 0;  // the typing began with a click at k_editor_xs[0]
};

// Presented frames in each whole second of each stretch of running frames,
// and the longest gap between two presents within one.
struct Rates {
    std::vector<double> per_second;
    std::vector<double> pictures_per_second;  // new level pictures shown
    std::vector<double> steps_per_second;
    double longest_gap_ms = 0.0;
};

Rates running_rates(const std::vector<FrameRecord>& log) {
    Rates rates;
    std::size_t i = 0;
    while (i < log.size()) {
        if (!log[i].seen.running) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < log.size() && log[end].seen.running) ++end;
        const Clock::time_point start = log[i].frame.presented;
        const Clock::time_point last = log[end - 1].frame.presented;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(last - start).count();
        const auto whole = static_cast<std::size_t>(seconds);
        std::vector<double> counts(whole, 0.0);
        std::vector<double> pictures(whole, 0.0);
        std::vector<double> steps(whole, 0.0);
        for (std::size_t j = i; j < end; ++j) {
            const auto second = static_cast<std::size_t>(
                std::chrono::duration_cast<std::chrono::seconds>(log[j].frame.presented - start)
                    .count());
            if (second < whole) {
                counts[second] += 1.0;
                if (j > i) {
                    if (log[j].seen.picture != log[j - 1].seen.picture) pictures[second] += 1.0;
                    steps[second] += log[j].seen.steps - log[j - 1].seen.steps;
                }
            }
            if (j > i) {
                rates.longest_gap_ms =
                    std::max(rates.longest_gap_ms,
                             milliseconds(log[j].frame.presented - log[j - 1].frame.presented));
            }
        }
        rates.per_second.insert(rates.per_second.end(), counts.begin(), counts.end());
        rates.pictures_per_second.insert(rates.pictures_per_second.end(), pictures.begin(),
                                         pictures.end());
        rates.steps_per_second.insert(rates.steps_per_second.end(), steps.begin(), steps.end());
        i = end;
    }
    return rates;
}

void shader_in_force(benchmark::State& state, const std::string& text) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        state.SkipWithError("xdotool is not installed (scripts/setup.sh installs it)");
        return;
    }
    for (auto _ : state) {
        const std::string machine = machine_state();
        auto server = bench::fresh_server(state);
        if (!server) return;
        state.SetLabel(std::string(bench::k_server_label) + ", " + machine);
        bool hooked = false;
        GameWindow game([&](GameWindow&, const FrameRecord& record) {
            if (hooked) return;
            hooked = true;
            GLFWwindow* window = record.frame.window->glfw();
            bench::g_next_key_callback = glfwSetKeyCallback(window, bench::timed_key_callback);
            bench::g_next_button_callback =
                glfwSetMouseButtonCallback(window, bench::timed_button_callback);
        });
        Measured measured;
        std::thread driver([&] {
            Driver drive(game, measured);
            if (drive.put_in(text) && measured.accepted) {
                for (int round = 0; round < k_rounds; ++round) {
                    const bool last = round + 1 == k_rounds;
                    const auto length =
                        last ? Clock::duration(k_last_round_time) : Clock::duration(k_round_time);
                    const auto ending = round % 2 == 1 ? Driver::Ending::Edit : Driver::Ending::Stop;
                    if (!drive.run_once(length, ending)) break;
                }
            }
            game.close();
        });
        const auto ran = game.run();
        driver.join();
        if (!ran) {
            state.SkipWithError(ran.error().c_str());
            return;
        }
        if (!measured.failure.empty()) {
            state.SkipWithError(measured.failure.c_str());
            return;
        }
        state.counters["accepted"] = measured.accepted ? 1.0 : 0.0;
        state.counters["verdict_ms"] = measured.verdict_ms;
        if (!measured.accepted) continue;
        const Rates rates = running_rates(game.log());
        bench::report(state, "frames_per_s", rates.per_second);
        state.counters["frames_per_s_worst_second"] =
            rates.per_second.empty()
                ? 0.0
                : *std::min_element(rates.per_second.begin(), rates.per_second.end());
        state.counters["longest_present_gap_ms"] = rates.longest_gap_ms;
        state.counters["level_pictures_per_s_median"] =
            bench::summarize(rates.pictures_per_second).median;
        state.counters["steps_per_s_median"] = bench::summarize(rates.steps_per_second).median;
        report_worst(state, "input_shown_ms", measured.input);
        report_worst(state, "input_shown_after_arrival_ms", measured.input_arrived);
        report_worst(state, "run_shown_ms", measured.run);
        report_worst(state, "run_shown_after_arrival_ms", measured.run_arrived);
        report_worst(state, "stop_shown_ms", measured.stop);
        report_worst(state, "stop_shown_after_arrival_ms", measured.stop_arrived);
        report_worst(state, "edit_shown_ms", measured.edit);
        report_worst(state, "edit_shown_after_arrival_ms", measured.edit_arrived);
        state.counters["stopped_itself"] = measured.stopped_itself;
        state.counters["stopped_at_s"] = measured.stopped_at_s;
    }
}

void BM_ShaderInForce(benchmark::State& state, std::string_view which) {
    static const std::map<std::string_view, std::string> k_texts{
        {"growing_with_time", k_growing},
        {"slow_below_y", k_below_pixels},
        {"slow_once_character_below_y", k_below_character},
        {"uniformly_slow", uniformly_slow()},
        {"fast", k_fast},
    };
    shader_in_force(state, k_texts.at(which));
}
BENCHMARK_CAPTURE(BM_ShaderInForce, fast, "fast")
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_ShaderInForce, growing_with_time, "growing_with_time")
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_ShaderInForce, slow_below_y, "slow_below_y")
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_ShaderInForce, slow_once_character_below_y, "slow_once_character_below_y")
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_ShaderInForce, uniformly_slow, "uniformly_slow")
    ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    bench::start_gate_zygote();
    gpu::init_logging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
