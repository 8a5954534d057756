// The gate's turns, its helper process and the deadlines of one request.
#include "shader_gate/gate.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <cerrno>
#include <deque>
#include <thread>

#include "base/text_limit.hpp"

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

// How long a helper that lost its connection may take to leave by itself
// before it is killed.
constexpr std::chrono::milliseconds k_exit_grace{200};

constexpr std::string_view k_stopped = "The shader checker has been stopped";

Verdict unavailable(std::string text) {
    return Verdict{Verdict::Kind::Unavailable, std::move(text), std::nullopt};
}

Verdict superseded() {
    return Verdict{Verdict::Kind::Superseded, {}, std::nullopt};
}

// "it exited with status 1", "it was killed by signal 11 (Segmentation fault)".
std::string ending_words(const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) {
        return "it exited with status " + std::to_string(info.si_status);
    }
    const char* description = sigdescr_np(info.si_status);
    return "it was killed by signal " + std::to_string(info.si_status) +
           (description != nullptr ? " (" + std::string(description) + ")" : std::string());
}

int milliseconds_until(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // Rounded up, so that a wake-up never comes before the deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

Gate::Gate(Launcher launch, Limits limits) : launch_(std::move(launch)), limits_(limits) {}

Gate::Gate(std::filesystem::path executable, std::vector<std::string> arguments, Limits limits)
    : Gate(spawn_launcher(std::move(executable), std::move(arguments)), limits) {}

Gate::~Gate() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    if (helper_.pid != 0) (void)end_helper(false);
}

// ---------------------------------------------------------------------------
// Turns

Verdict Gate::check(std::string_view body) {
    std::unique_lock lock(mutex_);
    if (stopped_) return unavailable(std::string(k_stopped));
    if (const Verdict* hit = cached(body)) return *hit;
    const std::uint64_t ticket = ++newest_;
    // Whoever was waiting before is now superseded.
    turn_.notify_all();
    ++stats_.waiting;
    turn_.wait(lock, [&] { return !busy_ || ticket != newest_ || stopped_; });
    --stats_.waiting;
    if (ticket != newest_ || stopped_) return superseded();
    // The text may have been answered while this check waited.
    if (const Verdict* hit = cached(body)) return *hit;
    busy_ = true;
    lock.unlock();

    Verdict verdict = ask(body);

    lock.lock();
    busy_ = false;
    if (stopped_ && verdict.kind == Verdict::Kind::Unavailable) verdict = superseded();
    if (verdict.kind == Verdict::Kind::Accepted || verdict.kind == Verdict::Kind::CompileError ||
        verdict.kind == Verdict::Kind::TooSlow) {
        remember(body, verdict);
    }
    turn_.notify_all();
    return verdict;
}

void Gate::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // The busy check sees its connection close, reaps the helper and returns.
    if (helper_.pid != 0) ::kill(helper_.pid, SIGKILL);
    turn_.notify_all();
}

GateStats Gate::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

const Verdict* Gate::cached(std::string_view body) {
    const auto found = std::find_if(cache_.begin(), cache_.end(),
                                    [&](const auto& entry) { return entry.first == body; });
    if (found == cache_.end()) return nullptr;
    // Asked again: the most recent now.
    std::rotate(cache_.begin(), found, std::next(found));
    return &cache_.front().second;
}

void Gate::remember(std::string_view body, const Verdict& verdict) {
    if (limits_.cached_verdicts == 0) return;
    std::erase_if(cache_, [&](const auto& entry) { return entry.first == body; });
    cache_.emplace_front(std::string(body), verdict);
    if (cache_.size() > limits_.cached_verdicts) cache_.resize(limits_.cached_verdicts);
}

// ---------------------------------------------------------------------------
// One request

