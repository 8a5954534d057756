// The run: its start and stop, the steps due at each frame, the controls
// that study it, and the inspector's read of the pixel under the pointer;
// with live helpers, the batches of steps and the reads that the sampling
// helper answers off the GUI thread.
#include "app/running.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/live_level.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "sampler/automaton_link.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/helper/serve.hpp"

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
    std::optional<sampler::SteppedSource> stepped;
    automaton::SampleSource* source = nullptr;
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (state.level_image) {
        source = &from_image.emplace(*state.level_image, state.character);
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
    state.trail.add(state.character.x, state.character.y);
    // The level under the pointer may have changed with the step's time.
    if (state.inspection) inspect(state, state.inspection->pixel);
}

// --- Steps taken in the sampling helper -------------------------------------

constexpr std::string_view k_reading = "reading the level around the character";

// Most steps one batch asks for.
constexpr std::uint32_t k_max_batch_steps = 16384;

// The steps the sampling helper took, replayed through the game's own
// automaton: each record answers the step whose character stands where the
// record says. The replay ends before a step whose record does not fit.
class ReplaySource final : public automaton::SampleSource {
  public:
    ReplaySource(const std::vector<shader_gate::StepRecord>& records,
                 const automaton::Character& character)
        : records_(records), character_(character) {}

    automaton::SampleResult sample() override {
        if (!next_fits()) return automaton::SampleError{"the helper's steps went elsewhere"};
        return automaton::SampleImage(records_[next_++].pixels);
    }

    // How many records answered a step.
    [[nodiscard]] std::size_t used() const { return next_; }
    // Whether the next record is that of the character where it stands.
    [[nodiscard]] bool next_fits() const {
        return next_ < records_.size() && records_[next_].x == character_.x &&
               records_[next_].y == character_.y;
    }

  private:
    const std::vector<shader_gate::StepRecord>& records_;
    const automaton::Character& character_;
    std::size_t next_ = 0;
};

// The end of a frame with no step due and none on its way: the run clears
// once every goal is reached, as after any frame.
void complete_without_steps(Glintvale& state) {
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (running == nullptr || state.run_batches.in_flight ||
        automaton::due_steps(running->started, running->steps, state.controls.clock) > 0) {
        return;
    }
    StateSink sink(state);
    const automaton::World world{state.character, state.level, nullptr, sink};
    (void)automaton::advance_by(state.run_state, 0, world);
}

}  // namespace

void drop_batches(Glintvale& state) {
    state.run_batches.epoch += 1;
}

Task ask_for_steps(Glintvale& state) {
    RunBatches& batches = state.run_batches;
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (!state.setup.live || batches.in_flight || running == nullptr) return {};
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - running->steps;
    const std::uint32_t due =
        std::min({automaton::due_steps(running->started, running->steps, state.controls.clock),
                  k_max_batch_steps, room});
    if (due == 0) return {};
    batches.in_flight = true;
    const shader_gate::StepRun request{
        .x = state.character.x,
        .y = state.character.y,
        .facing_left = running->facing_left,
        .character_size = state.character.size,
        .first_step = running->steps + 1,
        .count = due,
        // Above 1x a moving level's steps are computed ahead on the GPU.
        .ahead = state.controls.speed > 1,
        .work_budget =
            std::chrono::duration_cast<std::chrono::microseconds>(state.setup.step_budget),
    };
    return Task::perform([sampler = state.setup.live.sampler, text = state.compiled_text, request,
                          epoch = batches.epoch]() -> Message {
        message::StepsTaken taken{epoch, request, {}, std::nullopt};
        auto steps = sampler->step_run(text, request);
        if (steps) {
            taken.steps = std::move(steps).value();
        } else {
            taken.failure = std::move(steps).error();
        }
        return taken;
    });
}

