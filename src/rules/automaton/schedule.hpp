// The step schedule: each frame performs every automaton step that fell due
// since the last step done, 144 steps per simulated second whatever the frame
// rate, then ends the run as cleared once every goal is reached. Each step
// checks the goals, pushes the uniforms, asks for a sample and moves the
// character by the stepping rule. Pure game rules: the GPU and the screen are
// reached only through SampleSource and UniformSink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "rules/automaton/character.hpp"
#include "rules/automaton/run_state.hpp"
#include "rules/automaton/sample.hpp"
#include "rules/automaton/sample_source.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "rules/level/level.hpp"

namespace glintvale::automaton {

// The parts of the application state that the simulation works on.
struct World {
    Character& character;
    level::Level& level;
    SampleSource* sampler;  // null until a sampler exists: steps then never move
    UniformSink& uniforms;
    // Asked after each step of a frame: true when the frame's time for steps
    // is used up. The steps left stay due for the next frame; steps count
    // from the run's start, so the run goes step for step the same. Empty:
    // every due step is done at once.
    std::function<bool()> budget_spent = {};
};

// How many steps are due at `now` for a run started at `started` with
// `steps_done` steps done: the elapsed time since the last step divided by the
// step interval, both in 32-bit float nanoseconds, rounded down and saturated
// to the unsigned 32-bit range. An instant before the last step gives 0.
[[nodiscard]] std::uint32_t due_steps(Instant started, std::uint32_t steps_done, Instant now);

// The simulated time of step `step_number` in 32-bit float seconds: whole
// seconds plus nanoseconds / 1e9 of step_number x k_step_interval.
[[nodiscard]] float step_time(std::uint32_t step_number);

// The simulated time of a run of `steps` steps, exact in nanoseconds.
[[nodiscard]] std::chrono::nanoseconds run_duration(std::uint32_t steps);

// Performs automaton step `step_number`: checks the goals at the current
// position, pushes the uniforms, samples and moves. Without a sampler, or when
// sampling fails (reported on standard output), the character stays put.
// Returns the image it read, if any.
std::optional<SampleImage> perform_step(std::uint32_t step_number, bool& facing_left,
                                        const World& world);

// Handles one frame at `now`: while Running, performs the due steps in order
// (fewer when the world's budget runs out, at least one when any is due) and
// then clears the run if every goal is reached, even when no step was due.
// Any other run state is left alone. Returns the last image read, if any.
std::optional<SampleImage> advance(RunState& run_state, Instant now, const World& world);

// The same for `steps` steps, whatever the clock says: those of a frame
// whose steps were taken elsewhere (fewer when the world's budget runs out,
// at least one when `steps` is not 0), then the completion check.
std::optional<SampleImage> advance_by(RunState& run_state, std::uint32_t steps, const World& world);

}  // namespace glintvale::automaton
