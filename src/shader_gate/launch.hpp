// How the gate gets a helper process: spawned from a program file, or forked
// by the zygote, a process the game forks from itself at start-up, before
// any thread, GPU device or window exists. A forked helper runs the code the
// game was started with, so it starts whatever became of the program file
// since (replaced by an upgrade, removed by a rebuild).
//
// The zygote's connection carries one request at a time: a byte, 'H' for a
// helper at the game's priority or 'L' for one below it, with the new
// helper's end of its connection attached (SCM_RIGHTS); the answer is a
// signed 32-bit little-endian number, the helper's pid, or minus the errno
// of the fork that failed. The zygote forks a short-lived child that forks
// the helper and leaves at once; the game is its processes' subreaper
// (PR_SET_CHILD_SUBREAPER), so the helper becomes the game's own child,
// which the gate signals and reaps as it would a spawned one. The zygote
// leaves when the game's end of its connection closes.
//
// POSIX and Linux only (fork, sendmsg, prctl); nothing of the GPU.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/posix.hpp"
#include "base/result.hpp"

namespace glintvale::shader_gate {

// A helper just started: its process, a child of this one, and this
// process's end of the connection that is its stdin and stdout.
struct Launched {
    pid_t pid = 0;
    FileDescriptor socket;
};

// How a helper's threads share the processors with the game's. The gate's
// helper judges a text by the time its draws take, so it runs as the game
// does. The helpers that draw and sample for the window run below it: the
// player's shader, however slow, then takes from the window only what the
// window leaves over, and the window keeps drawing and answering input.
enum class Priority { Game, BelowGame };
// How much nicer (setpriority) a BelowGame helper is than the game: a tenth
// of the game's share of a busy processor.
inline constexpr int k_below_game_niceness = 10;

// Starts one helper; why not, in words, on failure. Called from any thread,
// one call at a time per gate.
using Launcher = std::function<Result<Launched>()>;

// A helper spawned from `executable arguments...`, without a shell.
Launcher spawn_launcher(std::filesystem::path executable, std::vector<std::string> arguments);

class Zygote {
  public:
    // What each helper runs, its connection on stdin and stdout; its return
    // value is the helper's exit status.
    using Serve = int (*)();

    // Forks the zygote now. Call it before this process starts any thread:
    // the helpers it forks are copies of this process as it is now. Makes
    // this process the subreaper of its descendants.
    static Result<std::shared_ptr<Zygote>> start(Serve serve);

    ~Zygote();
    Zygote(const Zygote&) = delete;
    Zygote& operator=(const Zygote&) = delete;

    // A new helper; thread-safe. It is given its priority before it starts
    // serving, while it has one thread, so every thread it starts has it.
    Result<Launched> launch(Priority priority = Priority::Game);
    // launch() as a Launcher, keeping the zygote alive.
    static Launcher launcher(std::shared_ptr<Zygote> zygote, Priority priority = Priority::Game);

    [[nodiscard]] pid_t pid() const { return pid_; }

  private:
    Zygote(pid_t pid, FileDescriptor control) : pid_(pid), control_(std::move(control)) {}

    pid_t pid_;
    std::mutex mutex_;
    FileDescriptor control_;
};

}  // namespace glintvale::shader_gate
