// Due-step counting, per-step work and the end-of-frame completion check.
#include "rules/automaton/schedule.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <variant>

#include "rules/automaton/stepping_rule.hpp"

namespace glintvale::automaton {

namespace {

constexpr std::int64_t k_nanoseconds_per_second = 1'000'000'000;
constexpr std::uint32_t k_u32_max = std::numeric_limits<std::uint32_t>::max();

// Nanosecond part plus whole seconds x 1e9, every operation in float.
float float_nanoseconds(std::chrono::nanoseconds duration) {
    // Splitting off whole seconds first keeps the remainder below 1e9. A float holds every integer
    // only up to 2^24, so k_step_interval, at 6,944,444, converts exactly but longer times may be
    // rounded.
    const std::int64_t count = duration.count();
    const auto seconds = static_cast<float>(count / k_nanoseconds_per_second);
    const auto nanoseconds = static_cast<float>(count % k_nanoseconds_per_second);
    return nanoseconds + seconds * 1'000'000'000.0F;
}

// Float to unsigned 32-bit: negative and NaN give 0, too large gives the maximum.
std::uint32_t saturate_to_u32(float value) {
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // here. Both guards are needed because casting an out-of-range float to an integer is
    // undefined.
    if (!(value > 0.0F)) return 0;
    if (value >= 4294967296.0F) return k_u32_max;
    return static_cast<std::uint32_t>(value);
}

// value + delta kept within 0..2^32-1: an unsigned coordinate never wraps.
std::uint32_t add_clamped(std::uint32_t value, int delta) {
    // The 64-bit sum can go below zero or past the maximum before it is clamped: 0 with a delta of
    // -1 gives -1, then 0.
    const std::int64_t sum = std::int64_t{value} + delta;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, k_u32_max));
}

void report_sampling_failure(const SampleError& error) {
    std::cout << "No image returned! Error: " << error.message << std::endl;
}

void apply(const Move& move, bool& facing_left, Character& character) {
    character.x = add_clamped(character.x, move.dx);
    character.y = add_clamped(character.y, move.dy);
    character.animation = move.animation;
    if (move.turn) facing_left = !facing_left;
}

// Marks the goals within reach of where the character stands as step `step`
// begins, the position that step checks the level's goals at.
void touch_goals(OwnTouches& touches, const World& world, std::uint32_t step) {
    const std::vector<level::Goal>& goals = world.level.goals;
    touches.goals.resize(goals.size(), false);
    bool all = true;
    for (std::size_t i = 0; i < goals.size(); ++i) {
        if (level::within_reach(goals[i], world.character.x, world.character.y)) {
            touches.goals[i] = true;
        }
        // Uses the accumulated marks, not just this step's reach, so goals touched at different
        // steps count together. With no goals at all, `all` stays true and the first step is
        // recorded.
        all = all && touches.goals[i];
    }
    if (all && !touches.all_touched) touches.all_touched = step;
}

}  // namespace

std::uint32_t due_steps(Instant started, std::uint32_t steps_done, Instant now) {
    // Measured from the run's start, not from the previous frame, so a leftover part of an
    // interval carries over. If 20 ms have passed since the last step, the quotient is about 2.88:
    // two steps are due and some 6.1 ms remain for the next frame.
    const Instant last_step = started + run_duration(steps_done);
    const std::chrono::nanoseconds elapsed =
        now > last_step ? std::chrono::nanoseconds{now - last_step} : std::chrono::nanoseconds{0};
    const float due = float_nanoseconds(elapsed) / float_nanoseconds(k_step_interval);
    return saturate_to_u32(std::floor(due));
}

float step_time(std::uint32_t step_number) {
    const std::int64_t count = run_duration(step_number).count();
    return static_cast<float>(count / k_nanoseconds_per_second) +
           static_cast<float>(count % k_nanoseconds_per_second) / 1'000'000'000.0F;
}

std::chrono::nanoseconds run_duration(std::uint32_t steps) {
    // Widened to 64 bits: even 2^32 - 1 steps come to about 3e16 ns, well within range.
    return k_step_interval * std::int64_t{steps};
}

std::optional<SampleImage> perform_step(std::uint32_t step_number, bool& facing_left,
                                        const World& world) {
    Character& character = world.character;
    // The check sees the position before this step's move, so a goal reached by the move counts
    // only when the next step begins. The uniforms follow it and precede sampling, because the
    // sample is taken around the position they carry.
    world.level.check_goals(character.x, character.y);
    world.uniforms.update_uniforms(step_time(step_number), character, world.level.goals);
    if (world.sampler == nullptr) return std::nullopt;

    SampleResult result = world.sampler->sample();
    if (!result) {
        report_sampling_failure(result.error());
        return std::nullopt;
    }
    const SampleImage& image = result.value();
    apply(step_rule(view_of(image), facing_left), facing_left, character);
    return image;
}

std::optional<SampleImage> advance(RunState& run_state, Instant now, const World& world) {
    const auto* running = std::get_if<Running>(&run_state);
    if (running == nullptr) return std::nullopt;
    // Called even when zero steps are due, so that the completion check still runs.
    return advance_by(run_state, due_steps(running->started, running->steps, now), world);
}

std::optional<SampleImage> advance_by(RunState& run_state, std::uint32_t steps,
                                      const World& world) {
    auto* running = std::get_if<Running>(&run_state);
    if (running == nullptr) return std::nullopt;

    // The step count saturates instead of wrapping: after 2^32 - 1 steps
    // (about 345 days) no further step becomes due.
    const std::uint32_t first = running->steps;
    // Capping at the room left keeps first + done + 1 from wrapping.
    const std::uint32_t due = std::min(steps, k_u32_max - first);
    std::optional<SampleImage> last_image;
    std::uint32_t done = 0;
    while (done < due) {
        const std::uint32_t step = first + done + 1;
        // Must precede perform_step, which moves the character; both then judge the goals from the
        // same position.
        touch_goals(running->touches, world, step);
        auto image = perform_step(step, running->facing_left, world);
        // A later step without an image leaves the last good one in place.
        if (image) last_image = image;
        ++done;
        // Asked only after a step is done and counted, so a spent budget still lets one step
        // through per call and the remainder stays due.
        if (world.budget_spent && world.budget_spent()) break;
    }
    running->steps = first + done;

    if (world.level.completed()) {
        // The new state is built from `running` before the assignment replaces the Running it
        // points to; the pointer must not be used afterwards.
        run_state = Cleared{run_duration(running->steps), running->touches.all_touched,
                            running->facing_left};
    }
    return last_image;
}

}  // namespace glintvale::automaton