Verdict Gate::ask(std::string_view body) {
    // The one limit on a shader text, which the gate's requests carry.
    static_assert(k_max_shader_bytes <= k_max_body);
    if (body.size() > k_max_shader_bytes) {
        return Verdict{Verdict::Kind::CompileError, too_long_text(k_max_shader_bytes),
                       std::nullopt};
    }
    if (helper_.pid == 0) {
        if (auto started = start(); !started) return unavailable(started.error());
    }
    {
        std::lock_guard lock(mutex_);
        ++stats_.requests_sent;
    }
    const auto too_slow = [&](std::string text) {
        (void)end_helper(true);
        return Verdict{Verdict::Kind::TooSlow, std::move(text), std::nullopt};
    };
    const auto stopped = [&](const std::string& why) {
        return unavailable("The shader checker stopped unexpectedly: " + why + " (" +
                           end_helper(false) + ")");
    };

    auto deadline = Clock::now() + limits_.compile_budget;
    bool compiling = true;
    const Request request{limits_.draw_budget, std::string(body)};
    if (auto sent = send(frame(encode_request(request)), deadline); !sent) {
        if (sent.error().kind == Silence::Kind::Closed) return stopped("it stopped reading");
        return too_slow(too_slow_to_compile_text(limits_.compile_budget));
    }
    while (true) {
        auto received = receive(deadline);
        if (!received) {
            const Silence& silence = received.error();
            switch (silence.kind) {
                case Silence::Kind::Deadline:
                    return too_slow(compiling ? too_slow_to_compile_text(limits_.compile_budget)
                                              : too_slow_to_draw_text(limits_.draw_budget));
                case Silence::Kind::Closed: {
                    const std::string ending = end_helper(false);
                    if (std::lock_guard lock(mutex_); stopped_) return superseded();
                    // It died on this text: the game would crash on it too.
                    return Verdict{Verdict::Kind::TooSlow, broke_checker_text(ending),
                                   std::nullopt};
                }
                case Silence::Kind::Broken:
                    return stopped(silence.why);
            }
        }
        HelperMessage& message = received.value();
        if (std::holds_alternative<Compiled>(message) && compiling) {
            // The driver compiles the pipeline at its first draw: that gets
            // a budget of its own; then two draws and a margin of one.
            compiling = false;
            deadline = Clock::now() + limits_.first_draw_budget + 3 * limits_.draw_budget;
            continue;
        }
        if (auto* verdict = std::get_if<Verdict>(&message)) {
            // A helper that can no longer draw says so and leaves.
            if (verdict->kind == Verdict::Kind::Unavailable) (void)end_helper(false);
            return std::move(*verdict);
        }
        return stopped("it sent a message out of turn");
    }
}

Status<> Gate::start() {
    auto launched = launch_();
    if (!launched) return Error{launched.error()};
    {
        std::lock_guard lock(mutex_);
        helper_.pid = launched.value().pid;
        ++stats_.helpers_started;
    }
    helper_.socket = std::move(launched.value().socket);
    helper_.reader = FrameReader();

    auto greeting = receive(Clock::now() + limits_.start_budget);
    if (!greeting) {
        if (greeting.error().kind == Silence::Kind::Deadline) {
            (void)end_helper(true);
            return Error{"The shader checker did not get ready within " +
                         std::to_string(limits_.start_budget.count()) + " ms"};
        }
        return Error{"The shader checker stopped before it was ready: " + greeting.error().why +
                     " (" + end_helper(false) + ")"};
    }
    if (std::holds_alternative<Ready>(greeting.value())) return Ok{};
    if (const auto* refused = std::get_if<Refused>(&greeting.value())) {
        const std::string reason = refused->reason;
        (void)end_helper(false);
        return Error{"The shader checker cannot check shaders here: " + reason};
    }
    (void)end_helper(true);
    return Error{"The shader checker greeted with a message out of turn"};
}

Result<HelperMessage, Gate::Silence> Gate::receive(Clock::time_point deadline) {
    std::array<char, 16 * 1024> chunk{};
    while (true) {
        auto payload = helper_.reader.next();
        if (!payload) return Silence{Silence::Kind::Broken, payload.error()};
        if (payload.value()) {
            auto decoded = decode_message(*payload.value());
            if (!decoded) return Silence{Silence::Kind::Broken, decoded.error()};
            return std::move(decoded).value();
        }
        const int wait = milliseconds_until(deadline);
        if (wait == 0) return Silence{Silence::Kind::Deadline, {}};
        pollfd readable{helper_.socket.get(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, wait);
        if (ready < 0 && errno != EINTR) {
            return Silence{Silence::Kind::Broken, "waiting for it failed: " + errno_text(errno)};
        }
        if (ready <= 0) continue;
        const ssize_t got =
            ::recv(helper_.socket.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got > 0) {
            helper_.reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        } else if (got == 0 || errno == ECONNRESET) {
            // A process that dies with requests unread resets the connection.
            return Silence{Silence::Kind::Closed, "it closed its output"};
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Silence{Silence::Kind::Broken, "reading from it failed: " + errno_text(errno)};
        }
    }
}

Status<Gate::Silence> Gate::send(std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(helper_.socket.get(), bytes.data(), bytes.size(),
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
        pollfd writable{helper_.socket.get(), POLLOUT, 0};
        if (::poll(&writable, 1, wait) < 0 && errno != EINTR) {
            return Silence{Silence::Kind::Closed, errno_text(errno)};
        }
    }
    return Ok{};
}

std::string Gate::end_helper(bool kill_first) {
    helper_.socket.reset();
    pid_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        pid = helper_.pid;
        if (pid != 0 && kill_first) ::kill(pid, SIGKILL);
    }
    if (pid == 0) return "it had ended";
    // Waits without reaping, so that the pid cannot be reused while stop()
    // may still signal it; reaped under the mutex below.
    siginfo_t info{};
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
        if (info.si_pid != pid) {
            std::lock_guard lock(mutex_);
            ::kill(pid, SIGKILL);
        }
    }
    if (info.si_pid != pid) (void)exited(0);
    std::lock_guard lock(mutex_);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    helper_.pid = 0;
    return ending_words(info);
}

}  // namespace glintvale::shader_gate
