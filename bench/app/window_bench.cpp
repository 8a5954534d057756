// The game in its window at 1920 x 1080 on the software driver, built as
// main.cpp builds it (the shader gate's helper is this program under the
// same hidden argument), measured through the frame loop's present report.
//
// Every run, and every session of BM_StartUp, gets an Xvfb server of its own
// (1920 x 1080 x 24), started for it and drawn on by nothing before: the
// state a player's X server without a GPU is in when the game starts first
// (xserver.hpp). The label says so. A server's cost depends on what its
// clients did before, so no figure here comes from a server another
// benchmark, or vkcube, warmed up.
//
//   BM_StartUp           process start to the first presented frame, to the
//                        first frame drawn with the editor font and with the
//                        sampler; then CPU time and frames over 3 s of
//                        idleness, and peak memory. Each repetition is a
//                        fresh process of this program (`--game-session`).
//   BM_RunningMemory     peak memory of a session that plays the Ramp
//                        solution for a few seconds.
//   BM_FrameFloor        frame time of the toolkit's frame with an empty view
//                        (clear, no widgets, present): the floor.
//   BM_VkcubeFrame       vkcube's frame at the same size on the same driver,
//                        the yardstick for the floor (a mean; see there).
//   BM_FrameIdle         frame time of the whole screen, Stopped, welcome text.
//   BM_FrameRunning      the same while the Ramp solution runs.
//   BM_KeyToPresent      a key pressed in the editor to the presented frames:
//                        a cursor move and an edit (a space typed, which
//                        changes the shader). Keys are real X key events
//                        from xdotool against the window; their arrival is
//                        timed where GLFW delivers them.
//
// Frame time is from the start of a loop turn (before input is polled) to
// the return of the present call, counted from the first frame of the view
// measured (the first frame at all for the floor, the first settled one when
// idle, the first running one), without frames left out to warm up.
// `xserver_cpu_ms_per_frame` and `xserver_faults_per_frame` are what the
// X server spent over those frames. Figures are milliseconds unless a
// counter says otherwise; every one is a median and a 95th percentile.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/glintvale.hpp"
#include "app/view.hpp"
#include "gpu/logging.hpp"
#include "game_window.hpp"
#include "measure.hpp"
#include "shader_gate/gate.hpp"
#include "shader_gate/helper/serve.hpp"
#include "ui/application_loop.hpp"
#include "ui/fonts.hpp"
#include "xserver.hpp"

namespace {

using namespace glintvale;
using bench::Clock;
using bench::milliseconds;
using bench::own_executable;
using bench::FrameRecord;
using bench::GameWindow;
using bench::Seen;
using bench::fresh_server;
using bench::k_no_limit;
using bench::g_key_pressed_ns;
using bench::g_next_key_callback;
using bench::timed_key_callback;
using bench::xdotool;
using bench::press;

constexpr std::string_view k_session_argument = "--game-session";

// Loads the Ramp solution once start-up has settled, runs it once it is
// compiled, and runs it again whenever it ends. Call on every frame.
class PlaysRamp {
  public:
    void on_frame(GameWindow& window, const FrameRecord& record) {
        const Seen& seen = record.seen;
        if (!loaded_) {
            if (!seen.settled()) return;
            loaded_ = true;
            version_before_ = seen.shader_version;
            window.runtime().dispatch(app::message::LoadSolution{});
            return;
        }
        if (seen.running) return;
        if (seen.shader_version == version_before_ || seen.tasks > 0) return;
        if (!seen.stopped) window.runtime().dispatch(app::message::Stop{});
        window.runtime().dispatch(app::message::Run{});
    }

  private:
    bool loaded_ = false;
    std::uint32_t version_before_ = 0;
};

// Enough frames that a 95th percentile means something.
constexpr std::size_t k_frames = 150;

// The server's CPU time and page faults when the first and the last counted
// frames were presented.
struct ServerReadings {
    std::optional<bench::Spent> first;
    std::optional<bench::Spent> last;

