// A recording followed to its end, or killed on the way.
#include "shader_gate/recording.hpp"

#include <algorithm>
#include <utility>

#include "shader_gate/verdict.hpp"

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

// "20 s", "10 minutes", "750 ms".
std::string duration_words(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    if (count >= 60000 && count % 60000 == 0) {
        const auto minutes = count / 60000;
        return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
    }
    if (count >= 1000 && count % 1000 == 0) return std::to_string(count / 1000) + " s";
    return std::to_string(count) + " ms";
}

RecordingFailure unavailable(std::string text) {
    return RecordingFailure{RecordingFailure::Kind::Unavailable, std::move(text)};
}

}  // namespace

RecordingHelper::RecordingHelper(Launcher launch, RecordingLimits limits)
    : limits_(limits), helper_(std::move(launch)) {}

void RecordingHelper::stop() {
    // Set before the kill: a helper started after this check sees it.
    stopped_ = true;
    helper_.kill();
}

RecordingFailure RecordingHelper::stopped() const {
    return RecordingFailure{RecordingFailure::Kind::Stopped, "the recording was stopped"};
}

Result<RecordWritten, RecordingFailure> RecordingHelper::record(
    const RecordRun& run, const std::function<void(const RecordProgress&)>& progress) {
    if (stopped_) return stopped();
    if (auto started = helper_.start(limits_.start_budget); !started) {
        if (stopped_) return stopped();
        return unavailable(started.error());
    }
    // A stop() that came while the helper was starting found no process to
    // kill; one that comes from here on finds it.
    if (stopped_) {
        (void)helper_.end(true);
        return stopped();
    }
    if (auto sent = helper_.send(frame(encode_request(run)), Clock::now() + limits_.progress_budget);
        !sent) {
        const std::string ending = helper_.end(true);
        if (stopped_) return stopped();
        return unavailable("the recording helper did not take the request: " +
                           (sent.error().why.empty() ? std::string("it did not read it in time")
                                                     : sent.error().why) +
                           " (" + ending + ")");
    }
    return follow(progress);
}

Result<RecordWritten, RecordingFailure> RecordingHelper::follow(
    const std::function<void(const RecordProgress&)>& progress) {
    const auto whole_deadline = Clock::now() + limits_.whole_budget;
    auto last_progress = Clock::now();
    while (true) {
        const auto deadline = std::min(last_progress + limits_.progress_budget, whole_deadline);
        auto received = helper_.receive(deadline);
        if (!received) {
            if (received.error().kind == Silence::Kind::Deadline) {
                (void)helper_.end(true);
                if (stopped_) return stopped();
                if (Clock::now() >= whole_deadline) {
                    return RecordingFailure{
                        RecordingFailure::Kind::TooLong,
                        "the recording took longer than " + duration_words(limits_.whole_budget) +
                            ", so it was stopped"};
                }
                return RecordingFailure{
                    RecordingFailure::Kind::Stalled,
                    "no frame was drawn for " + duration_words(limits_.progress_budget) +
                        ", so the recording was stopped (the shader draws too slowly)"};
            }
            const std::string ending = helper_.end(false);
            if (stopped_) return stopped();
            return unavailable("the recording helper stopped: " + received.error().why + " (" +
                               ending + ")");
        }
        HelperMessage& message = received.value();
        if (const auto* taken = std::get_if<RecordProgress>(&message)) {
            last_progress = Clock::now();
            if (progress) progress(*taken);
            continue;
        }
        if (const auto* written = std::get_if<RecordWritten>(&message)) {
            const RecordWritten result = *written;
            (void)helper_.end(false);
            return result;
        }
        if (auto* verdict = std::get_if<Verdict>(&message)) {
            std::string text = std::move(verdict->text);
            (void)helper_.end(false);
            return RecordingFailure{RecordingFailure::Kind::Failed, std::move(text)};
        }
        (void)helper_.end(true);
        return unavailable("the recording helper answered out of turn");
    }
}

}  // namespace glintvale::shader_gate
