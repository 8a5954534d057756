// Pictures, samples and slow shaders with live helpers.
#include "app/live_level.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shader/shader.hpp"
#include "shader_gate/helper/serve.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::app {

namespace {

using Kind = shader_gate::LiveFailure::Kind;

// Keeps the level's picture and the sampling helper in step with the shader text in force. A new
// text is judged while, or before, both helpers take it, and its outcome travels back as one
// value. After that, pictures follow a loop through `LevelDrawing`: a wish is noted, a task asks
// for it, and the arriving message frees the slot for the next. The tasks work on copies and
// report by message, so the game's state is touched only by the functions that take it, not by the
// threads. Generation and run numbers tell a late answer from a current one.
constexpr std::string_view k_drawing = "drawing the level";

// Counts up before returning, so ids start at 1 and two pictures with equal pixels still get
// different ids.
std::uint64_t next_picture_id() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

shader_gate::Verdict verdict_for(const shader_gate::LiveFailure& failure) {
    using Verdict = shader_gate::Verdict;
    switch (failure.kind) {
        case Kind::Refused:
            return Verdict{Verdict::Kind::CompileError, failure.text, std::nullopt};
        case Kind::TooSlow:
            return Verdict{Verdict::Kind::TooSlow,
                           shader_gate::too_slow_to_draw_text(failure.budget), std::nullopt};
        case Kind::Unavailable:
            break;
    }
    return Verdict{Verdict::Kind::Unavailable, failure.text, std::nullopt};
}

std::shared_ptr<const std::vector<std::uint8_t>> shared(std::vector<std::uint8_t> pixels) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

// Both helpers taking a text at once, each on a thread of its own: the
// sampler puts it in use, the drawer draws its first picture.
struct Taking {
    // Both come from std::async, so destroying an unfinished one waits for its thread.
    std::future<Status<shader_gate::LiveFailure>> used;
    std::future<Result<std::vector<std::uint8_t>, shader_gate::LiveFailure>> drawn;
};

Taking start_taking(const LiveHelpers& live, const std::string& text,
                    const quadpipeline::Uniforms& uniforms) {
    // The async policy gives each helper its own thread; a deferred call would not start until
    // get(). Each lambda owns its copy of the text and a share of its helper, so neither depends
    // on the caller's locals.
    return Taking{std::async(std::launch::async,
                             [sampler = live.sampler, text] { return sampler->use_shader(text); }),
                  std::async(std::launch::async, [drawer = live.drawer, text,
                                                  bytes = shader_gate::uniform_bytes(uniforms)] {
                      return drawer->draw_level(text, bytes);
                  })};
}

// What the helpers made of an accepted text: its picture, or the refusal
// that becomes its verdict.
void finish_taking(Taking& taking, JudgedText& judged) {
    // Both results are collected before either is looked at, so no thread is still using a helper
    // when a refusal leads on to give_back.
    auto used = taking.used.get();
    auto level = taking.drawn.get();
    if (!used) {
        spdlog::debug("the sampling helper refused the text: {}", used.error().text);
        judged.verdict = verdict_for(used.error());
        return;
    }
    if (!level) {
        // The gate has judged what the text costs to draw: a first picture
        // late on a busy machine refuses nothing, and is asked for again.
        spdlog::warn("The text's first picture failed: {}", level.error().text);
        // After TooSlow the verdict stays Accepted with a null picture, which show_picture
        // ignores; the other kinds replace the verdict.
        if (level.error().kind != Kind::TooSlow) judged.verdict = verdict_for(level.error());
        return;
    }
    judged.picture = shared(std::move(level).value());
}

// Both helpers back on `in_force`, at once; nothing is asked of one that
// holds it.
void give_back(const LiveHelpers& live, const std::string& in_force) {
    // `in_force` may be captured by reference because used.get() below waits for this thread
    // before the function returns. The drawer is served on the calling thread meanwhile.
    auto used = std::async(std::launch::async, [sampler = live.sampler, &in_force] {
        return sampler->use_shader(in_force);
    });
    if (auto drawer_used = live.drawer->use_shader(in_force); !drawer_used) {
        spdlog::warn("The drawing helper did not take the level's shader back: {}",
                     drawer_used.error().text);
    }
    if (auto sampler_used = used.get(); !sampler_used) {
        spdlog::warn("The sampling helper did not take the level's shader back: {}",
                     sampler_used.error().text);
    }
}

bool accepted(const JudgedText& judged) {
    return judged.verdict.kind == shader_gate::Verdict::Kind::Accepted;
}

}  // namespace