    // After the `counted`-th counted frame.
    void take(const bench::FreshXServer& server, std::size_t counted) {
        if (counted == 1) first = server.spent();
        if (counted == k_frames) last = server.spent();
    }
};

void report_frames(benchmark::State& state, const std::vector<FrameRecord>& frames,
                   const ServerReadings& server) {
    if (server.first && server.last && frames.size() > 1) {
        bench::report_server(state, *server.last - *server.first,
                             static_cast<double>(frames.size() - 1));
    }
    std::vector<double> work;
    std::vector<double> interval;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        work.push_back(milliseconds(frames[i].frame.presented - frames[i].frame.began));
        if (i > 0) {
            interval.push_back(
                milliseconds(frames[i].frame.presented - frames[i - 1].frame.presented));
        }
    }
    bench::report(state, "frame_ms", work);
    bench::report(state, "present_interval_ms", interval);
}

// --- Frame time ---------------------------------------------------------------

void BM_FrameFloor(benchmark::State& state) {
    for (auto _ : state) {
        auto server = fresh_server(state);
        if (!server) return;
        std::vector<FrameRecord> frames;
        ServerReadings readings;
        ui::Runtime<int, int> runtime(
            0, {}, [](int&, int) { return ui::Task<int>{}; }, ui::Host::Window);
        const ui::Application<int, int> empty{[](const int&, ui::ViewContext<int>&) {},
                                              [](const int&) { return ui::Subscriptions<int>{}; }};
        ui::RunOptions options;
        options.max_frames = k_frames;
        options.on_present = [&](const ui::PresentedFrame& frame) {
            frames.push_back({frame, {}});
            readings.take(*server, frames.size());
        };
        const auto ran = ui::run_application(ui::WindowSettings{}, runtime, empty, options);
        if (!ran) {
            state.SkipWithError(ran.error().c_str());
            return;
        }
        report_frames(state, frames, readings);
    }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// vkcube (Debian package vulkan-tools) at the same size, on the same driver,
// presenting as fast as it can (`--present_mode 0`, immediate): a plain
// Vulkan program's frame, the yardstick for the floor. vkcube reports
// nothing per frame, so one measurement is two runs that differ only in their
// frame count, each on a fresh server of its own: the difference of their wall
// times (and of their servers' costs) over the difference of their frames
// leaves start-up out. Figures are means over those frames.
constexpr int k_vkcube_short = 10;
constexpr int k_vkcube_long = k_vkcube_short + 300;
constexpr int k_vkcube_pairs = 3;

struct VkcubeRun {
    double wall_ms = 0.0;
    bench::Spent server;
};

std::optional<VkcubeRun> run_vkcube(int frames) {
    auto server = bench::FreshXServer::start();
    if (!server) return std::nullopt;
    const bench::Spent before = server->spent();
    auto child = bench::Child::spawn({"vkcube", "--width", "1920", "--height", "1080",
                                      "--present_mode", "0", "--c", std::to_string(frames)},
                                     {"DISPLAY=" + server->display()}, true);
    if (!child) return std::nullopt;
    if (!child->finish(std::chrono::seconds(120)) || !child->succeeded()) return std::nullopt;
    return VkcubeRun{milliseconds(Clock::now() - child->started()), server->spent() - before};
}

void BM_VkcubeFrame(benchmark::State& state) {
    if (std::system("command -v vkcube >/dev/null 2>&1") != 0) {
        state.SkipWithError("vkcube is not installed (Debian package vulkan-tools)");
        return;
    }
    for (auto _ : state) {
        state.SetLabel(bench::k_server_label);
        std::vector<double> frame, server_cpu, server_faults;
        for (int pair = 0; pair < k_vkcube_pairs; ++pair) {
            const auto brief = run_vkcube(k_vkcube_short);
            const auto longer = run_vkcube(k_vkcube_long);
            if (!brief || !longer) {
                state.SkipWithError("vkcube failed");
                return;
            }
            const double frames = k_vkcube_long - k_vkcube_short;
            frame.push_back((longer->wall_ms - brief->wall_ms) / frames);
            const bench::Spent server = longer->server - brief->server;
            server_cpu.push_back(server.cpu_ms / frames);
            server_faults.push_back(server.minor_faults / frames);
        }
        bench::report(state, "frame_ms", frame);
        state.counters["xserver_cpu_ms_per_frame"] = bench::summarize(server_cpu).median;
        state.counters["xserver_faults_per_frame"] = bench::summarize(server_faults).median;
    }
}
BENCHMARK(BM_VkcubeFrame)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// Frames of the game drawn one after another; `on_frame` decides which
// count, by returning true, until k_frames were counted.
void frame_time(benchmark::State& state,
                const std::function<bool(GameWindow&, const FrameRecord&)>& counts) {
    for (auto _ : state) {
        auto server = fresh_server(state);
        if (!server) return;
        std::vector<FrameRecord> frames;
        ServerReadings readings;
        GameWindow game([&](GameWindow& window, const FrameRecord& record) {
            if (frames.size() < k_frames && counts(window, record)) {
                frames.push_back(record);
                readings.take(*server, frames.size());
            }
            if (frames.size() >= k_frames) window.close();
        });
        ui::RunOptions options;
        options.max_frames = k_no_limit;
        const auto ran = game.run(options);
        if (!ran) {
            state.SkipWithError(ran.error().c_str());
            return;
        }
        if (frames.size() < k_frames) {
            state.SkipWithError("the window closed before enough frames were drawn");
            return;
        }
        report_frames(state, frames, readings);
    }
}

void BM_FrameIdle(benchmark::State& state) {
    frame_time(state, [](GameWindow&, const FrameRecord& record) { return record.seen.settled(); });
}
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

void BM_FrameRunning(benchmark::State& state) {
    PlaysRamp player;
    frame_time(state, [&](GameWindow& window, const FrameRecord& record) {
        player.on_frame(window, record);
        return record.seen.running;
    });
}
BENCHMARK(BM_FrameRunning)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// The same with the pointer held over the level: every frame the inspector
// reads the pixel under it back from the sampler and shows it, and the trail
// grows. Only frames that show an inspected pixel count.
void BM_FrameRunningInspected(benchmark::State& state) {
    PlaysRamp player;
    std::size_t trail = 0;
    frame_time(state, [&](GameWindow& window, const FrameRecord& record) {
        player.on_frame(window, record);
        if (GLFWwindow* glfw = window.glfw()) glfwSetCursorPos(glfw, 1500.0, 400.0);
        if (!record.seen.running || !record.seen.inspected) return false;
        trail = std::max(trail, record.seen.trail);
        return true;
    });
    state.counters["trail_pixels"] = static_cast<double>(trail);
}
BENCHMARK(BM_FrameRunningInspected)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// --- Key to present ------------------------------------------------------------

class KeyDriver {
  public:
    explicit KeyDriver(GameWindow& game) : game_(game) {}

    // Waits until the loop drew no frame for longer than its settle time:
    // it sleeps until input comes.
    bool wait_idle(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto log = game_.log();
            if (log.empty() || !log.back().seen.settled()) continue;
            if (Clock::now() - log.back().frame.presented > std::chrono::milliseconds(700)) {
                return true;
            }
        }
        return false;
    }

    struct Measured {
        double next_present = 0.0;   // the first frame built after the key
        double change_shown = 0.0;   // the first frame that shows its effect
        double shader_shown = 0.0;   // the first frame that draws the new shader
        double since_xdotool = 0.0;  // xdotool's start to the key's arrival
    };

    // Presses `key` in the idle window and waits until it is idle again.
    std::optional<Measured> measure(const std::string& key, bool edit) {
        const auto before_log = game_.log();
        const std::size_t first = before_log.size();
        const Seen before = before_log.back().seen;
        g_key_pressed_ns.store(0);
        const auto spawned = Clock::now();
        if (!press(key) || !wait_idle()) return std::nullopt;
        const std::int64_t arrived_ns = g_key_pressed_ns.load();
        if (arrived_ns == 0) return std::nullopt;
        const auto arrived = bench::from_nanoseconds(arrived_ns);
        const auto log = game_.log();
        Measured measured;
        measured.since_xdotool = milliseconds(arrived - spawned);
        bool next = false;
        bool shown = false;
        bool shader = !edit;
        for (std::size_t i = first; i < log.size(); ++i) {
            const FrameRecord& record = log[i];
            const double after = milliseconds(record.frame.presented - arrived);
            if (!next && record.seen.at > arrived) {
                measured.next_present = after;
                next = true;
            }
            const bool changed = edit ? record.seen.revision != before.revision
                                      : record.seen.cursor != before.cursor;
            if (!shown && changed) {
                measured.change_shown = after;
                shown = true;
            }
            if (!shader && record.seen.shader_version != before.shader_version) {
                measured.shader_shown = after;
                shader = true;
            }
        }
        if (!next || !shown || !shader) return std::nullopt;
        return measured;
    }

  private:
    GameWindow& game_;
};

