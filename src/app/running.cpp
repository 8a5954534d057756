// The run: its start and stop, the steps due at each frame, the controls
// that study it, and the inspector's read of the pixel under the pointer.
#include "app/running.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <span>

#include "app/live_level.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "sampler/automaton_link.hpp"

namespace glintvale::app {

namespace {

std::uint64_t next_image_id() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// The scene and the sampler see what the automaton's steps push; each step
// starts where the character stands, which goes on the trail.
class StateSink final : public automaton::UniformSink {
  public:
    explicit StateSink(Glintvale& state) : state_(state) {}
    void update_uniforms(float time, const automaton::Character& character,
                         std::span<const level::Goal>) override {
        app::update_uniforms(state_, time);
        state_.trail.add(character.x, character.y);
    }

  private:
    Glintvale& state_;
};

// The instant of the last step done: a clock set here has no step due.
ui::Instant last_step_instant(const automaton::Running& running) {
    return running.started + automaton::run_duration(running.steps);
}

// Performs the steps due at `now`, within the frame's budget when `budgeted`.
void advance_run(Glintvale& state, ui::Instant now, bool budgeted) {
    StateSink sink(state);
    std::optional<sampler::SamplerSource> sampled;
    std::optional<automaton::LevelImageSource> from_image;
    std::optional<LiveSampleSource> from_helper;
    std::optional<sampler::SteppedSource> stepped;
    automaton::SampleSource* source = nullptr;
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (state.level_image) {
        source = &from_image.emplace(*state.level_image, state.character);
    } else if (state.setup.live) {
        // Until the sampling helper holds the text in force (at start-up,
        // or being brought back), the run waits: its steps stay due.
        if (!state.setup.live.sampler->ready_for(state.compiled_text)) return;
        source = &from_helper.emplace(state);
    } else if (state.sampler && state.setup.step_moving_levels_ahead && running != nullptr) {
        source = &stepped.emplace(*state.sampler, state.steps_ahead, state.character, *running);
    } else if (state.sampler) {
        source = &sampled.emplace(*state.sampler);
    }
    automaton::World world{state.character, state.level, source, sink};
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (budgeted && state.setup.step_budget.count() > 0) {
        deadline = std::chrono::steady_clock::now() + state.setup.step_budget;
    }
    // Faster than 1x a frame holds many steps: it ends at the step that
    // reaches the last goal, so that the cleared time is that of a run
    // stepped one frame at a time, not rounded up to the frame.
    const bool fast = state.controls.speed > 1;
    if (deadline || fast) {
        world.budget_spent = [&state, deadline, fast] {
            return (fast && state.level.completed()) ||
                   (deadline && std::chrono::steady_clock::now() >= *deadline);
        };
    }
    if (auto image = automaton::advance(state.run_state, now, world)) {
        state.sample_preview = SamplePreview{*image, next_image_id()};
    }
    if (from_helper && from_helper->failure()) {
        state.sampler_restart_due = true;
        stop_turned_slow(state, "reading the level around the character", *from_helper->failure(),
                         from_helper->failed_at());
    }
    state.trail.add(state.character.x, state.character.y);
    // The level under the pointer may have changed with the step's time.
    if (state.inspection) inspect(state, state.inspection->pixel);
}
}  // namespace

// A static shader's level, read back whole once, when the sampler draws that
// very shader; otherwise, or when the read-back fails, the steps sample.
void read_static_level(Glintvale& state) {
    if (state.level_image || !state.static_version || !state.sampler ||
        state.sampler->shader_version() != state.static_version) {
        return;
    }
    auto image = sampler::read_level_image(*state.sampler);
    if (!image) {
        spdlog::warn("The level was not read back whole ({}); every step samples it",
                     image.error().message);
        return;
    }
    state.level_image = std::move(image).value();
}

void put_character_at_start(Glintvale& state) {
    state.character = automaton::character_at_start(state.level);
}

void stop(Glintvale& state) {
    if (state.awaited_verdict) state.awaited_verdict->run_requested = false;
    state.run_notice.clear();
    put_character_at_start(state);
    state.run_state = automaton::Stopped{};
    state.level.reset_goals();
    state.controls.paused = false;
    state.trail.clear();
    update_uniforms(state, 0.0F);
}

// --- Inspecting ---------------------------------------------------------------

// Reads the pixel as the automaton would standing there now: the sampler
// renders the level with the time shown and the character moved onto the
// pixel, and its centre pixel is the one asked for.
void inspect(Glintvale& state, level::PixelPosition pixel) {
    state.inspection.reset();
    automaton::Character there = state.character;
    there.x = pixel.x;
    there.y = pixel.y;
    if (state.setup.live) {
        const auto rgba = inspect_in_helper(state, sampler::uniforms_for(state.shown_time, there));
        if (rgba) state.inspection = Inspection{pixel, *rgba, automaton::is_solid(*rgba)};
        return;
    }
    if (!state.sampler || !state.sampler->shader_version()) return;
    state.sampler->update_uniforms(sampler::uniforms_for(state.shown_time, there));
    const sampler::SampleOutcome outcome = state.sampler->sample();
    state.sampler->update_uniforms(sampler::uniforms_for(state.shown_time, state.character));
    if (!outcome) {
        spdlog::warn("The inspector could not read the level: {}", to_string(outcome.error()));
        return;
    }
    const sampler::SampleBytes& bytes = outcome.value();
    const std::uint32_t side = state.sampler->side();
    const std::size_t centre = (std::size_t{side / 2} * side + side / 2) * 4;
    if (bytes.size() < centre + 4) return;
    const automaton::Rgba rgba{bytes[centre], bytes[centre + 1], bytes[centre + 2],
                               bytes[centre + 3]};
    state.inspection = Inspection{pixel, rgba, automaton::is_solid(rgba)};
}

// --- Running ------------------------------------------------------------------

void tick(Glintvale& state, ui::Instant instant) {
    if (!std::holds_alternative<automaton::Running>(state.run_state)) return;
    RunControls& controls = state.controls;
    if (controls.paused) return;
    if (controls.last_frame) {
        controls.clock += (instant - *controls.last_frame) * std::int64_t{controls.speed};
    }
    controls.last_frame = instant;
    advance_run(state, controls.clock, true);
}

void start_run(Glintvale& state) {
    state.run_notice.clear();
    state.level_drawing.run += 1;
    const auto started = std::chrono::steady_clock::now();
    state.run_state = automaton::Running{started, 0, false, {}};
    state.controls.paused = false;
    state.controls.clock = started;
    state.controls.last_frame = started;
    state.trail.clear();
    state.trail.add(state.character.x, state.character.y);
}

// Run: at once, or once the text being judged is in force.
void run(Glintvale& state) {
    if (state.awaited_verdict) {
        state.awaited_verdict->run_requested = true;
        return;
    }
    read_static_level(state);
    start_run(state);
}

// Pausing drops the steps that fell due but were not done yet: the run
// stands exactly where its last step left it.
void pause(Glintvale& state) {
    auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (running == nullptr || state.controls.paused) return;
    state.controls.paused = true;
    state.controls.clock = last_step_instant(*running);
    state.controls.last_frame.reset();
}

void resume(Glintvale& state) {
    if (!std::holds_alternative<automaton::Running>(state.run_state)) return;
    state.controls.paused = false;
    state.controls.last_frame.reset();
}

// Exactly one step falls due: the clock moves to the next step's instant.
void step_once(Glintvale& state) {
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (running == nullptr || !state.controls.paused) return;
    state.controls.clock = last_step_instant(*running) + automaton::k_step_interval;
    advance_run(state, state.controls.clock, false);
}

// A new pace starts from the last step done.
void set_speed(Glintvale& state, std::uint32_t speed) {
    if (std::find(k_speeds.begin(), k_speeds.end(), speed) == k_speeds.end()) return;
    state.controls.speed = speed;
    if (const auto* running = std::get_if<automaton::Running>(&state.run_state)) {
        state.controls.clock = last_step_instant(*running);
        state.controls.last_frame.reset();
    }
}

}  // namespace glintvale::app