LiveHelpers LiveHelpers::make(const shader_gate::Launcher& launch,
                              const shader_gate::LiveLimits& limits) {
    using shader_gate::LiveRole;
    return LiveHelpers{
        std::make_shared<shader_gate::LiveHelper>(launch, limits, LiveRole::Draws),
        std::make_shared<shader_gate::LiveHelper>(launch, limits, LiveRole::Samples)};
}

// The verdict is written at most twice: first by the gate, then by finish_taking when a helper
// fails an accepted text. The helpers get the old text back according to the final verdict, not
// the gate's.
JudgedText judge_text(const ShaderJudge& judge, const LiveHelpers& live, std::string text,
                      const quadpipeline::Uniforms& uniforms, const std::string& in_force,
                      bool at_once) {
    const auto started = std::chrono::steady_clock::now();
    JudgedText judged{std::move(text), {}, nullptr, uniforms};
    if (!live) {
        judged.verdict = judge(judged.text);
        return judged;
    }
    std::optional<Taking> taking;
    // Must start before the gate is asked, as `judge` blocks until it has a verdict.
    if (at_once) taking = start_taking(live, judged.text, uniforms);
    judged.verdict = judge(judged.text);
    if (taking && !accepted(judged)) {
        // A text too slow to draw would hold the helpers for their whole
        // deadlines: they are stopped. One that does not compile they
        // refuse as quickly themselves, keeping the text they held.
        const bool too_slow = judged.verdict.kind == shader_gate::Verdict::Kind::TooSlow;
        // Comes before the get() calls, which would otherwise wait out the drawing. Those calls
        // then make sure both threads are done before the helpers are given another text.
        live.sampler->abandon(judged.text, too_slow);
        live.drawer->abandon(judged.text, too_slow);
        (void)taking->used.get();
        (void)taking->drawn.get();
        taking.reset();
    }
    // Whether the helpers were given the text.
    const bool given = at_once || accepted(judged);
    if (accepted(judged)) {
        // Reached without a taking when `at_once` is false: the helpers see the text only now.
        if (!taking) taking = start_taking(live, judged.text, uniforms);
        finish_taking(*taking, judged);
    }
    // A newer text is on its way to the gate and to the helpers: its own
    // verdict leaves them as they should be.
    const bool superseded = judged.verdict.kind == shader_gate::Verdict::Kind::Superseded;
    // Tests the verdict anew, since finish_taking may have changed it. With `at_once` false, a
    // text the gate accepts and a helper refuses has `given` true and is no longer accepted, so
    // the old text goes back.
    if (given && !accepted(judged) && !superseded) give_back(live, in_force);
    spdlog::debug("the text was judged{} in {} ms", at_once ? " and taken at once" : "",
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count());
    return judged;
}

Task start_live_helpers(const LiveHelpers& live, std::string text,
                        const quadpipeline::Uniforms& uniforms, std::uint64_t generation) {
    return Task::perform([live, text = std::move(text), uniforms, generation]() -> Message {
        message::LevelDrawn drawn{nullptr, std::nullopt, uniforms, generation, 0};
        // The sampler goes first; if it fails, no picture is drawn and its failure is the one
        // reported.
        if (auto used = live.sampler->use_shader(text); !used) {
            drawn.failure = used.error();
            return drawn;
        }
        auto level = live.drawer->draw_level(text, shader_gate::uniform_bytes(uniforms));
        if (!level) {
            drawn.failure = level.error();
        } else {
            drawn.picture = shared(std::move(level).value());
        }
        return drawn;
    });
}

void picture_asked(Glintvale& state, const quadpipeline::Uniforms& uniforms) {
    state.level_drawing.last_asked = shader_gate::uniform_bytes(uniforms);
}

void first_picture_asked(Glintvale& state, const quadpipeline::Uniforms& uniforms) {
    state.level_drawing.same_at_every_step = shader::is_static(state.compiled_text);
    picture_asked(state, uniforms);
}

