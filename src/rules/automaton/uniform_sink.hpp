// Where the automaton pushes what the level shaders see on every step: the
// simulated time, the character and the goal marks. The game's sink writes
// them into the scene's and the sampler's uniforms; the automaton knows
// nothing else about it.
#pragma once

#include <span>

#include "rules/automaton/character.hpp"
#include "rules/level/level.hpp"

namespace glintvale::automaton {

class UniformSink {
  public:
    virtual ~UniformSink() = default;

    // Called once per step, before the sample is taken: `time` is the step's
    // simulated time in seconds, `character` stands where it is before the
    // step's move, and `goals` carry the marks just checked.
    virtual void update_uniforms(float time, const Character& character,
                                 std::span<const level::Goal> goals) = 0;
};

}  // namespace glintvale::automaton
