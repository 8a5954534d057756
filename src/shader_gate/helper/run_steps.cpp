// A run's steps through the automaton's own step, with the sample answered
// from the level image, the steps computed ahead, or the sampler.
#include "shader_gate/helper/run_steps.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <utility>

#include "rules/automaton/schedule.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "rules/level/level.hpp"
#include "shader/shader.hpp"

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

// Each step's uniforms pushed into the sampler, as the game pushes them into
// its own; none for steps read from a level image.
class SamplerSink final : public automaton::UniformSink {
  public:
    explicit SamplerSink(sampler::Sampler* sampler) : sampler_(sampler) {}
    void update_uniforms(float time, const automaton::Character& character,
                         std::span<const level::Goal>) override {
        if (sampler_ != nullptr) sampler_->update_uniforms(sampler::uniforms_for(time, character));
    }

  private:
    sampler::Sampler* sampler_;
};

// Answers each step by `read` and keeps the answer, with where the
// character stood for it.
class RecordingSource final : public automaton::SampleSource {
  public:
    using Read = std::function<automaton::SampleResult()>;
    RecordingSource(const automaton::Character& character, Read read)
        : character_(character), read_(std::move(read)) {}

    automaton::SampleResult sample() override {
        automaton::SampleResult result = read_();
        if (!result) {
            failed_ = true;
            return result;
        }
        StepRecord record{character_.x, character_.y, {}};
        std::copy(result.value().begin(), result.value().end(), record.pixels.begin());
        records_.push_back(record);
        return result;
    }

    [[nodiscard]] bool failed() const { return failed_; }
    std::vector<StepRecord> take_records() { return std::move(records_); }

  private:
    const automaton::Character& character_;
    Read read_;
    std::vector<StepRecord> records_;
    bool failed_ = false;
};

}  // namespace

bool RunSteps::use_shader(std::uint32_t version, std::string body, bool read_static_level) {
    level_.reset();
    level_owed_ = read_static_level && shader::is_static(body);
    ahead_.use_shader(version, std::move(body));
    return level_owed_;
}

bool RunSteps::read_owed_level(sampler::Sampler& sampler) {
    if (!std::exchange(level_owed_, false)) return true;
    auto image = sampler::read_level_image(sampler);
    if (!image) return false;
    level_ = std::move(image).value();
    return true;
}

std::optional<Steps> RunSteps::take(sampler::Sampler& sampler, const StepRun& request) {
    if (!read_owed_level(sampler)) return std::nullopt;
    // A batch of the kernel takes at most the time the request may.
    ahead_.set_batch_time(request.work_budget);

    automaton::Character character{request.x, request.y, request.character_size, {}};
    bool facing_left = request.facing_left;
    std::uint32_t step = request.first_step;
    RecordingSource::Read read;
    if (level_) {
        read = [&] { return automaton::SampleResult(level_->window(character.x, character.y)); };
    } else if (request.ahead) {
        read = [&] { return ahead_.sample(sampler, step, facing_left, character); };
    } else {
        read = [&] { return sampler::to_sample_result(sampler.sample()); };
    }
    RecordingSource source(character, std::move(read));
    SamplerSink sink(level_ ? nullptr : &sampler);
    level::Level no_goals;  // the game checks its goals as it replays the steps
    const automaton::World world{character, no_goals, &source, sink};

    const std::uint64_t ahead_before = ahead_.counts().from_batches;
    const auto started = Clock::now();
    // Step numbers stop at the largest 32-bit count.
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        request.count,
        std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - request.first_step + 1));
    for (std::uint32_t n = 0; n < count; ++n, ++step) {
        (void)automaton::perform_step(step, facing_left, world);
        if (source.failed()) return std::nullopt;
        if (request.work_budget.count() > 0 && Clock::now() - started >= request.work_budget) {
            break;
        }
    }

    Steps steps;
    steps.from_level = level_.has_value();
    steps.computed_ahead = static_cast<std::uint32_t>(ahead_.counts().from_batches - ahead_before);
    steps.records = source.take_records();
    if (request.ahead && !level_ && ahead_.refusal()) steps.not_ahead = *ahead_.refusal();
    return steps;
}

}  // namespace glintvale::shader_gate
