// The game in its window for the window benchmarks, built as main.cpp
// builds it: the shader gate and the live helpers forked from the zygote,
// what each frame showed logged beside its present, a fresh X server per
// run, and real X input from xdotool timed where GLFW delivers it.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/glintvale.hpp"
#include "app/view.hpp"
#include "measure.hpp"
#include "shader_gate/gate.hpp"
#include "ui/application_loop.hpp"
#include "ui/fonts.hpp"
#include "xserver.hpp"

namespace glintvale::bench {

using GameRuntime = ui::Runtime<app::Glintvale, app::Message>;

inline std::shared_ptr<shader_gate::Gate> make_gate() {
    return std::make_shared<shader_gate::Gate>(gate_launcher());
}

// As the game puts itself together: the level drawn and sampled in live
// helpers. GLINTVALE_BENCH_IN_PROCESS=1 draws and samples in this process
// instead, as the game did before, for the comparison.
inline bool in_process() {
    const char* value = std::getenv("GLINTVALE_BENCH_IN_PROCESS");
    return value != nullptr && std::string_view(value) == "1";
}

// The live helpers run below the game, as main.cpp starts them;
// GLINTVALE_BENCH_HELPERS_AT_GAME_PRIORITY=1 runs them as the game does, as
// it did before, for the comparison.
inline shader_gate::Priority live_priority() {
    const char* value = std::getenv("GLINTVALE_BENCH_HELPERS_AT_GAME_PRIORITY");
    return value != nullptr && std::string_view(value) == "1" ? shader_gate::Priority::Game
                                                              : shader_gate::Priority::BelowGame;
}

inline app::GameSetup game_setup(const std::shared_ptr<shader_gate::Gate>& gate) {
    app::GameSetup setup;
    setup.judge = [gate](std::string_view body) { return gate->check(body); };
    if (!in_process()) {
        setup.live = app::LiveHelpers::make(gate_launcher(live_priority()));
    }
    return setup;
}

// What `view` saw when it built a frame.
struct Seen {
    Clock::time_point at;
    std::uint64_t revision = 0;
    ui::TextPosition cursor;
    std::uint32_t shader_version = 0;
    bool font = false;
    bool sampler = false;
    bool running = false;
    bool stopped = false;
    bool inspected = false;  // a pixel under the pointer was read back
    std::size_t trail = 0;   // pixels on the character's trail
    std::size_t tasks = 0;
    bool judging = false;       // an edited text waits for its verdict
    std::size_t text_size = 0;  // the editor's text, in bytes
    bool compile_error = false;
    bool paused = false;
    std::uint64_t picture = 0;  // the level picture's id, with live helpers
    std::uint32_t steps = 0;    // steps of the run so far
    float shown_time = 0.0F;    // the simulated time the level shows
    std::string run_notice;     // the message over the level, if any

    // Start-up is over: the font and the sampler are in, no task runs.
    [[nodiscard]] bool settled() const { return font && sampler && tasks == 0; }
};

inline Seen observe(const app::Glintvale& state, const GameRuntime& runtime) {
    Seen seen;
    seen.at = Clock::now();
    seen.revision = state.code.revision();
    seen.cursor = state.code.cursor();
    seen.shader_version = state.scene.frag_shader().version;
    seen.font = ui::find_font(app::k_font_family, 24.0F) != nullptr;
    seen.sampler = state.setup.live ? state.setup.live.sampler->ready_for(state.compiled_text) &&
                                          state.scene.level_picture().has_value()
                                    : state.sampler.has_value();
    seen.running = std::holds_alternative<automaton::Running>(state.run_state);
    seen.stopped = std::holds_alternative<automaton::Stopped>(state.run_state);
    seen.inspected = state.inspection.has_value();
    seen.trail = state.trail.points().size();
    seen.tasks = runtime.running();
    seen.judging = state.awaited_verdict.has_value();
    seen.text_size = state.code.text().size();
    seen.paused = state.controls.paused;
    if (const auto& picture = state.scene.level_picture()) seen.picture = picture->id;
    if (const auto* running = std::get_if<automaton::Running>(&state.run_state)) {
        seen.steps = running->steps;
    }
    seen.compile_error = std::holds_alternative<automaton::CompileError>(state.run_state);
    seen.shown_time = state.shown_time;
    seen.run_notice = state.run_notice;
    return seen;
}

struct FrameRecord {
    ui::PresentedFrame frame;
    Seen seen;
};

// The game in a window of its own, as main.cpp runs it. `on_frame` is called
// on the GUI thread after each present with what the frame showed; the log
// of every frame is readable from other threads.
class GameWindow {
  public:
    using OnFrame = std::function<void(GameWindow&, const FrameRecord&)>;

