// The run and the controls that study it, as `update` (glintvale.hpp)
// handles their messages: Run and Stop, the frames of a moving run with the
// steps that fell due, Pause, Resume, one step at a time, the pace, and the
// pixel under the pointer read as the automaton would read it.
#pragma once

#include <cstdint>

#include "app/glintvale.hpp"
#include "rules/level/level.hpp"
#include "ui/application.hpp"

namespace glintvale::app {

// Run: at once, or once the text being judged is in force.
void run(Glintvale& state);
// Starts a run where the character stands, with the static level read once
// when there is one to read.
void read_static_level(Glintvale& state);
void start_run(Glintvale& state);
// Stop: the character back at the start, every goal unmarked.
void stop(Glintvale& state);
void put_character_at_start(Glintvale& state);

// A frame at `instant`: the steps due on the run's clock.
void tick(Glintvale& state, ui::Instant instant);
void pause(Glintvale& state);
void resume(Glintvale& state);
void step_once(Glintvale& state);
void set_speed(Glintvale& state, std::uint32_t speed);

// Reads `pixel` as the automaton would standing there now.
void inspect(Glintvale& state, level::PixelPosition pixel);

}  // namespace glintvale::app
