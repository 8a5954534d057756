// The game's side of the live helpers (LiveHelpers in glintvale.hpp): the
// new text put into both helpers with its first picture, the pictures asked
// for as the uniforms change, the automaton's samples and the inspector's
// read from the sampling helper, and a run stopped, with a message naming
// the simulated time, when the shader turns too slow for a helper's
// deadline. The window meanwhile shows the last picture handed over.
#pragma once

#include <optional>
#include <string>

#include "app/glintvale.hpp"
#include "app/message.hpp"
#include "rules/automaton/sample_source.hpp"

namespace glintvale::app {

// Off the GUI thread, for a text the gate accepted: both helpers take it
// and the drawer draws it with `uniforms`. A helper that refuses it, or
// misses its deadline, turns the verdict into that refusal.
void put_in_live_helpers(const LiveHelpers& live, JudgedText& judged,
                         const quadpipeline::Uniforms& uniforms);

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

// The task that brings the sampling helper back with the text in force
// after it failed, off the GUI thread; nothing when none is due.
Task restart_sampler(Glintvale& state);

// Stops a moving run because the shader turned too slow: `what` missed the
// helper's deadline at simulated time `time`. The message is logged and
// shown over the level.
void stop_turned_slow(Glintvale& state, std::string_view what,
                      const shader_gate::LiveFailure& failure, float time);

// The automaton's samples from the sampling helper, with the uniforms the
// scene shows; the first failure is kept for the caller, which stops the
// run once the step is over.
class LiveSampleSource final : public automaton::SampleSource {
  public:
    explicit LiveSampleSource(Glintvale& state) : state_(state) {}
    automaton::SampleResult sample() override;
    [[nodiscard]] const std::optional<shader_gate::LiveFailure>& failure() const {
        return failure_;
    }
    [[nodiscard]] float failed_at() const { return failed_at_; }

  private:
    Glintvale& state_;
    std::optional<shader_gate::LiveFailure> failure_;
    float failed_at_ = 0.0F;
};

// The centre pixel of the sampling helper's sample with `uniforms`; none
// when it failed (logged).
std::optional<automaton::Rgba> inspect_in_helper(const Glintvale& state,
                                                 const quadpipeline::Uniforms& uniforms);

}  // namespace glintvale::app
