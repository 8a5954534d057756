// Glue between the automaton and the sampler: the automaton's SampleSource
// answered by a Sampler, and a UniformSink that turns the step's time and
// character into Uniforms for it. The application feeds the scene from the
// same sink later; the automaton itself stays free of the GPU.
#pragma once

#include <span>

#include "quadpipeline/uniforms.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/sample_source.hpp"
#include "rules/automaton/uniform_sink.hpp"
#include "rules/level/level.hpp"
#include "sampler/sampler.hpp"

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

}  // namespace glintvale::sampler
