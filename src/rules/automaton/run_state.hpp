// The run state machine's values and the simulation clock: 144 automaton
// steps per simulated second. Plain data: depends on nothing but the standard
// library.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace glintvale::automaton {

// A monotonic instant, as the frame clock reports it.
using Instant = std::chrono::steady_clock::time_point;

// Simulated time per automaton step: 1/144 s truncated to whole nanoseconds.
inline constexpr std::chrono::nanoseconds k_step_interval{6'944'444};

// The goals one run touched itself, whatever marks earlier runs left, and
// the step at which it had touched every one: what a best time counts, the
// same however the steps fall into frames.
struct OwnTouches {
    std::vector<bool> goals;                   // in the level's goal order
    std::optional<std::uint32_t> all_touched;  // the step that touched the last

    friend bool operator==(const OwnTouches&, const OwnTouches&) = default;
};

// The character is being simulated.
struct Running {
    Instant started;           // when Run was pressed
    std::uint32_t steps = 0;   // automaton steps done since then
    bool facing_left = false;  // walking direction; false walks towards larger x
    OwnTouches touches;        // since Run

    friend bool operator==(const Running&, const Running&) = default;
};

// Nothing moves; Run is offered.
struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
};

// The player's shader did not compile; its error is shown instead of the level.
struct CompileError {
    friend bool operator==(const CompileError&, const CompileError&) = default;
};

// Every goal was touched.
struct Cleared {
    std::chrono::nanoseconds duration{0};  // simulated time: steps x k_step_interval
    // The step at which this run had touched every goal itself; none when
    // marks left by an earlier run were needed. Only such a run sets a best.
    std::optional<std::uint32_t> own_steps;
    bool facing_left = false;  // the walking direction after the last step

    friend bool operator==(const Cleared&, const Cleared&) = default;
};

using RunState = std::variant<Running, Stopped, CompileError, Cleared>;

}  // namespace glintvale::automaton
