// The shader gate: judges every new shader text in a helper process before
// the game's scene and sampler take it, so that no text the player types can
// freeze the game. The helper compiles the text as the game does and draws
// the whole level with it (serve.hpp); when it takes longer than the limits
// allow, the gate kills it and says the text is too slow. Work stuck inside
// the shader compiler or the software driver cannot be stopped in-process,
// but a process can always be killed.
//
// The client half of the gate (the helper half is helper/serve.hpp): knows
// the verdicts and the framing; nothing of the GPU, the game's rules or its
// GUI. base and POSIX only (fork, posix_spawn, poll, kill).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/posix.hpp"
#include "base/result.hpp"
#include "shader_gate/budgets.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/helper_process.hpp"
#include "shader_gate/launch.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::shader_gate {

// The gate's deadlines (budgets.hpp says what each one holds) and its cache.
struct Limits {
    std::chrono::milliseconds compile_budget{budget::k_compile};
    std::chrono::milliseconds draw_budget{budget::k_draw};
    std::chrono::milliseconds start_budget{budget::k_start};
    // A text that is slow to draw is still refused by the timed draw, or at
    // this deadline.
    std::chrono::milliseconds first_draw_budget{budget::k_first_draw};
    // Verdicts of the most recent distinct texts kept to answer again at once.
    std::size_t cached_verdicts = 8;
};

// What the gate has done so far, for diagnostics and tests.
struct GateStats {
    std::uint64_t helpers_started = 0;  // processes spawned
    std::uint64_t requests_sent = 0;    // texts handed to a helper
    std::uint64_t waiting = 0;          // checks now waiting for their turn
};

class Gate {
  public:
    // The helper comes from `launch` (launch.hpp), on the first check and
    // again after each kill: the game's from its zygote.
    explicit Gate(Launcher launch, Limits limits = {});
    // The helper is `executable arguments...`, spawned without a shell.
    Gate(std::filesystem::path executable, std::vector<std::string> arguments,
         Limits limits = {});
    // Closes the helper's connection, which makes it leave at once, kills it
    // if it has not left within a fifth of a second, and reaps it. No check
    // may be running (stop() ends a running one).
    ~Gate();

    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The verdict on `body` (the player's text, without the header). Blocks;
    // safe from any number of threads. One text at a time goes to the helper;
    // a check still waiting for its turn when a newer one arrives returns
    // Superseded at once (the newest wins; the one in the helper runs to its
    // verdict or its deadline). A text that compiles has compile_budget to
    // compile, then first_draw_budget for the driver's compile plus three
    // draw budgets (two draws and a margin) to be drawn; past that the helper
    // is killed and the verdict is TooSlow. A helper that dies while it
    // judges a text (the driver or the compiler crashed on it) also makes the
    // text TooSlow, with a text that says so: the game would crash on it
    // too. A recent text's verdict comes back without asking the helper.
    // Unavailable when the helper could not be started or broke the framing:
    // the caller may check in-process instead.
    Verdict check(std::string_view body);

    // Kills the helper: the check it was serving and every waiting one return
    // Superseded, every later one Unavailable. For a game that is closing.
    void stop();

    [[nodiscard]] GateStats stats() const;
    [[nodiscard]] const Limits& limits() const { return limits_; }

  private:
    // The request itself, by the one check whose turn it is.
    Verdict ask(std::string_view body);
    const Verdict* cached(std::string_view body);
    void remember(std::string_view body, const Verdict& verdict);

    const Limits limits_;

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t newest_ = 0;  // ticket of the newest check
    bool busy_ = false;         // a check is talking to the helper
    bool stopped_ = false;
    GateStats stats_;
    std::deque<std::pair<std::string, Verdict>> cache_;  // newest first
    // Talked to by the busy check alone; killed by stop() from any thread.
    HelperProcess helper_;
};

}  // namespace glintvale::shader_gate