    explicit GameWindow(OnFrame on_frame = {}) : on_frame_(std::move(on_frame)) {}

    Result<std::uint64_t> run(ui::RunOptions options = {}) {
        auto gate = make_gate();
        new_game_at_ = Clock::now();
        auto [state, startup] = app::new_game(game_setup(gate));
        GameRuntime runtime(std::move(state), std::move(startup), app::update, ui::Host::Window);
        runtime_ = &runtime;
        ui::WindowSettings settings;
        settings.title = std::string(app::k_title);
        const ui::Application<app::Glintvale, app::Message> application{
            [this, &runtime](const app::Glintvale& game, ui::ViewContext<app::Message>& view) {
                seen_ = observe(game, runtime);
                app::view(game, view);
            },
            app::subscription};
        options.on_present = [this](const ui::PresentedFrame& frame) {
            window_.store(frame.window->glfw());
            const FrameRecord record{frame, seen_};
            {
                std::lock_guard lock(mutex_);
                log_.push_back(record);
            }
            if (close_requested_) glfwSetWindowShouldClose(frame.window->glfw(), GLFW_TRUE);
            if (on_frame_) on_frame_(*this, record);
        };
        auto ran = ui::run_application(settings, runtime, application, options);
        gate->stop();
        runtime_ = nullptr;
        return ran;
    }

    // On the GUI thread, from `on_frame`.
    GameRuntime& runtime() { return *runtime_; }

    // From any thread: the window closes after its next frame, or at once
    // when it waits for input.
    void close() {
        close_requested_ = true;
        if (GLFWwindow* window = window_.load()) {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            ui::Ui::wake();
        }
    }

    std::vector<FrameRecord> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

    // When `run` called new_game.
    Clock::time_point new_game_at() const { return new_game_at_; }

    // The window, once it presented a frame.
    GLFWwindow* glfw() const { return window_.load(); }

  private:
    OnFrame on_frame_;
    GameRuntime* runtime_ = nullptr;
    Clock::time_point new_game_at_;
    Seen seen_;
    std::atomic<GLFWwindow*> window_{nullptr};
    std::atomic<bool> close_requested_{false};
    mutable std::mutex mutex_;
    std::vector<FrameRecord> log_;
};

// The loop draws frames without waiting for input while it has a frame limit.
inline constexpr std::uint64_t k_no_limit = 1'000'000'000;

// Starts an X server of its own for one run and points DISPLAY at it; none,
// with the run skipped, when Xvfb cannot start.
inline std::optional<FreshXServer> fresh_server(benchmark::State& state) {
    auto server = FreshXServer::start();
    if (!server) {
        state.SkipWithError(
            "Xvfb did not start (Debian package xvfb; scripts/setup.sh installs it)");
        return std::nullopt;
    }
    server->make_current();
    state.SetLabel(k_server_label);
    return server;
}

// When GLFW last delivered a key press to the window: our callback goes in
// front of the chain ImGui's backend installed (which passes on to the
// frame loop's).
inline std::atomic<std::int64_t> g_key_pressed_ns{0};
inline GLFWkeyfun g_next_key_callback = nullptr;

inline void timed_key_callback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (action == GLFW_PRESS && g_key_pressed_ns.load() == 0) {
        g_key_pressed_ns.store(nanoseconds(Clock::now()));
    }
    if (g_next_key_callback != nullptr) g_next_key_callback(window, key, scancode, action, mods);
}

// The same for mouse button presses.
inline std::atomic<std::int64_t> g_button_pressed_ns{0};
inline GLFWmousebuttonfun g_next_button_callback = nullptr;

inline void timed_button_callback(GLFWwindow* window, int button, int action, int mods) {
    if (action == GLFW_PRESS && g_button_pressed_ns.load() == 0) {
        g_button_pressed_ns.store(nanoseconds(Clock::now()));
    }
    if (g_next_button_callback != nullptr) g_next_button_callback(window, button, action, mods);
}

// Runs xdotool with `arguments` and waits for it.
inline bool xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto child = Child::spawn(command);
    if (!child) return false;
    const auto usage = child->finish(std::chrono::seconds(5));
    return usage.has_value();
}

// A key held for a tenth of a second, as a person presses one.
inline bool press(const std::string& key) {
    return xdotool({"keydown", key, "sleep", "0.1", "keyup", key});
}

}  // namespace glintvale::bench
