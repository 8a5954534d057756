// The steps of a run taken in the helper, on the sampler that reads its
// samples: each step goes as the game's own automaton takes it (the step's
// time and the character's place pushed as uniforms, the 3 x 3 read there,
// the stepping rule applied), and is sent back as where the character stood
// and what it saw, for the game to replay and check. Two ways save the
// round trips: a text that draws the same level at every step
// (shader::is_static) has its level read back whole once, and its steps read
// from that image; asked ahead, a text that moves the level has its steps
// computed ahead on the GPU (sampler::StepsAhead), whose answers are the
// sampler's own bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/automaton/level_image.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "shader_gate/framing.hpp"

namespace glintvale::shader_gate {

class RunSteps {
  public:
    // The body (without the header) that `sampler` now draws as `version`;
    // with `read_static_level`, a static text's level is owed: read back
    // whole by read_owed_level (without it, its steps sample). Whether a
    // read is owed.
    bool use_shader(std::uint32_t version, std::string body, bool read_static_level);

    // Reads the level owed, if one is, from `sampler`; false when the device
    // failed to read it.
    bool read_owed_level(sampler::Sampler& sampler);

    // The steps `request` asks for, on `sampler`; nothing when the device
    // failed to read one.
    std::optional<Steps> take(sampler::Sampler& sampler, const StepRun& request);

  private:
    // A static text's level, once read, and whether it still is to be.
    std::optional<automaton::LevelImage> level_;
    bool level_owed_ = false;
    sampler::StepsAhead ahead_;
};

}  // namespace glintvale::shader_gate
