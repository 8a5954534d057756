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

// Judges shader texts one at a time, from a short list of recent verdicts or by asking a helper
// process against deadlines. A check takes a ticket and waits until the helper is free, then sends
// its text through ask with the mutex released. The verdict goes back through the list before the
// next waiter moves on. mutex_ guards the tickets, flags, counters and list; busy_ reserves the
// conversation with the helper, which only stop interrupts.
constexpr std::string_view k_stopped = "The shader checker has been stopped";

Verdict unavailable(std::string text) {
    return Verdict{Verdict::Kind::Unavailable, std::move(text), std::nullopt};
}

Verdict superseded() {
    return Verdict{Verdict::Kind::Superseded, {}, std::nullopt};
}

}  // namespace

Gate::Gate(Launcher launch, Limits limits) : limits_(limits), helper_(std::move(launch)) {}

Gate::Gate(std::filesystem::path executable, std::vector<std::string> arguments, Limits limits)
    : Gate(spawn_launcher(std::move(executable), std::move(arguments)), limits) {}

Gate::~Gate() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
}

// ---------------------------------------------------------------------------
// Turns

Verdict Gate::check(std::string_view body) {
    std::unique_lock lock(mutex_);
    if (stopped_) return unavailable(std::string(k_stopped));
    if (const Verdict* hit = cached(body)) return *hit;
    // A cached answer takes no ticket, so it supersedes nobody. With ticket 5 at the helper and 6
    // waiting, ticket 7 makes 6 return Superseded, while 5 still gets its verdict.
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
    // ask locks mutex_ itself, so holding it here would deadlock; newer checks and stop() must
    // also get in meanwhile.
    lock.unlock();

    Verdict verdict = ask(body);

    lock.lock();
    busy_ = false;
    if (stopped_ && verdict.kind == Verdict::Kind::Unavailable) verdict = superseded();
    // Only verdicts about the text itself are kept. Unavailable and Superseded describe the
    // moment, so the same text is asked again next time.
    if (verdict.kind == Verdict::Kind::Accepted || verdict.kind == Verdict::Kind::CompileError ||
        verdict.kind == Verdict::Kind::TooSlow) {
        remember(body, verdict);
    }
    turn_.notify_all();
    return verdict;
}

void Gate::stop() {
    // Flag and kill share one lock, so a check that finds its connection closed and then locks
    // mutex_ sees stopped_ set.
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // The busy check sees its connection close, reaps the helper and returns.
    helper_.kill();
    turn_.notify_all();
}

GateStats Gate::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// The caller holds mutex_ and copies the verdict before releasing it, as the pointer lasts only
// until the list changes. A hit on C turns A, B, C into C, A, B.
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
    // Refused before any helper is started; being a CompileError, this verdict is cached too.
    if (body.size() > k_max_shader_bytes) {
        return Verdict{Verdict::Kind::CompileError, too_long_text(k_max_shader_bytes),
                       std::nullopt};
    }
    if (!helper_.running()) {
        {
            std::lock_guard lock(mutex_);
            ++stats_.helpers_started;
        }
        if (auto started = helper_.start(limits_.start_budget); !started) {
            return unavailable(started.error());
        }
    }
    {
        std::lock_guard lock(mutex_);
        ++stats_.requests_sent;
    }
    // The helper may still be busy with this text, and a late answer would be read as the next
    // request's, so it is ended.
    const auto too_slow = [&](std::string text) {
        (void)helper_.end(true);
        return Verdict{Verdict::Kind::TooSlow, std::move(text), std::nullopt};
    };
    const auto stopped = [&](const std::string& why) {
        return unavailable("The shader checker stopped unexpectedly: " + why + " (" +
                           helper_.end(false) + ")");
    };

    // Set before sending, so a slow send uses up the compile budget too.
    auto deadline = Clock::now() + limits_.compile_budget;
    bool compiling = true;
    const Request request{limits_.draw_budget, std::string(body)};
    if (auto sent = helper_.send(frame(encode_request(request)), deadline); !sent) {
        // A close during the send is not blamed on the text: the result is Unavailable and is not
        // cached.
        if (sent.error().kind == Silence::Kind::Closed) return stopped("it stopped reading");
        return too_slow(too_slow_to_compile_text(limits_.compile_budget));
    }
    while (true) {
        auto received = helper_.receive(deadline);
        if (!received) {
            const Silence& silence = received.error();
            switch (silence.kind) {
                case Silence::Kind::Deadline:
                    return too_slow(compiling ? too_slow_to_compile_text(limits_.compile_budget)
                                              : too_slow_to_draw_text(limits_.draw_budget));
                case Silence::Kind::Closed: {
                    const std::string ending = helper_.end(false);
                    // stop() also shows up as a closed connection; without this test its kill
                    // would be cached as TooSlow.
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
            // Counted from now, so unused compile time is not carried over: budgets of 2000 ms and
            // 100 ms would give 2300 ms.
            deadline = Clock::now() + limits_.first_draw_budget + 3 * limits_.draw_budget;
            continue;
        }
        // Accepted at any point, since a body that fails to compile gets its verdict without a
        // Compiled first.
        if (auto* verdict = std::get_if<Verdict>(&message)) {
            // A helper that can no longer draw says so and leaves.
            if (verdict->kind == Verdict::Kind::Unavailable) (void)helper_.end(false);
            return std::move(*verdict);
        }
        // A second Compiled ends up here too, because compiling is already false.
        return stopped("it sent a message out of turn");
    }
}


}  // namespace glintvale::shader_gate