constexpr int k_key_repetitions = 12;

void BM_KeyToPresent(benchmark::State& state) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        state.SkipWithError("xdotool is not installed (scripts/setup.sh installs it)");
        return;
    }
    for (auto _ : state) {
        auto server = fresh_server(state);
        if (!server) return;
        bool hooked = false;
        GameWindow game([&](GameWindow&, const FrameRecord& record) {
            if (hooked) return;
            hooked = true;
            g_next_key_callback =
                glfwSetKeyCallback(record.frame.window->glfw(), timed_key_callback);
        });
        std::string failure;
        std::vector<double> cursor_next, cursor_shown, edit_next, edit_shown, edit_shader, delivery;
        std::thread driver([&] {
            KeyDriver keys(game);
            auto fail = [&](const char* why) {
                failure = why;
                game.close();
            };
            if (!keys.wait_idle(std::chrono::seconds(60))) return fail("start-up never settled");
            // The click gives the editor the keyboard, Ctrl+Home puts the
            // cursor first.
            if (!xdotool({"mousemove", "450", "140", "click", "1"}) || !keys.wait_idle()) {
                return fail("the click on the editor did not settle");
            }
            if (!press("ctrl+Home") || !keys.wait_idle()) return fail("Ctrl+Home failed");
            if (game.log().back().seen.cursor != ui::TextPosition{0, 0}) {
                return fail("the editor did not take the keyboard");
            }
            for (int i = 0; i < k_key_repetitions; ++i) {
                auto moved = keys.measure(i % 2 == 0 ? "Right" : "Left", false);
                if (!moved) return fail("a cursor move was not seen");
                cursor_next.push_back(moved->next_present);
                cursor_shown.push_back(moved->change_shown);
                delivery.push_back(moved->since_xdotool);
            }
            for (int i = 0; i < k_key_repetitions; ++i) {
                // Each space makes a text the gate has not judged yet.
                auto typed = keys.measure("space", true);
                if (!typed) return fail("an edit was not seen");
                edit_next.push_back(typed->next_present);
                edit_shown.push_back(typed->change_shown);
                edit_shader.push_back(typed->shader_shown);
                delivery.push_back(typed->since_xdotool);
            }
            game.close();
        });
        ui::RunOptions options;
        const auto ran = game.run(options);
        driver.join();
        if (!ran) {
            state.SkipWithError(ran.error().c_str());
            return;
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        bench::report(state, "cursor_next_present_ms", cursor_next);
        bench::report(state, "cursor_shown_ms", cursor_shown);
        bench::report(state, "edit_next_present_ms", edit_next);
        bench::report(state, "edit_shown_ms", edit_shown);
        bench::report(state, "edit_level_shader_ms", edit_shader);
        bench::report(state, "xdotool_to_key_ms", delivery);
    }
}
BENCHMARK(BM_KeyToPresent)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// --- Sessions in processes of their own -------------------------------------