void steps_taken(Glintvale& state, message::StepsTaken& taken) {
    RunBatches& batches = state.run_batches;
    batches.in_flight = false;
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (taken.epoch != batches.epoch || running == nullptr) return;
    const shader_gate::StepRun& asked = taken.asked;
    if (taken.failure) {
        state.sampler_restart_due = true;
        stop_turned_slow(state, k_reading, *taken.failure, automaton::step_time(asked.first_step));
        return;
    }
    if (asked.first_step != running->steps + 1 || asked.facing_left != running->facing_left) {
        return;
    }
    if (!taken.steps.not_ahead.empty()) {
        spdlog::debug("Steps are sampled one at a time: {}", taken.steps.not_ahead);
    }
    const std::vector<shader_gate::StepRecord>& records = taken.steps.records;
    ReplaySource replay(records, state.character);
    StateSink sink(state);
    automaton::World world{state.character, state.level, &replay, sink};
    // Asked faster than 1x, the replay ends at the step that reaches the
    // last goal, as a frame does in this process.
    const bool fast = asked.ahead;
    world.budget_spent = [&] { return !replay.next_fits() || (fast && state.level.completed()); };
    const auto count = static_cast<std::uint32_t>(replay.next_fits() ? records.size() : 0);
    if (auto image = automaton::advance_by(state.run_state, count, world)) {
        state.sample_preview = SamplePreview{*image, next_image_id()};
    }
    const std::uint64_t done = replay.used();
    batches.counts.batches += 1;
    batches.counts.steps += done;
    batches.counts.computed_ahead += std::min<std::uint64_t>(taken.steps.computed_ahead, done);
    if (taken.steps.from_level) batches.counts.from_level += done;
    state.trail.add(state.character.x, state.character.y);
}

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
    drop_batches(state);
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
    if (state.setup.live) {
        state.inspector.pointer = pixel;
        return;
    }
    state.inspection.reset();
    automaton::Character there = state.character;
    there.x = pixel.x;
    there.y = pixel.y;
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

void stop_inspecting(Glintvale& state) {
    state.inspection.reset();
    state.inspector.pointer.reset();
    // Back on the same pixel, it is read afresh.
    state.inspector.uniforms.clear();
}

Task ask_for_inspection(Glintvale& state) {
    InspectorReads& reads = state.inspector;
    if (!state.setup.live || reads.in_flight || !reads.pointer) return {};
    const level::PixelPosition pixel = *reads.pointer;
    automaton::Character there = state.character;
    there.x = pixel.x;
    there.y = pixel.y;
    std::string uniforms =
        shader_gate::uniform_bytes(sampler::uniforms_for(state.shown_time, there));
    const std::uint64_t generation = state.level_drawing.generation;
    if (generation == reads.generation && uniforms == reads.uniforms) return {};
    reads.in_flight = true;
    reads.generation = generation;
    reads.uniforms = uniforms;
    return Task::perform([sampler = state.setup.live.sampler, text = state.compiled_text, pixel,
                          generation, uniforms = std::move(uniforms)]() -> Message {
        message::Inspected read{pixel, generation, uniforms, std::nullopt};
        auto pixels = sampler->sample_in_use(text, uniforms);
        if (!pixels) {
            spdlog::debug("The inspector could not read the level: {}", pixels.error().text);
            return read;
        }
        const auto& bytes = pixels.value();
        const std::size_t centre = (std::size_t{1} * shader_gate::k_live_sample_side + 1) * 4;
        if (bytes.size() >= centre + 4) {
            read.rgba = automaton::Rgba{bytes[centre], bytes[centre + 1], bytes[centre + 2],
                                        bytes[centre + 3]};
        }
        return read;
    });
}

void inspected(Glintvale& state, const message::Inspected& read) {
    InspectorReads& reads = state.inspector;
    reads.in_flight = false;
    // The pointer has moved, or the text changed: the next read is asked for.
    if (reads.pointer != read.pixel || read.generation != state.level_drawing.generation) return;
    if (!read.rgba) {
        state.inspection.reset();
        return;
    }
    state.inspection = Inspection{read.pixel, *read.rgba, automaton::is_solid(*read.rgba)};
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
    if (state.setup.live) {
        // The steps due are asked of the sampling helper (ask_for_steps).
        complete_without_steps(state);
        return;
    }
    advance_run(state, controls.clock, true);
}

void start_run(Glintvale& state) {
    drop_batches(state);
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
    drop_batches(state);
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
// With live helpers a step asked for while another is on its way falls due
// after it.
void step_once(Glintvale& state) {
    const auto* running = std::get_if<automaton::Running>(&state.run_state);
    if (running == nullptr || !state.controls.paused) return;
    if (state.setup.live) {
        state.controls.clock = std::max(state.controls.clock, last_step_instant(*running)) +
                               automaton::k_step_interval;
        return;
    }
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
