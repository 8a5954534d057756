// Live requests, their deadlines, and fresh helpers after a kill.
#include "shader_gate/live.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "base/overloaded.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view k_abandoned = "The level helper gave up on this shader";

LiveFailure unavailable(std::string text) {
    return LiveFailure{LiveFailure::Kind::Unavailable, std::move(text), {}};
}

// A name no other image has: this process's pid and a counter.
std::string image_name() {
    static std::atomic<std::uint64_t> counter{0};
    return "/glintvale-level-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

LiveHelper::LiveHelper(Launcher launch, LiveLimits limits, LiveRole role)
    : limits_(limits), role_(role), helper_(std::move(launch)) {}

LiveHelper::~LiveHelper() {
    if (helper_.running()) (void)helper_.end(false);
    unmap();
}

void LiveHelper::stop() {
    stopped_ = true;
    helper_.kill();
}

LiveStats LiveHelper::stats() const {
    std::lock_guard lock(stats_mutex_);
    return stats_;
}

void LiveHelper::unmap() {
    if (image_.address != nullptr) ::munmap(image_.address, image_.bytes);
    image_ = {};
}

// One blocking request with `body` from its start to its end: whether it was
// given up on before it got its turn, and otherwise the body being served,
// for abandon().
class LiveHelper::Serving {
  public:
    Serving(LiveHelper& helper, std::string_view body, std::uint64_t ticket) : helper_(helper) {
        std::lock_guard lock(helper_.serving_mutex_);
        for (const Abandoned& given_up : helper_.abandoned_) {
            if (given_up.body == body && ticket <= given_up.up_to) abandoned_ = true;
        }
        if (!abandoned_) helper_.serving_ = std::string(body);
    }
    ~Serving() {
        bool killed = false;
        {
            std::lock_guard lock(helper_.serving_mutex_);
            helper_.serving_.reset();
            killed = std::exchange(helper_.served_killed_, false);
        }
        // The kill may have come after the helper answered: the process is
        // ending either way, and the next request starts a fresh one.
        if (killed && helper_.helper_.running()) (void)helper_.helper_.end(true);
    }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

    [[nodiscard]] bool abandoned() const { return abandoned_; }

  private:
    LiveHelper& helper_;
    bool abandoned_ = false;
};

void LiveHelper::abandon(std::string_view body, bool kill_served) {
    std::lock_guard lock(serving_mutex_);
    // A few are kept: the texts given up on while one is typed.
    constexpr std::size_t k_kept = 8;
    if (abandoned_.size() == k_kept) abandoned_.erase(abandoned_.begin());
    abandoned_.push_back(Abandoned{std::string(body), tickets_.load()});
    if (kill_served && serving_ && *serving_ == body) {
        helper_.kill();
        served_killed_ = true;
    }
}

Status<LiveFailure> LiveHelper::use_shader(std::string_view body) {
    const std::uint64_t ticket = ++tickets_;
    std::lock_guard lock(mutex_);
    const Serving serving(*this, body, ticket);
    if (serving.abandoned()) return unavailable(std::string(k_abandoned));
    put_in_use(body);
    return ready();
}

Result<std::vector<std::uint8_t>, LiveFailure> LiveHelper::draw_level(std::string_view body,
                                                                      std::string_view uniforms) {
    const std::uint64_t ticket = ++tickets_;
    std::lock_guard lock(mutex_);
    const Serving serving(*this, body, ticket);
    if (serving.abandoned()) return unavailable(std::string(k_abandoned));
    put_in_use(body);
    if (auto made = ready(); !made) return made.error();
    if (auto drawn = expect_done(DrawLevel{std::string(uniforms)}, limits_.level_budget); !drawn) {
        return drawn.error();
    }
    const auto* bytes = static_cast<const std::uint8_t*>(image_.address);
    std::vector<std::uint8_t> level(bytes, bytes + image_.bytes);
    std::lock_guard count(stats_mutex_);
    ++stats_.levels_drawn;
    return level;
}

Result<std::vector<std::uint8_t>, LiveFailure> LiveHelper::sample(std::string_view body,
                                                                  std::string_view uniforms) {
    const std::uint64_t ticket = ++tickets_;
    std::lock_guard lock(mutex_);
    const Serving serving(*this, body, ticket);
    if (serving.abandoned()) return unavailable(std::string(k_abandoned));
    put_in_use(body);
    if (auto made = ready(); !made) return made.error();
    return ask_sample(uniforms);
}

bool LiveHelper::holds(std::string_view body) const {
    return !stopped_ && helper_.running() && shader_sent_ && image_.address != nullptr && shader_ &&
           *shader_ == body;
}

bool LiveHelper::ready_for(std::string_view body) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    return lock.owns_lock() && holds(body);
}

Result<std::vector<std::uint8_t>, LiveFailure> LiveHelper::ask_sample(std::string_view uniforms) {
    auto answer = ask(SampleAt{std::string(uniforms)}, limits_.sample_budget);
    if (!answer) return answer.error();
    if (auto* pixels = std::get_if<Pixels>(&answer.value())) {
        std::lock_guard count(stats_mutex_);
        ++stats_.samples;
        return std::vector<std::uint8_t>(pixels->bytes.begin(), pixels->bytes.end());
    }
    if (auto* verdict = std::get_if<Verdict>(&answer.value())) {
        (void)helper_.end(false);
        return unavailable(verdict->text);
    }
    (void)helper_.end(true);
    return unavailable("The level helper answered a sample out of turn");
}

void LiveHelper::put_in_use(std::string_view body) {
    if (!shader_ || *shader_ != body) {
        shader_ = std::string(body);
        shader_sent_ = false;
    }
}

