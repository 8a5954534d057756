// One helper process of the shader gate, as its client sees it: started by
// a launcher (launch.hpp), greeted, talked to in frames (framing.hpp) with a
// deadline on every wait, and ended: asked to leave by closing its
// connection, or killed at once. The judging Gate and the LiveHelper that
// draws levels and samples both talk to their helper through one.
//
// Pure: base and POSIX (poll, kill, waitid).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "base/posix.hpp"
#include "base/result.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/launch.hpp"

namespace glintvale::shader_gate {

// Why no message came: the deadline passed, the helper's output ended (it
// stopped), or it spoke nonsense; `why` in words for the last two.
struct Silence {
    enum class Kind { Deadline, Closed, Broken };
    Kind kind;
    std::string why;
};

class HelperProcess {
  public:
    using Clock = std::chrono::steady_clock;

    explicit HelperProcess(Launcher launch) : launch_(std::move(launch)) {}
    // Ends a running helper as end(false) does.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Launches the helper and waits up to `budget` for its greeting; why
    // not on failure (the helper is then ended).
    Status<> start(std::chrono::milliseconds budget);
    [[nodiscard]] bool running() const;

    // Sends all of `bytes` before `deadline`: Deadline when it passed first,
    // Closed when the helper stopped reading.
    Status<Silence> send(std::string_view bytes, Clock::time_point deadline);
    // The helper's next message, or why none came before `deadline`.
    Result<HelperMessage, Silence> receive(Clock::time_point deadline);

    // Closes the connection, kills the helper at once when asked (otherwise
    // after a short grace to leave by itself), reaps it and says how it
    // ended ("it was killed by signal 9 (Killed)").
    std::string end(bool kill_first);
    // Kills the helper from any thread; the thread talking to it sees its
    // connection close. Reaping stays with that thread's end().
    void kill();

  private:
    const Launcher launch_;
    // The pid is read by kill() from other threads, under the mutex; all
    // else belongs to the one thread that talks to the helper.
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    FileDescriptor socket_;
    FrameReader reader_;
};

}  // namespace glintvale::shader_gate