// `--game-session idle|run`: the game in its window until standard input
// closes; with `run` it plays the Ramp solution once start-up settles.
// Reports on descriptor 3, one line each:
//   main <ns>                 entering main
//   new_game <ns>             just before new_game
//   frame <index> <began ns> <presented ns> <font> <sampler> <tasks> <running>
int game_session(std::string_view mode, Clock::time_point entered) {
    gpu::init_logging();
    FILE* reports = fdopen(3, "w");
    if (reports == nullptr) return 2;
    std::fprintf(reports, "main %lld\n", static_cast<long long>(bench::nanoseconds(entered)));
    std::fflush(reports);
    const bool play = mode == "run";
    PlaysRamp player;
    GameWindow game([&](GameWindow& window, const FrameRecord& record) {
        if (record.frame.index == 0) {
            std::fprintf(reports, "new_game %lld\n",
                         static_cast<long long>(bench::nanoseconds(window.new_game_at())));
        }
        const Seen& seen = record.seen;
        std::fprintf(reports, "frame %llu %lld %lld %d %d %zu %d\n",
                     static_cast<unsigned long long>(record.frame.index),
                     static_cast<long long>(bench::nanoseconds(record.frame.began)),
                     static_cast<long long>(bench::nanoseconds(record.frame.presented)),
                     seen.font ? 1 : 0, seen.sampler ? 1 : 0, seen.tasks, seen.running ? 1 : 0);
        std::fflush(reports);
        if (play) player.on_frame(window, record);
    });
    std::thread([&game] {
        char byte = 0;
        while (read(0, &byte, 1) > 0) {
        }
        game.close();
    }).detach();
    const auto ran = game.run();
    if (!ran) spdlog::error("{}", ran.error());
    // The control thread may still read; leave without destroying what it uses.
    std::fflush(reports);
    std::_Exit(ran ? 0 : 1);
}

