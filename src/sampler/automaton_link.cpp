// The sampler as the automaton's sample source and uniform sink.
#include "sampler/automaton_link.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace glintvale::sampler {

quadpipeline::Uniforms uniforms_for(float time, const automaton::Character& character) {
    return quadpipeline::Uniforms{
        .time = time,
        .character_size = character.size,
        .normalised_position_x = static_cast<float>(character.x) / static_cast<float>(level::k_side),
        .normalised_position_y = static_cast<float>(character.y) / static_cast<float>(level::k_side),
    };
}

automaton::SampleResult to_sample_result(SampleOutcome outcome) {
    if (!outcome) return automaton::SampleError{to_string(outcome.error())};
    const SampleBytes& bytes = outcome.value();
    automaton::SampleImage image{};
    if (bytes.size() != image.size()) {
        return automaton::SampleError{"the sampler returned " + std::to_string(bytes.size()) +
                                      " bytes instead of " + std::to_string(image.size())};
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

Result<automaton::LevelImage, automaton::SampleError> read_level_image(Sampler& sampler) {
    SampleOutcome outcome = sampler.sample_level();
    if (!outcome) return automaton::SampleError{to_string(outcome.error())};
    const std::size_t length = outcome.value().size();
    auto image =
        automaton::LevelImage::from_rows(sampler.level_resolution(), std::move(outcome).value());
    if (!image) {
        return automaton::SampleError{"the sampler returned " + std::to_string(length) +
                                      " bytes for the level"};
    }
    return std::move(*image);
}

automaton::SampleResult SamplerSource::sample() {
    return to_sample_result(sampler_.sample());
}

}  // namespace glintvale::sampler