void want_picture(Glintvale& state, const quadpipeline::Uniforms& uniforms) {
    if (!state.setup.live) return;
    LevelDrawing& drawing = state.level_drawing;
    const bool asked = !drawing.last_asked.empty();
    // Uniforms that return to the last asked ones cancel a waiting wish: with A asked, wanting B
    // and then A again leaves nothing to ask for. The comparison is on bytes, the form kept in
    // `last_asked`.
    if (asked && (drawing.same_at_every_step ||
                  shader_gate::uniform_bytes(uniforms) == drawing.last_asked)) {
        drawing.wanted.reset();
        return;
    }
    drawing.wanted = uniforms;
}

// At most one picture asked for here is on its way. Wishes overwrite each other meanwhile, so if
// steps 6, 7 and 8 are wanted during the drawing of 5, only 8 is asked for next.
Task ask_for_wanted_picture(Glintvale& state) {
    LevelDrawing& drawing = state.level_drawing;
    if (!state.setup.live || drawing.in_flight || !drawing.wanted) return {};
    const quadpipeline::Uniforms uniforms = *drawing.wanted;
    drawing.wanted.reset();
    drawing.in_flight = true;
    // Recorded when asking, not on arrival, so that the same uniforms are not wanted again while
    // the picture is being drawn.
    drawing.last_asked = shader_gate::uniform_bytes(uniforms);
    return Task::perform([drawer = state.setup.live.drawer, text = state.compiled_text, uniforms,
                          generation = drawing.generation, run = drawing.run]() -> Message {
        message::LevelDrawn drawn{nullptr, std::nullopt, uniforms, generation, run};
        auto level = drawer->draw_level(text, shader_gate::uniform_bytes(uniforms));
        if (!level) {
            drawn.failure = level.error();
        } else {
            drawn.picture = shared(std::move(level).value());
        }
        return drawn;
    });
}

// Call it once `compiled_text` holds the new text, which is_static reads. `in_flight` stays set:
// an older picture still has to arrive before the next is asked for.
void new_generation(Glintvale& state) {
    state.level_drawing.generation += 1;
    state.level_drawing.last_asked.clear();
    state.level_drawing.same_at_every_step = shader::is_static(state.compiled_text);
}

void show_picture(Glintvale& state, std::shared_ptr<const std::vector<std::uint8_t>> picture) {
    if (!picture) return;
    state.scene.set_level_picture(scene::LevelPicture{std::move(picture), next_picture_id()});
}

void level_drawn(Glintvale& state, message::LevelDrawn drawn) {
    // Cleared before the generation test, because a dropped picture must free the slot too;
    // otherwise no further one would be asked for.
    state.level_drawing.in_flight = false;
    if (drawn.generation != state.level_drawing.generation) return;
    if (drawn.failure) {
        // The next picture is asked for afresh, by a fresh helper.
        state.level_drawing.last_asked.clear();
        // A failure stops only the run it was asked in. One asked in run 2 that arrives during run
        // 3 is just logged.
        if (std::holds_alternative<automaton::Running>(state.run_state) &&
            drawn.run == state.level_drawing.run) {
            stop_turned_slow(state, k_drawing, *drawn.failure, drawn.uniforms.time);
        } else {
            spdlog::warn("The level was not drawn: {}", drawn.failure->text);
        }
        return;
    }
    show_picture(state, std::move(drawn.picture));
}

Task restart_sampler(Glintvale& state) {
    // The exchange takes the due mark, so a second call before it is set again returns an empty
    // task. Without live helpers the mark is left alone.
    if (!state.setup.live || !std::exchange(state.sampler_restart_due, false)) return {};
    return Task::perform(
        [sampler = state.setup.live.sampler, text = state.compiled_text]() -> Message {
            if (auto used = sampler->use_shader(text); !used) {
                spdlog::warn("The sampling helper did not start again: {}", used.error().text);
            }
            return message::SamplerRestarted{};
        });
}

void stop_turned_slow(Glintvale& state, std::string_view what,
                      const shader_gate::LiveFailure& failure, float time) {
    // Once stopped, a later failure cannot overwrite the notice of the first.
    if (!std::holds_alternative<automaton::Running>(state.run_state)) return;
    state.run_state = automaton::Stopped{};
    // Only a missed deadline names `what` and the simulated time; other failures show their own
    // text.
    state.run_notice = failure.kind == Kind::TooSlow
                           ? shader_gate::turned_slow_text(what, failure.budget, time)
                           : "The run stopped: " + failure.text;
    spdlog::warn("{}", state.run_notice);
}

}  // namespace glintvale::app
