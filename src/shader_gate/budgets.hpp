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

}  // namespace glintvale::shader_gate::budget
