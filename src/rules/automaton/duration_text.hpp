// The text of a cleared run's simulated time, e.g. "6.944s" or "694.444ms".
// Depends on nothing but the standard library.
#pragma once

#include <chrono>
#include <string>

namespace glintvale::automaton {

// Three decimals rounded half up, in the largest of s, ms, µs and ns that the
// duration reaches (the unit is chosen before rounding, so 999,999,936 ns
// reads "1000.000ms").
[[nodiscard]] std::string format_duration(std::chrono::nanoseconds duration);

}  // namespace glintvale::automaton