struct SessionFrame {
    std::uint64_t index = 0;
    Clock::time_point began;
    Clock::time_point presented;
    bool font = false;
    bool sampler = false;
    std::size_t tasks = 0;
    bool running = false;
    [[nodiscard]] bool settled() const { return font && sampler && tasks == 0; }
};

// What a session process reported.
struct SessionLog {
    std::optional<Clock::time_point> main;
    std::optional<Clock::time_point> new_game;
    std::vector<SessionFrame> frames;

    // Reads one line into the log; false when none came before `deadline`.
    bool read(bench::Child& child, Clock::time_point deadline) {
        auto line = child.line(deadline);
        if (!line) return false;
        std::istringstream words(*line);
        std::string kind;
        words >> kind;
        long long a = 0;
        long long b = 0;
        if (kind == "main" && (words >> a)) main = bench::from_nanoseconds(a);
        if (kind == "new_game" && (words >> a)) new_game = bench::from_nanoseconds(a);
        if (kind == "frame") {
            SessionFrame frame;
            int font = 0;
            int sampler = 0;
            int running = 0;
            words >> frame.index >> a >> b >> font >> sampler >> frame.tasks >> running;
            frame.began = bench::from_nanoseconds(a);
            frame.presented = bench::from_nanoseconds(b);
            frame.font = font != 0;
            frame.sampler = sampler != 0;
            frame.running = running != 0;
            frames.push_back(frame);
        }
        return true;
    }

    // Reads until `done` holds for the last frame; false past `deadline`.
    bool read_until(bench::Child& child, Clock::time_point deadline,
                    const std::function<bool(const SessionFrame&)>& done) {
        while (frames.empty() || !done(frames.back())) {
            if (!read(child, deadline)) return false;
        }
        return true;
    }

    // Reads until no line came for `quiet`; false past `deadline`.
    bool read_until_quiet(bench::Child& child, std::chrono::milliseconds quiet,
                          Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            if (!read(child, std::min(Clock::now() + quiet, deadline))) return true;
        }
        return false;
    }

    // The first frame for which `holds` is true.
    std::optional<Clock::time_point> first(
        const std::function<bool(const SessionFrame&)>& holds) const {
        for (const auto& frame : frames) {
            if (holds(frame)) return frame.presented;
        }
        return std::nullopt;
    }
};

std::optional<bench::Child> start_session(const char* mode,
                                          const std::vector<std::string>& environment = {}) {
    return bench::Child::spawn({own_executable().string(), std::string(k_session_argument), mode},
                               environment);
}

constexpr int k_sessions = 6;  // the first with a cold shader cache
constexpr auto k_idle_window = std::chrono::seconds(3);

