// Glue between the automaton and the sampler: the automaton's SampleSource
// answered by a Sampler, and a UniformSink that turns the step's time and
// character into Uniforms for it. The application feeds the scene from the
// same sink later; the automaton itself stays free of the GPU.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quadpipeline/uniforms.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/run_state.hpp"
#include "rules/automaton/sample_source.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "rules/level/level.hpp"
#include "sampler/sampler.hpp"
#include "sampler/stepping.hpp"

namespace glintvale::sampler {

// What the level shaders see at `time` with the character where it stands.
quadpipeline::Uniforms uniforms_for(float time, const automaton::Character& character);

// The sampler's bytes as the automaton's 3 x 3 image; errors in their
// display form. Only a sampler of another side than 3 returns another length
// than 36 bytes; that comes back as an error saying so.
automaton::SampleResult to_sample_result(SampleOutcome outcome);

// The whole level read back once (Sampler::sample_level) as the automaton's
// level image; errors in their display form.
Result<automaton::LevelImage, automaton::SampleError> read_level_image(Sampler& sampler);

// Answers the automaton's samples with a borrowed Sampler.
class SamplerSource final : public automaton::SampleSource {
  public:
    explicit SamplerSource(Sampler& sampler) : sampler_(sampler) {}
    automaton::SampleResult sample() override;

  private:
    Sampler& sampler_;
};

// The stepping rule for every window of solid and air pixels, as the
// stepping kernel reads it: the rule itself decides every entry.
MoveTable move_table();

// Steps computed ahead on the sampler's device for a shader that moves the
// level, kept from one frame to the next. Each batch starts from where the
// character stands and predicts its path with the move table; a sample is
// answered from a batch only when the batch's step, time and position are
// exactly those of the uniforms pushed for it (a record is the image of
// those uniforms), otherwise the sampler renders it. The answers are
// therefore the sampler's own bytes, however the prediction goes.
class StepsAhead {
  public:
    // How the samples were answered, for the log and the benchmarks.
    struct Counts {
        std::uint64_t batches = 0;
        std::uint64_t from_batches = 0;  // samples answered by a batch
        std::uint64_t sampled = 0;       // samples the sampler rendered
        std::uint64_t mispredicted = 0;  // batch records the character did not follow
    };

    // The player's shader that the sampler now draws (version and body
    // without the header): batches run it from the next sample on.
    void use_shader(std::uint32_t version, std::string body);

    // The sample of step `step` for the character standing at `character`
    // and facing `facing_left`, with the uniforms already pushed for it.
    automaton::SampleResult sample(Sampler& sampler, std::uint32_t step, bool facing_left,
                                   const automaton::Character& character);

    // Why the shader in use is sampled step by step; none while it is stepped
    // ahead, or before its first sample.
    [[nodiscard]] const std::optional<std::string>& refusal() const { return refusal_; }
    // True once a batch of the shader in use has run.
    [[nodiscard]] bool stepping() const { return stepper_.has_value(); }
    [[nodiscard]] const Counts& counts() const { return counts_; }

    // How long one batch may take: a batch that took longer halves the next
    // one, and batches grow only while one takes at most half of it, so
    // that a shader whose cost grows keeps each round trip short. Zero (the
    // default): batches grow regardless of their time.
    void set_batch_time(std::chrono::nanoseconds batch_time) { batch_time_ = batch_time; }

    // Steps the first batch takes; each batch whose records were all used
    // takes twice as many as the last, up to Stepper::k_max_steps.
    static constexpr std::uint32_t k_first_batch = 64;

  private:
    automaton::SampleResult sampled(Sampler& sampler);
    // A new batch from step `step`; false when none could be run.
    bool run_batch(Sampler& sampler, std::uint32_t step, bool facing_left,
                   const automaton::Character& character);

    std::optional<std::uint32_t> version_;
    std::string body_;
    bool tried_ = false;  // the stepper was built, or refused, for version_
    std::optional<Stepper> stepper_;
    std::optional<std::string> refusal_;

    std::vector<SteppedSample> records_;
    std::vector<float> times_;
    std::size_t next_ = 0;          // the record the next sample should match
    std::uint32_t first_step_ = 0;  // the step of records_[0]
    float character_size_ = 0.0F;
    std::uint32_t batch_steps_ = k_first_batch;
    std::chrono::nanoseconds batch_time_{0};
    bool may_grow_ = true;  // the last batch was quick enough for a larger one
    Counts counts_;
};

// Answers the automaton's samples of one frame from `ahead`: the k-th sample
// asked is that of step running.steps + k, with the walking direction the
// run has then.
class SteppedSource final : public automaton::SampleSource {
  public:
    SteppedSource(Sampler& sampler, StepsAhead& ahead, const automaton::Character& character,
                  const automaton::Running& running)
        : sampler_(sampler), ahead_(ahead), character_(character), running_(running) {}
    automaton::SampleResult sample() override;

  private:
    Sampler& sampler_;
    StepsAhead& ahead_;
    const automaton::Character& character_;
    const automaton::Running& running_;
    std::uint32_t asked_ = 0;
};

}  // namespace glintvale::sampler
