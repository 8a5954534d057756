// Starting, talking to and ending one helper process.
#include "shader_gate/helper_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

// How long a helper that lost its connection may take to leave by itself
// before it is killed.
constexpr std::chrono::milliseconds k_exit_grace{200};

// "it exited with status 1", "it was killed by signal 11 (Segmentation fault)".
std::string ending_words(const siginfo_t& info) {
    // si_status holds an exit code or a signal number depending on si_code. Death by a signal,
    // with or without a core dump, takes the second path.
    if (info.si_code == CLD_EXITED) {
        return "it exited with status " + std::to_string(info.si_status);
    }
    // Null for a number the C library does not know as a signal; the words then stop after the
    // number.
    const char* description = sigdescr_np(info.si_status);
    return "it was killed by signal " + std::to_string(info.si_status) +
           (description != nullptr ? " (" + std::string(description) + ")" : std::string());
}

// 0 means that the deadline has passed and nothing else: with 0.3 ms left this gives 1, so callers
// can take 0 as their cue to give up.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // Rounded up, so that a wake-up never comes before the deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

HelperProcess::~HelperProcess() {
    if (running()) (void)end(false);
}

// Stays true for a helper that has exited by itself until end() reaps it.
bool HelperProcess::running() const {
    std::lock_guard lock(mutex_);
    return pid_ != 0;
}

void HelperProcess::kill() {
    std::lock_guard lock(mutex_);
    // A nonzero pid_ has not been reaped, since end() reaps and clears it under this mutex, so the
    // signal cannot reach a stranger. The test for 0 matters too: kill with pid 0 signals the
    // caller's whole process group.
    if (pid_ != 0) ::kill(pid_, SIGKILL);
}

// Expects no helper to be running, because pid_ and socket_ are overwritten. The budget counts
// from the end of the launch, not from the call.
Status<> HelperProcess::start(std::chrono::milliseconds budget) {
    auto launched = launch_();
    if (!launched) return Error{launched.error()};
    {
        std::lock_guard lock(mutex_);
        // Stored before the wait for the greeting, so that kill() from another thread can cut that
        // wait short.
        pid_ = launched.value().pid;
    }
    socket_ = std::move(launched.value().socket);
    // A fresh reader, so that half a frame from an earlier helper is not joined to this one's
    // first bytes.
    reader_ = FrameReader();

    auto greeting = receive(Clock::now() + budget);
    if (!greeting) {
        if (greeting.error().kind == Silence::Kind::Deadline) {
            (void)end(true);
            return Error{"The shader checker did not get ready within " +
                         std::to_string(budget.count()) + " ms"};
        }
        // Not killed first, so a helper that gave up by itself still reports its own status, as in
        // "(it exited with status 2)".
        return Error{"The shader checker stopped before it was ready: " + greeting.error().why +
                     " (" + end(false) + ")"};
    }
    if (std::holds_alternative<Ready>(greeting.value())) return Ok{};
    if (const auto* refused = std::get_if<Refused>(&greeting.value())) {
        const std::string reason = refused->reason;
        (void)end(false);
        return Error{"The shader checker cannot check shaders here: " + reason};
    }
    (void)end(true);
    return Error{"The shader checker greeted with a message out of turn"};
}

Result<HelperMessage, Silence> HelperProcess::receive(Clock::time_point deadline) {
    std::array<char, 16 * 1024> chunk{};
    while (true) {
        // Frames already buffered come first: one recv may bring several, and the later ones are
        // handed out by later calls without touching the socket, even past the deadline.
        auto payload = reader_.next();
        if (!payload) return Silence{Silence::Kind::Broken, payload.error()};
        if (payload.value()) {
            auto decoded = decode_message(*payload.value());
            if (!decoded) return Silence{Silence::Kind::Broken, decoded.error()};
            return std::move(decoded).value();
        }
        const int wait = milliseconds_until(deadline);
        if (wait == 0) return Silence{Silence::Kind::Deadline, {}};
        pollfd readable{socket_.get(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, wait);
        if (ready < 0 && errno != EINTR) {
            return Silence{Silence::Kind::Broken, "waiting for it failed: " + errno_text(errno)};
        }
        // A timeout or an interrupted poll goes round again, where the time left is worked out
        // afresh; signals therefore do not lengthen the wait.
        if (ready <= 0) continue;
        // Does not block even if poll reported data that is no longer there; a blocking read would
        // ignore the deadline.
        const ssize_t got =
            ::recv(socket_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got > 0) {
            reader_.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        } else if (got == 0 || errno == ECONNRESET) {
            // A process that dies with requests unread resets the connection.
            return Silence{Silence::Kind::Closed, "it closed its output"};
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Silence{Silence::Kind::Broken, "reading from it failed: " + errno_text(errno)};
        }
    }
}

// Sends first and polls only when the socket takes no more. After Deadline a part of `bytes` may
// already be on its way, so the stream can stand in the middle of a frame.
Status<Silence> HelperProcess::send(std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a dead helper into an error here instead of a SIGPIPE that
        // would end the game.
        const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Silence{Silence::Kind::Closed, errno_text(errno)};
        }
        const int wait = milliseconds_until(deadline);
        if (wait == 0) return Silence{Silence::Kind::Deadline, {}};
        pollfd writable{socket_.get(), POLLOUT, 0};
        // A hangup also wakes this poll; the next send then reports it.
        if (::poll(&writable, 1, wait) < 0 && errno != EINTR) {
            return Silence{Silence::Kind::Closed, errno_text(errno)};
        }
    }
    return Ok{};
}

std::string HelperProcess::end(bool kill_first) {
    // Closed before any waiting, since the end of its input is what tells the helper to leave.
    socket_.reset();
    pid_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
        if (pid != 0 && kill_first) ::kill(pid, SIGKILL);
    }
    if (pid == 0) return "it had ended";
    // Waits without reaping, so that the pid cannot be reused while stop()
    // may still signal it; reaped under the mutex below.
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 for a child still running, and only si_pid, left at 0,
    // tells the difference. `info` is cleared before each try and keeps the ending for
    // ending_words.
    const auto exited = [&](int flags) {
        info = {};
        int result = 0;
        while ((result = ::waitid(P_PID, static_cast<id_t>(pid), &info,
                                  WEXITED | WNOWAIT | flags)) < 0 &&
               errno == EINTR) {
        }
        return result == 0 && info.si_pid == pid;
    };
    if (!kill_first) {
        // Closing its connection asks it to leave; it gets a moment to.
        const auto until = Clock::now() + k_exit_grace;
        while (!exited(WNOHANG) && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last look still found it running, so the grace is used up.
        if (info.si_pid != pid) {
            std::lock_guard lock(mutex_);
            ::kill(pid, SIGKILL);
        }
    }
    // Blocks until a helper just killed, here or at the top, is really gone; skipped when the
    // grace loop already saw it leave.
    if (info.si_pid != pid) (void)exited(0);
    // Reaping and clearing pid_ form one step under the lock: between them kill() could signal a
    // pid already given to another process. The wait is short, as the helper has already exited.
    std::lock_guard lock(mutex_);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    return ending_words(info);
}

}  // namespace glintvale::shader_gate
