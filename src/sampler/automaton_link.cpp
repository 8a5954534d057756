// The sampler as the automaton's sample source and uniform sink.
#include "sampler/automaton_link.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <utility>

#include "rules/automaton/schedule.hpp"
#include "rules/automaton/stepping_rule.hpp"

namespace glintvale::sampler {

// Connects the automaton to the sampler: it turns a character into uniforms and sampler results
// into sample images, and can serve samples from batches of steps computed ahead. SteppedSource
// numbers the step and asks StepsAhead, which serves a stored record only if its step and uniforms
// match the present ones, otherwise runs a new batch, and failing that samples directly.
// use_shader has to name the sampler's current shader version first, or requests are sampled
// directly, and the sampler's uniforms have to be set for the step before sample is called.
quadpipeline::Uniforms uniforms_for(float time, const automaton::Character& character) {
    return quadpipeline::Uniforms{
        .time = time,
        .character_size = character.size,
        .normalised_position_x =
            static_cast<float>(character.x) / static_cast<float>(level::k_side),
        .normalised_position_y =
            static_cast<float>(character.y) / static_cast<float>(level::k_side),
    };
}

automaton::SampleResult to_sample_result(SampleOutcome outcome) {
    if (!outcome) return automaton::SampleError{to_string(outcome.error())};
    const SampleBytes& bytes = outcome.value();
    automaton::SampleImage image{};
    // The image has a fixed size, so a longer result would be copied past its end.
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
    // Read before the bytes are moved away below, as the error text needs it.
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

namespace {

constexpr std::uint32_t k_window_pixels = automaton::k_sample_side * automaton::k_sample_side;
constexpr std::uint32_t k_facing_left_entries = 512;

// The window whose pixel k (3 * row + column) is solid where bit k is set.
automaton::SampleImage window_of(std::uint32_t solid) {
    automaton::SampleImage image{};
    for (std::uint32_t k = 0; k < k_window_pixels; ++k) {
        const bool is_solid = ((solid >> k) & 1U) != 0;
        // Four bytes a pixel, blue third: pixel 5 has its blue at byte 22, and 0 there stands for
        // solid.
        image[4 * k + 2] = is_solid ? 0 : 255;
        image[4 * k + 3] = 255;
    }
    return image;
}

// Adding 1 turns -1, 0 and +1 into 0, 1 and 2, two bits each, with the turn in bit 4: turning at a
// wall gives 1 + 4 + 16 = 21. The animation is not packed.
std::uint32_t packed(const automaton::Move& move) {
    return static_cast<std::uint32_t>(move.dx + 1) |
           (static_cast<std::uint32_t>(move.dy + 1) << 2) | (move.turn ? 1U << 4 : 0U);
}

// Compares bits, so positions and times must agree exactly, without a tolerance.
bool same_bits(const quadpipeline::Uniforms& a, const quadpipeline::Uniforms& b) {
    using Bits = std::array<std::uint32_t, 4>;
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

}  // namespace

MoveTable move_table() {
    MoveTable table{};
    // Each of the 512 patterns goes through step_rule itself, so a change to the rule reaches the
    // batches without a second copy of it. Entries for facing left start at 512.
    for (std::uint32_t solid = 0; solid < k_facing_left_entries; ++solid) {
        const automaton::SampleImage image = window_of(solid);
        table[solid] = packed(automaton::step_rule(automaton::view_of(image), false));
        table[solid + k_facing_left_entries] =
            packed(automaton::step_rule(automaton::view_of(image), true));
    }
    return table;
}

void StepsAhead::use_shader(std::uint32_t version, std::string body) {
    // The same shader keeps its records and stepper; another one drops both, and clearing tried_
    // lets a stepper be created once more.
    if (version_ == version && body_ == body) return;
    version_ = version;
    body_ = std::move(body);
    tried_ = false;
    stepper_.reset();
    refusal_.reset();
    records_.clear();
    next_ = 0;
    batch_steps_ = k_first_batch;
    may_grow_ = true;
}

automaton::SampleResult StepsAhead::sampled(Sampler& sampler) {
    ++counts_.sampled;
    return to_sample_result(sampler.sample());
}

automaton::SampleResult StepsAhead::sample(Sampler& sampler, std::uint32_t step, bool facing_left,
                                           const automaton::Character& character) {
    if (!version_ || sampler.shader_version() != version_) return sampled(sampler);
    const auto matches = [&](std::size_t index) {
        const SteppedSample& record = records_[index];
        const automaton::Character there{record.x, record.y, character_size_, {}};
        return first_step_ + index == step &&
               same_bits(uniforms_for(times_[index], there), sampler.uniforms());
    };
    if (next_ < records_.size()) {
        if (matches(next_)) {
            ++counts_.from_batches;
            return automaton::SampleImage(records_[next_++].pixels);
        }
        // The run went elsewhere: a new start, a stop, or a prediction
        // that did not hold.
        if (first_step_ + next_ == step) ++counts_.mispredicted;
        // The records left over were wasted work, so batches start small again.
        batch_steps_ = k_first_batch;
    } else if (!records_.empty() && may_grow_) {
        // The last batch was used to its end, so the next may be twice as long.
        batch_steps_ = std::min(batch_steps_ * 2, Stepper::k_max_steps);
    }
    records_.clear();
    next_ = 0;
    if (!run_batch(sampler, step, facing_left, character) || !matches(0)) {
        // A batch whose first record does not match must not be offered to the next call.
        records_.clear();
        return sampled(sampler);
    }
    ++counts_.from_batches;
    return automaton::SampleImage(records_[next_++].pixels);
}

bool StepsAhead::run_batch(Sampler& sampler, std::uint32_t step, bool facing_left,
                           const automaton::Character& character) {
    if (!tried_) {
        // Set before the attempt, so a refusal is remembered and logged once per shader rather
        // than on each step.
        tried_ = true;
        // Level coordinates are f32(pixel) / side in the kernel and in the
        // uniforms alike only for the level's own side.
        if (sampler.level_resolution() != level::k_side ||
            sampler.side() != automaton::k_sample_side) {
            refusal_ = "the sampler's window is not the automaton's";
        } else {
            auto created = Stepper::create(sampler.gpu_device(), body_, sampler.level_resolution(),
                                           move_table());
            if (created) {
                stepper_.emplace(std::move(created).value());
            } else {
                refusal_ = created.error();
            }
        }
        if (refusal_) spdlog::info("Steps are sampled one at a time: {}", *refusal_);
    }
    if (!stepper_) return false;

    // Step numbers stop at the largest 32-bit count.
    const std::uint64_t room = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - step + 1;
    // At the largest step number room is 1, so step + n below cannot wrap around.
    const auto steps = static_cast<std::uint32_t>(std::min<std::uint64_t>(batch_steps_, room));
    times_.resize(steps);
    for (std::uint32_t n = 0; n < steps; ++n) times_[n] = automaton::step_time(step + n);
    const auto started = std::chrono::steady_clock::now();
    auto records = stepper_->step(
        SteppingStart{character.x, character.y, facing_left, character.size, times_});
    if (batch_time_.count() > 0) {
        const auto took = std::chrono::steady_clock::now() - started;
        // Doubling is allowed only if the batch took at most half its time: with 8 ms allowed, 3
        // ms permits it, 5 ms keeps the size and 9 ms halves it. A batch_time_ of zero switches
        // this off.
        may_grow_ = took * 2 <= batch_time_;
        if (took > batch_time_) batch_steps_ = std::max(1U, batch_steps_ / 2);
    }
    if (!records) {
        spdlog::warn("Steps were not computed ahead ({}); this one is sampled", records.error());
        return false;
    }
    ++counts_.batches;
    records_ = std::move(records).value();
    // matches rebuilds a record's uniforms from these, so they change together with the records.
    first_step_ = step;
    character_size_ = character.size;
    return !records_.empty();
}

automaton::SampleResult SteppedSource::sample() {
    // With 10 steps done the first call asks for step 11 and the second for 12, as long as
    // running_.steps stays 10.
    const std::uint32_t step = running_.steps + 1 + asked_++;
    return ahead_.sample(sampler_, step, running_.facing_left, character_);
}

}  // namespace glintvale::sampler
