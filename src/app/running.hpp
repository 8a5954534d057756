// The run and the controls that study it, as `update` (glintvale.hpp)
// handles their messages: Run and Stop, the frames of a moving run with the
// steps that fell due, Pause, Resume, one step at a time, the pace, and the
// pixel under the pointer read as the automaton would read it. With live
// helpers the steps and the reads are taken in the sampling helper off the
// GUI thread, and land as messages.
#pragma once

#include <cstdint>

#include "app/glintvale.hpp"
#include "app/message.hpp"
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

// Reads `pixel` as the automaton would standing there now; with live
// helpers it is read off the GUI thread (ask_for_inspection).
void inspect(Glintvale& state, level::PixelPosition pixel);
// The pointer left the level.
void stop_inspecting(Glintvale& state);

// With live helpers, asked after every message (update): the task that asks
// the sampling helper for the steps due on the run's clock, when none are on
// their way; nothing otherwise.
Task ask_for_steps(Glintvale& state);
// A batch of steps landed: replayed when it still fits the run, which it
// stops when the helper missed its deadline.
void steps_taken(Glintvale& state, message::StepsTaken& taken);
// A batch on its way, if any, no longer fits the run: its steps are dropped.
void drop_batches(Glintvale& state);
// The same for the pixel under the pointer: a read when what it shows may
// have changed (the time, the text, the pointer), and its answer.
Task ask_for_inspection(Glintvale& state);
void inspected(Glintvale& state, const message::Inspected& read);

}  // namespace glintvale::app