// Megabytes of a kilobyte count.
double megabytes(double kilobytes) {
    return kilobytes / 1024.0;
}

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> to_main, to_first, to_font, to_sampler, to_settled, new_game_to_first,
            idle_cpu, idle_frames, peak, helper_peak;
        double cold_first = 0.0;  // the first session's, with no shader cache
        // The first session starts with an empty Mesa shader cache, as a
        // player's first start does; the others find what it left.
        const auto cache = std::filesystem::temp_directory_path() /
                           ("glintvale-bench-cache-" + std::to_string(getpid()));
        std::filesystem::remove_all(cache);
        std::filesystem::create_directories(cache);
        const std::vector<std::string> cold{"MESA_SHADER_CACHE_DIR=" + cache.string()};
        for (int session = 0; session < k_sessions; ++session) {
            auto server = fresh_server(state);
            if (!server) return;
            auto child = start_session("idle", session == 0 ? cold : std::vector<std::string>{});
            if (!child) {
                state.SkipWithError("the session process did not start");
                return;
            }
            SessionLog log;
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            if (!log.read_until(*child, deadline,
                                [](const SessionFrame& f) { return f.settled(); }) ||
                !log.read_until_quiet(*child, std::chrono::milliseconds(1000), deadline)) {
                state.SkipWithError("the session never settled");
                return;
            }
            const auto since = [&](std::optional<Clock::time_point> at) {
                return at ? milliseconds(*at - child->started()) : -1.0;
            };
            to_main.push_back(since(log.main));
            to_first.push_back(since(log.first([](const SessionFrame&) { return true; })));
            to_font.push_back(since(log.first([](const SessionFrame& f) { return f.font; })));
            to_sampler.push_back(since(log.first([](const SessionFrame& f) { return f.sampler; })));
            to_settled.push_back(
                since(log.first([](const SessionFrame& f) { return f.settled(); })));
            if (log.new_game && !log.frames.empty()) {
                new_game_to_first.push_back(
                    milliseconds(log.frames.front().presented - *log.new_game));
            }
            if (session == 0) {
                cold_first = to_first.back();
                to_main.pop_back();
                to_first.pop_back();
                to_font.pop_back();
                to_sampler.pop_back();
                to_settled.pop_back();
                if (!new_game_to_first.empty()) new_game_to_first.pop_back();
            }

            // Idle: the window shows the welcome level and nothing changes.
            const std::size_t frames_before = log.frames.size();
            const auto cpu_before = bench::cpu_milliseconds(child->pid());
            const auto idle_end = Clock::now() + k_idle_window;
            while (log.read(*child, idle_end)) {
            }
            const auto cpu_after = bench::cpu_milliseconds(child->pid());
            if (cpu_before && cpu_after) idle_cpu.push_back(*cpu_after - *cpu_before);
            idle_frames.push_back(static_cast<double>(log.frames.size() - frames_before));

            if (auto hwm = bench::status_kilobytes(child->pid(), "VmHWM")) {
                peak.push_back(megabytes(*hwm));
            }
            double helpers = 0.0;
            for (const pid_t helper : bench::children_of(child->pid())) {
                helpers += bench::status_kilobytes(helper, "VmHWM").value_or(0.0);
            }
            helper_peak.push_back(megabytes(helpers));
            child->finish(std::chrono::seconds(5));
        }
        std::filesystem::remove_all(cache);
        bench::report(state, "start_to_main_ms", to_main);
        bench::report(state, "start_to_first_frame_ms", to_first);
        bench::report(state, "start_to_font_frame_ms", to_font);
        bench::report(state, "start_to_sampler_frame_ms", to_sampler);
        bench::report(state, "start_to_settled_frame_ms", to_settled);
        bench::report(state, "new_game_to_first_frame_ms", new_game_to_first);
        state.counters["cold_cache_start_to_first_frame_ms"] = cold_first;
        bench::report(state, "idle_cpu_ms_per_3s", idle_cpu);
        bench::report(state, "idle_frames_per_3s", idle_frames);
        bench::report(state, "peak_game_MB", peak);
        bench::report(state, "peak_gate_helper_MB", helper_peak);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

void BM_RunningMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto server = fresh_server(state);
        if (!server) return;
        auto child = start_session("run");
        if (!child) {
            state.SkipWithError("the session process did not start");
            return;
        }
        SessionLog log;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        if (!log.read_until(*child, deadline, [](const SessionFrame& f) { return f.running; })) {
            state.SkipWithError("the Ramp solution never ran");
            return;
        }
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (log.read(*child, end)) {
        }
        const auto running = std::count_if(log.frames.begin(), log.frames.end(),
                                           [](const SessionFrame& f) { return f.running; });
        state.counters["running_frames"] = static_cast<double>(running);
        state.counters["peak_game_MB"] =
            megabytes(bench::status_kilobytes(child->pid(), "VmHWM").value_or(0.0));
        double helpers = 0.0;
        for (const pid_t helper : bench::children_of(child->pid())) {
            helpers += bench::status_kilobytes(helper, "VmHWM").value_or(0.0);
        }
        state.counters["peak_gate_helper_MB"] = megabytes(helpers);
        child->finish(std::chrono::seconds(5));
    }
}
BENCHMARK(BM_RunningMemory)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    const auto entered = Clock::now();
    bench::start_gate_zygote();
    if (argc > 2 && argv[1] == k_session_argument) return game_session(argv[2], entered);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
