// The game's side of the live helpers (LiveHelpers in glintvale.hpp): a new
// text put into both helpers while the gate judges it, and its first picture
// shown only with the gate's acceptance, the pictures asked for as the
// uniforms change, and a run stopped, with a message naming
// the simulated time, when the shader turns too slow for a helper's
// deadline. The window meanwhile shows the last picture handed over.
#pragma once

#include <optional>
#include <string>

#include "app/glintvale.hpp"
#include "app/message.hpp"

namespace glintvale::app {

// Off the GUI thread: the gate's verdict on `text` and, with live helpers,
// its first picture, drawn with `uniforms`. With `at_once` the gate judges
// the text while both helpers take it and the drawer draws it, all three at
// the same time; otherwise (a text refused before) the helpers take it once
// the gate has accepted it. Nothing of it shows before the verdict is
// handled on the GUI thread. A text the gate refuses is given up on by the
// helpers, which are given `in_force` back unless a newer text superseded
// it (its own verdict sees to them); a helper that refuses an
// accepted text, or misses its deadline with it, makes that the verdict.
JudgedText judge_text(const ShaderJudge& judge, const LiveHelpers& live, std::string text,
                      const quadpipeline::Uniforms& uniforms, const std::string& in_force,
                      bool at_once);

// The start-up task: the helpers take `text` (the node graph's starting
// shader) and the first picture comes back as LevelDrawn.
Task start_live_helpers(const LiveHelpers& live, std::string text,
                        const quadpipeline::Uniforms& uniforms, std::uint64_t generation);

// A picture of the text in force with `uniforms` is on its way or shown
// (the start-up task's, or the one drawn with an accepted text).
void picture_asked(Glintvale& state, const quadpipeline::Uniforms& uniforms);
// The same for the start-up task's picture, the first of the first text.
void first_picture_asked(Glintvale& state, const quadpipeline::Uniforms& uniforms);

// Notes the uniforms the level now shows: a picture is wanted when they
// differ from the ones last asked for, or when none was asked for yet; a
// text that draws the same level at every step is asked for once.
void want_picture(Glintvale& state, const quadpipeline::Uniforms& uniforms);
// The task that asks the drawer for the wanted picture, when none is on its
// way; nothing otherwise.
Task ask_for_wanted_picture(Glintvale& state);
// A picture arrived, or the drawer failed.
void level_drawn(Glintvale& state, message::LevelDrawn drawn);
// Shows `picture` as the level.
void show_picture(Glintvale& state, std::shared_ptr<const std::vector<std::uint8_t>> picture);

// A new picture for the text in force: any older one on its way is dropped.
void new_generation(Glintvale& state);

// The task that brings the sampling helper back with the text in force,
// off the GUI thread, after it failed or after a verdict (a text judged
// meanwhile may have been put in it last); nothing when none is due, and
// nothing is asked of a helper that holds the text already.
Task restart_sampler(Glintvale& state);

// Stops a moving run because the shader turned too slow: `what` missed the
// helper's deadline at simulated time `time`. The message is logged and
// shown over the level.
void stop_turned_slow(Glintvale& state, std::string_view what,
                      const shader_gate::LiveFailure& failure, float time);

}  // namespace glintvale::app