Status<LiveFailure> LiveHelper::ready_in_use(std::string_view body) {
    if (shader_ && *shader_ != body) return unavailable("The level helper draws another text");
    put_in_use(body);
    return ready();
}

Result<std::vector<std::uint8_t>, LiveFailure> LiveHelper::sample_in_use(
    std::string_view body, std::string_view uniforms) {
    std::lock_guard lock(mutex_);
    if (auto made = ready_in_use(body); !made) return made.error();
    return ask_sample(uniforms);
}

Result<Steps, LiveFailure> LiveHelper::step_run(std::string_view body, const StepRun& request) {
    std::lock_guard lock(mutex_);
    if (auto made = ready_in_use(body); !made) return made.error();
    const auto work = std::chrono::ceil<std::chrono::milliseconds>(request.work_budget);
    auto answer = ask(request, limits_.sample_budget + work);
    if (!answer) {
        LiveFailure failure = std::move(answer).error();
        if (failure.kind == LiveFailure::Kind::TooSlow) failure.budget = limits_.sample_budget;
        return failure;
    }
    if (auto* steps = std::get_if<Steps>(&answer.value())) {
        std::lock_guard count(stats_mutex_);
        stats_.steps += steps->records.size();
        return std::move(*steps);
    }
    if (auto* verdict = std::get_if<Verdict>(&answer.value())) {
        (void)helper_.end(false);
        return unavailable(verdict->text);
    }
    (void)helper_.end(true);
    return unavailable("The level helper answered a run's steps out of turn");
}

Status<LiveFailure> LiveHelper::ready() {
    if (stopped_) return unavailable("The level helper has been stopped");
    if (!shader_) return unavailable("The level helper has no shader yet");
    if (!helper_.running()) {
        shader_sent_ = false;
        held_.reset();
        owed_ = std::chrono::milliseconds{0};
        unmap();
        {
            std::lock_guard count(stats_mutex_);
            ++stats_.helpers_started;
        }
        if (auto started = helper_.start(limits_.start_budget); !started) {
            return unavailable(started.error());
        }
    }
    if (image_.address == nullptr) {
        // A fresh image for every helper: its name is gone once it is mapped
        // on both sides, so that nothing is left behind whatever ends how.
        const std::string name = image_name();
        const auto fd = FileDescriptor::adopt(
            ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) return unavailable("No shared level image: " + errno_text(errno));
        const bool sized = ::ftruncate(fd.get(), static_cast<off_t>(limits_.image_bytes)) == 0;
        void* mapped = sized ? ::mmap(nullptr, limits_.image_bytes, PROT_READ | PROT_WRITE,
                                      MAP_SHARED, fd.get(), 0)
                             : MAP_FAILED;
        const int error = errno;
        if (mapped == MAP_FAILED) {
            ::shm_unlink(name.c_str());
            return unavailable("No shared level image: " + errno_text(error));
        }
        image_ = Image{mapped, limits_.image_bytes};
        auto shared = expect_done(MapImage{name}, limits_.start_budget);
        ::shm_unlink(name.c_str());
        if (!shared) return shared.error();
    }
    if (!shader_sent_) {
        if (auto used =
                expect_done(UseShader{*shader_, role_ == LiveRole::Samples}, limits_.shader_budget);
            !used) {
            // The helper keeps the body it held, and so does this side.
            if (used.error().kind == LiveFailure::Kind::Refused && held_ && helper_.running()) {
                shader_ = held_;
                shader_sent_ = true;
            }
            return used.error();
        }
        shader_sent_ = true;
        held_ = shader_;
    }
    return Ok{};
}

Result<HelperMessage, LiveFailure> LiveHelper::ask(const AnyRequest& request,
                                                   std::chrono::milliseconds budget) {
    // The helper reads a level it owes before it takes this request.
    budget += std::exchange(owed_, std::chrono::milliseconds{0});
    const auto deadline = Clock::now() + budget;
    const auto missed = [&] {
        (void)helper_.end(true);
        return LiveFailure{
            LiveFailure::Kind::TooSlow,
            "The level helper missed its deadline of " + std::to_string(budget.count()) + " ms",
            budget};
    };
    const auto broke = [&](const std::string& why) {
        const std::string ending = helper_.end(false);
        if (stopped_) return unavailable("The level helper has been stopped");
        return unavailable("The level helper stopped: " + why + " (" + ending + ")");
    };
    if (auto sent = helper_.send(frame(encode_request(request)), deadline); !sent) {
        if (sent.error().kind == Silence::Kind::Deadline) return missed();
        return broke(sent.error().why);
    }
    auto received = helper_.receive(deadline);
    if (!received) {
        if (received.error().kind == Silence::Kind::Deadline) return missed();
        return broke(received.error().why);
    }
    return std::move(received).value();
}

Status<LiveFailure> LiveHelper::expect_done(const AnyRequest& request,
                                            std::chrono::milliseconds budget) {
    auto answer = ask(request, budget);
    if (!answer) return answer.error();
    if (const auto* done = std::get_if<Done>(&answer.value())) {
        if (done->reading_level) owed_ = limits_.level_budget;
        return Ok{};
    }
    if (auto* verdict = std::get_if<Verdict>(&answer.value())) {
        if (verdict->kind == Verdict::Kind::CompileError) {
            return LiveFailure{LiveFailure::Kind::Refused, verdict->text, {}};
        }
        (void)helper_.end(false);
        return unavailable(verdict->text);
    }
    (void)helper_.end(true);
    return unavailable("The level helper answered out of turn");
}

}  // namespace glintvale::shader_gate
