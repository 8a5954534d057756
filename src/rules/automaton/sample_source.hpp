// Where the automaton gets its 3 x 3 sample from. The game's source renders
// the player's shader around the character on the GPU and reads it back;
// tests and headless runs hand it pixels from memory. The automaton knows
// nothing else about it.
#pragma once

#include <string>

#include "base/result.hpp"
#include "rules/automaton/sample.hpp"

namespace glintvale::automaton {

// Why no sample image came back, in the display form the console line shows.
struct SampleError {
    std::string message;
};

using SampleResult = Result<SampleImage, SampleError>;

class SampleSource {
  public:
    virtual ~SampleSource() = default;

    // The 3 x 3 window centred on the character position and at the time last
    // pushed through UniformSink::update_uniforms, or why there is none.
    // Called at most once per step, always after that step's uniforms.
    virtual SampleResult sample() = 0;
};

}  // namespace glintvale::automaton
