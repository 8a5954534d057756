// The deadlines that the gate judges a text by, from which the window's live
// helpers take theirs: a text the gate lets through must not be refused
// afterwards for being slow in a way the gate allowed. The gate's Limits and
// the live helpers' LiveLimits default to these; tests set their own.
// Pure: the standard library only.
#pragma once

#include <chrono>

namespace glintvale::shader_gate::budget {

// A helper's start, its devices included: the same helper program for the
// gate and the live helpers.
inline constexpr std::chrono::milliseconds k_start{10000};
// Validation and the level pipeline's trial. Nothing the player writes by
// hand comes near; text built to stall the compiler does.
inline constexpr std::chrono::milliseconds k_compile{2000};
// The driver's own compile at the first draw, before the draws are timed.
// Wide: on a machine busy with other work it can take seconds, and a text
// refused for that would be refused wrongly.
inline constexpr std::chrono::milliseconds k_first_draw{6000};
// One draw of the whole 1024 x 1024 level, timed in the helper. The scene
// draws the level every frame: a quarter of a second is already a stutter,
// and anything slower stalls the window.
inline constexpr std::chrono::milliseconds k_draw{250};

// A machine busy with other work only ever adds to a draw's time, so the
// fastest of a few draws is the shader's own cost. A timed draw over the
// budget but within four times it may be load and is timed again, up to
// k_timed_draws draws in all; one further over is the shader's own.
inline constexpr int k_timed_draws = 3;
inline constexpr int k_load_allowance = 4;

// Whether a text whose timed draw number `draws_timed` (from 1) took `cost`
// against `budget` is drawn and timed once more before it is judged.
[[nodiscard]] constexpr bool time_draw_again(std::chrono::nanoseconds cost,
                                             std::chrono::nanoseconds budget, int draws_timed) {
    return cost > budget && cost <= k_load_allowance * budget && draws_timed < k_timed_draws;
}

}  // namespace glintvale::shader_gate::budget
