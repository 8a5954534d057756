// Start-up, message handling and the subscriptions.
#include "app/glintvale.hpp"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/live_level.hpp"
#include "app/recordings.hpp"
#include "app/running.hpp"
#include "assets/app_assets.hpp"
#include "base/fatal.hpp"
#include "base/lower_case.hpp"
#include "base/overloaded.hpp"
#include "base/text_limit.hpp"
#include "sampler/automaton_link.hpp"
#include "save/level_text.hpp"
#include "scene/goal_marks.hpp"
#include "shader/shader.hpp"
#include "ui/fonts.hpp"

namespace glintvale::app {

namespace {

// Sample side of the automaton's sampler.
constexpr std::uint32_t k_sample_size = 3;

std::vector<quadpipeline::QuadInstance> goal_rings(const level::Level& level) {
    std::vector<scene::GoalMark> marks;
    marks.reserve(level.goals.size());
    for (const level::Goal& goal : level.goals) {
        marks.push_back({goal.x, goal.y, goal.radius, goal.reached});
    }
    return scene::goal_instances(marks);
}

Result<sampler::Sampler> create_real_sampler() {
    return sampler::Sampler::create(k_sample_size, level::k_side);
}

Task handle(Glintvale& state, Message message);

// --- Compiling --------------------------------------------------------------

// Texts the game puts in the editor itself: keeping one would only
// overwrite what the player wrote.
bool provided_by_the_game(const Glintvale& state, const std::string& text) {
    static const std::string starting_shader = nodes::NodeEditor().shader();
    return text == welcome_text() || text == starting_shader || text == state.level.solution;
}

// The text in force is kept for its level when the player wrote it (with the
// graph when the graph generated it); the delayed write, if one is now due.
Task compile_succeeded(Glintvale& state) {
    state.compile_error.clear();
    state.error_line.reset();
    state.run_state = automaton::Stopped{};
    const auto key = level_key(state);
    if (!key || provided_by_the_game(state, state.compiled_text)) return {};
    return keep_text(state.saves, *key, state.compiled_text, state.node_editor.graph());
}

void compile_failed(Glintvale& state, std::string text, std::optional<std::uint32_t> line) {
    state.compile_error = std::move(text);
    state.error_line = line;
    state.run_state = automaton::CompileError{};
}

// Compiles `text` in this process: the scene first, then a copy for the
// sampler, so that the sampled level is the level drawn; what
// compile_succeeded returns.
Task compile_here(Glintvale& state, const std::string& text) {
    // The gate refuses such a text itself; without it, so does this.
    if (text.size() > k_max_shader_bytes) {
        compile_failed(state, shader_gate::too_long_text(k_max_shader_bytes), std::nullopt);
        return {};
    }
    if (auto compiled = state.scene.recompile(text); !compiled) {
        compile_failed(state, compiled.error().text, compiled.error().line);
        return {};
    }
    state.compiled_text = text;
    new_generation(state);
    state.run_notice.clear();
    state.level_image.reset();
    state.static_version.reset();
    if (state.setup.read_static_levels_once && shader::is_static(text)) {
        state.static_version = state.scene.frag_shader().version;
    }
    if (state.sampler) {
        if (auto taken = state.sampler->update_shader(state.scene.frag_shader()); !taken) {
            spdlog::error("The sampler refused a shader the scene took: {}", taken.error());
        }
    }
    state.steps_ahead.use_shader(state.scene.frag_shader().version, text);
    return compile_succeeded(state);
}

// The editor's text is in force (or refused): a Run asked for while it was
// judged starts now, on the level that text draws.
void verdict_settled(Glintvale& state) {
    const bool run = state.awaited_verdict && state.awaited_verdict->run_requested;
    state.awaited_verdict.reset();
    if (run && std::holds_alternative<automaton::Stopped>(state.run_state)) {
        read_static_level(state);
        start_run(state);
    }
}

// A text that waits for its verdict stops the run at once, where the
// character stands, as a compile that succeeds at once would; the verdict
// then decides between Stopped and CompileError.
void await_verdict(Glintvale& state, const std::string& text) {
    if (std::holds_alternative<automaton::Running>(state.run_state)) {
        state.run_state = automaton::Stopped{};
    }
    if (!state.awaited_verdict) state.awaited_verdict.emplace();
    state.awaited_verdict->text = text;
}

Task compile(Glintvale& state, message::Compile message) {
    if (!message.judged) {
        std::string text = state.code.text();
        // Compiling the text the level already shows rebuilds nothing.
        if (text == state.compiled_text) {
            Task kept = compile_succeeded(state);
            verdict_settled(state);
            return kept;
        }
        if (!state.setup.judge) {
            Task kept = compile_here(state, text);
            verdict_settled(state);
            return kept;
        }
        // Every editor action compiles: a text already on its way to the gate
        // is not sent again.
        if (state.awaited_verdict && state.awaited_verdict->text == text) return {};
        await_verdict(state, text);
        // With live helpers an accepted text is in force once both hold it
        // and its first picture is drawn, where the character stands now.
        // The helpers take a new text while the gate judges it; one refused
        // before (every editor action compiles again) waits for its verdict.
        const bool at_once = text != state.refused_text;
        return Task::perform([judge = state.setup.judge, live = state.setup.live,
                              uniforms = sampler::uniforms_for(state.shown_time, state.character),
                              text = std::move(text), in_force = state.compiled_text,
                              at_once]() mutable -> Message {
            return message::Compile{
                judge_text(judge, live, std::move(text), uniforms, in_force, at_once)};
        });
    }

    JudgedText& judged = *message.judged;
    // The player has typed on since: that text's own verdict is on its way.
    if (judged.text != state.code.text()) return {};
    spdlog::debug("shader verdict: {}", shader_gate::display_name(judged.verdict.kind));
    // Texts judged meanwhile were put in the sampling helper too, and the
    // last one there may not be the text in force.
    if (state.setup.live) state.sampler_restart_due = true;
    using Kind = shader_gate::Verdict::Kind;
    switch (judged.verdict.kind) {
        case Kind::Superseded:
            return {};
        case Kind::Unavailable:
            // Without the gate no text of the player's runs here: the level
            // keeps the last shader that worked, and the player reads why.
            spdlog::warn("The shader gate is unavailable: {}", judged.verdict.text);
            judged.verdict.text = shader_gate::unchecked_text(judged.verdict.text);
            [[fallthrough]];
        case Kind::CompileError:
        case Kind::TooSlow:
            state.refused_text = judged.text;
            compile_failed(state, std::move(judged.verdict.text), judged.verdict.line);
            state.awaited_verdict.reset();
            return {};
        case Kind::Accepted: {
            // An earlier verdict on this very text put it in force (it was
            // sent off again before that verdict came): a run started since
            // goes on.
            if (judged.text == state.compiled_text) return {};
            Task kept = compile_here(state, judged.text);
            if (judged.text == state.compiled_text) {
                if (judged.picture) {
                    show_picture(state, std::move(judged.picture));
                    picture_asked(state, judged.drawn_with);
                } else {
                    want_picture(state, state.scene.uniforms());
                }
            }
            verdict_settled(state);
            return kept;
        }
    }
    return {};
}

// --- Other messages ---------------------------------------------------------

void notify(Glintvale& state, std::string notice);

// No sampler (no device for it, or no file descriptors left to make one)
// leaves the game as it is but for the runs, whose steps then never move the
// character: said in a notice, and kept for verify to end with.
void adopt_sampler(Glintvale& state, Result<sampler::Sampler> created) {
    if (!created) {
        spdlog::error("{} {}", k_no_sampler, created.error());
        state.sampler_failure = created.error();
        notify(state, std::string(k_no_sampler) +
                          " Runs cannot move the character until the game starts again (" +
                          created.error() + ")");
        return;
    }
    if (auto taken = created.value().update_shader(state.scene.frag_shader()); !taken) {
        spdlog::error("The sampler refused the level's shader: {}", taken.error());
    }
    // A kernel built on an earlier sampler's device goes with it.
    state.steps_ahead = sampler::StepsAhead();
    state.sampler = std::move(created).value();
    state.steps_ahead.use_shader(state.scene.frag_shader().version, state.compiled_text);
    state.level_image.reset();
    update_uniforms(state, 0.0F);
}

// "Record": stops the recording under way, or records the level in play
// (one of the five, or one of the player's own) with the text in force.
Task press_record(Glintvale& state) {
    if (state.recordings.busy) {
        stop_recording(state.recordings);
        return {};
    }
    if (!can_record(state)) return {};
    RecordingSubject subject{state.level_name, lower_case(level::display_text(state.level_name)),
                             std::string(level::display_text(state.level_name)),
                             state.compiled_text};
    if (state.own_level) {
        const save::OwnLevel* own = own_level(state.saves, *state.own_level);
        if (own == nullptr) return {};
        subject.level = own->definition;
        subject.file_name = own->stem;
        subject.shown = own->definition.name;
    }
    return start_recording(state.recordings, std::move(subject), state.setup.data_folder);
}

// Plays `level` afresh: the node editor, the code and the character start
// over, as on choosing a level in the picker.
void play_level(Glintvale& state, level::Level level, std::optional<std::string> own) {
    drop_batches(state);
    if (state.awaited_verdict) state.awaited_verdict->run_requested = false;
    state.run_notice.clear();
    state.level = std::move(level);
    state.own_level = std::move(own);
    state.node_editor = nodes::NodeEditor();
    state.code.replace(state.node_editor.shader());
    put_character_at_start(state);
    state.trail.clear();
    stop_inspecting(state);
    update_uniforms(state, 0.0F);
}

void select_level(Glintvale& state, level::LevelName name) {
    state.level_name = name;
    play_level(state, level::get(name), std::nullopt);
}

// --- Levels of the player's own ---------------------------------------------

void notify(Glintvale& state, std::string notice) {
    spdlog::info("{}", notice);
    state.saves.notices.push_back(std::move(notice));
}

Task select_own_level(Glintvale& state, const std::string& stem) {
    const save::OwnLevel* own = own_level(state.saves, stem);
    if (own == nullptr) return {};
    play_level(state, level::level_of(own->definition), stem);
    return Task::done(message::Compile{});
}

// A run or the cleared card gives way to the edit mode.
void open_edit_mode(Glintvale& state, EditMode edit) {
    if (!std::holds_alternative<automaton::Stopped>(state.run_state) &&
        !std::holds_alternative<automaton::CompileError>(state.run_state)) {
        stop(state);
    }
    state.edit = std::move(edit);
}

Task play_draft(Glintvale& state) {
    if (!state.edit) return {};
    // A draft not yet begun is nothing to keep: Play just leaves.
    if (!state.edit->draft.start && state.edit->draft.goals.empty()) {
        state.edit.reset();
        return {};
    }
    auto done = level::draft::finished(state.edit->draft);
    if (auto* lacking = std::get_if<std::string>(&done)) {
        state.edit->problem = std::move(*lacking);
        return {};
    }
    auto kept = keep_own_level(state.saves, std::get<level::LevelDefinition>(std::move(done)),
                               state.edit->replacing);
    if (!kept) {
        state.edit->problem = kept.error();
        return {};
    }
    auto [stem, write] = std::move(kept).value();
    state.edit.reset();
    std::vector<Task> tasks;
    tasks.push_back(std::move(write));
    tasks.push_back(select_own_level(state, stem));
    return Task::batch(std::move(tasks));
}

// Keeps a level that came as text and plays it; the same level kept before
// is played again instead of kept twice.
Task adopt_level(Glintvale& state, level::LevelDefinition definition) {
    if (auto same = stem_of_equal(state.saves, definition)) {
        notify(state, "The pasted level is one of your levels already: " + definition.name + ".");
        return select_own_level(state, *same);
    }
    const std::string name = definition.name;
    auto kept = keep_own_level(state.saves, std::move(definition), std::nullopt);
    if (!kept) {
        notify(state, kept.error());
        return {};
    }
    auto [stem, write] = std::move(kept).value();
    notify(state, "The level " + name + " is now one of your levels.");
    std::vector<Task> tasks;
    tasks.push_back(std::move(write));
    tasks.push_back(select_own_level(state, stem));
    return Task::batch(std::move(tasks));
}

// Reads the pasted text as a level; a level with a reference solution is
// taken only once that solution has cleared it.
Task paste_level(Glintvale& state, const std::string& text) {
    auto read = save::parse_level_text(text);
    if (!read) {
        notify(state, "The pasted text is not a level: " + read.error() + ".");
        return {};
    }
    level::LevelDefinition definition = std::move(read).value();
    if (!definition.solution || !state.setup.check_level) {
        return adopt_level(state, std::move(definition));
    }
    notify(state, "Checking that the pasted level's solution clears it...");
    return Task::perform(
        [check = state.setup.check_level, definition = std::move(definition)]() mutable -> Message {
            auto cleared = check(definition);
            return message::LevelChecked{std::move(definition), std::move(cleared)};
        });
}

Task level_checked(Glintvale& state, message::LevelChecked& checked) {
    if (!checked.cleared) {
        notify(state,
               "The pasted level was not kept: its solution " + checked.cleared.error() + ".");
        return {};
    }
    return adopt_level(state, std::move(checked.definition));
}

// "My shader": the level's saved text (and its graph) replaces the editor's
// text as one undoable step; the follow-up compile.
Task load_saved_shader(Glintvale& state) {
    const auto key = level_key(state);
    if (!key) return {};
    const save::SavedLevel& work = saved_work(state.saves, *key);
    if (!work.text) return {};
    if (work.graph && work.graph->shader() == *work.text) {
        state.node_editor.replace_graph(*work.graph);  // one undo brings the old one back
    }
    state.code.replace(*work.text);
    return Task::done(message::Compile{});
}

Task node_editor_action(Glintvale& state, const nodes::EditorAction& action) {
    auto event = state.node_editor.handle_action(action);
    if (!event) return {};
    return std::visit(Overloaded{
                          [](nodes::ShaderChanged& changed) {
                              return Task::done(message::GraphShader{std::move(changed.text)});
                          },
                          [](nodes::LinkRefused&) { return Task::done(message::LinkRejected{}); },
                      },
                      *event);
}

}  // namespace

std::string_view welcome_text() {
    return assets::welcome_wgsl;
}

std::string_view inconsolata_font() {
    return ui::default_face();
}

std::pair<Glintvale, Task> new_game(GameSetup setup) {
    level::Level level = level::get(level::LevelName::Ramp);
    const automaton::Character character = automaton::character_at_start(level);
    const quadpipeline::Uniforms uniforms = sampler::uniforms_for(0.0F, character);

    nodes::NodeEditor node_editor;
    std::string graph_shader = node_editor.shader();

    auto create_sampler = setup.create_sampler ? setup.create_sampler : create_real_sampler;
    std::vector<Task> tasks;
    tasks.push_back(Task::register_font(
        ui::FontRequest{k_font_family, inconsolata_font(), {face::k_sizes.begin(), face::k_sizes.end()}}, message::FontLoaded{}));
    if (setup.live) {
        // Nothing of the player's shader runs here: the helpers draw and
        // sample, starting with the graph's shader.
        tasks.push_back(start_live_helpers(setup.live, graph_shader, uniforms, 0));
    } else {
        tasks.push_back(Task::perform(
            [create_sampler]() -> Message { return message::SamplerReady{create_sampler()}; }));
    }
    Task startup = Task::batch(std::move(tasks));
    auto scene = scene::Scene::create(uniforms, graph_shader, goal_rings(level));
    if (!scene) {
        spdlog::critical("The default graph's shader does not compile: {}", scene.error());
        fatal(k_default_shader_invalid);
    }
    Saves saves = load_saves(setup.data_folder, setup.save_delay);
    Recordings recordings{.helpers = setup.recordings, .busy = false, .under_way = nullptr, .notice = std::nullopt};

    Glintvale state{
        .run_state = automaton::Stopped{},
        .sample_preview = {},
        .node_editor = std::move(node_editor),
        .scene = std::move(scene).value(),
        .level = std::move(level),
        .compile_error = {},
        .sampler = std::nullopt,
        .character = character,
        .code = ui::CodeContent(std::string(welcome_text())),
        .level_name = level::LevelName::Ramp,
        .error_line = std::nullopt,
        .compiled_text = std::move(graph_shader),
        .setup = std::move(setup),
        .awaited_verdict = std::nullopt,
        .controls = {},
        .trail = {},
        .inspection = std::nullopt,
        .shown_time = 0.0F,
        .saves = std::move(saves),
        .static_version = std::nullopt,
        .level_image = std::nullopt,
        .level_drawing = {},
        .run_notice = {},
        .sampler_restart_due = false,
        .refused_text = {},
        .sampler_failure = {},
        .own_level = std::nullopt,
        .edit = std::nullopt,
        .steps_ahead = {},
        .recordings = std::move(recordings),
        .run_batches = {},
        .inspector = {},
    };
    if (state.setup.live) {
        state.scene.draw_level_from_pictures();
        first_picture_asked(state, uniforms);
    }
    return {std::move(state), std::move(startup)};
}

std::optional<LevelKey> level_key(const Glintvale& state) {
    if (!state.own_level) return state.level_name;
    if (state.own_level->empty()) return std::nullopt;
    return OwnStem{*state.own_level};
}

bool can_record(const Glintvale& state) {
    // A level from a file is kept nowhere, and the window plays none.
    const bool kept_nowhere = state.own_level && state.own_level->empty();
    return !state.recordings.busy && !state.awaited_verdict && !state.edit && !kept_nowhere &&
           std::holds_alternative<automaton::Stopped>(state.run_state);
}

std::string_view run_state_name(const automaton::RunState& run_state) {
    return std::visit(Overloaded{
                          [](const automaton::Running&) { return "Running"; },
                          [](const automaton::Stopped&) { return "Stopped"; },
                          [](const automaton::CompileError&) { return "CompileError"; },
                          [](const automaton::Cleared&) { return "Cleared"; },
                      },
                      run_state);
}

Task update(Glintvale& state, Message message) {
    const std::size_t before = state.run_state.index();
    Task follow_up = handle(state, std::move(message));
    if (state.setup.live) {
        std::vector<Task> tasks;
        tasks.push_back(std::move(follow_up));
        tasks.push_back(ask_for_wanted_picture(state));
        tasks.push_back(restart_sampler(state));
        tasks.push_back(ask_for_steps(state));
        tasks.push_back(ask_for_inspection(state));
        follow_up = Task::batch(std::move(tasks));
    }
    if (state.run_state.index() != before) {
        spdlog::debug("run state: {}", run_state_name(state.run_state));
        if (const auto* cleared = std::get_if<automaton::Cleared>(&state.run_state)) {
            // A run that needed an earlier run's marks sets no best.
            state.saves.new_best = false;
            if (cleared->own_steps) {
                std::vector<Task> tasks;
                tasks.push_back(std::move(follow_up));
                if (const auto key = level_key(state)) {
                    tasks.push_back(keep_cleared_steps(state.saves, *key, *cleared->own_steps));
                }
                if (state.own_level && !state.own_level->empty()) {
                    tasks.push_back(
                        keep_clearing_shader(state.saves, *state.own_level, state.compiled_text));
                    if (const save::OwnLevel* own = own_level(state.saves, *state.own_level)) {
                        state.level.solution = own->definition.solution.value_or("");
                    }
                }
                return Task::batch(std::move(tasks));
            }
        }
    }
    return follow_up;
}

namespace {

Task handle(Glintvale& state, Message message) {
    return std::visit(
        Overloaded{
            [&](message::CodeEditorAction& action) {
                state.code.perform(action.action);
                // The editor telling how many lines it shows is not the
                // player's doing: the level keeps its shader until they act.
                if (std::holds_alternative<ui::SetViewSize>(action.action)) return Task{};
                return Task::done(message::Compile{});
            },
            [&](message::Compile& compile_message) {
                return compile(state, std::move(compile_message));
            },
            [&](message::Run&) {
                run(state);
                return Task{};
            },
            [&](message::Stop&) {
                stop(state);
                return Task{};
            },
            [&](message::Tick& frame) {
                tick(state, frame.instant);
                return Task{};
            },
            [&](message::FontLoaded&) {
                spdlog::debug("font loaded");
                return Task{};
            },
            [&](message::SamplerReady& ready) {
                adopt_sampler(state, std::move(ready.sampler));
                return Task{};
            },
            [&](message::LoadSolution&) {
                state.code.replace(std::string(state.level.solution));
                return Task::done(message::Compile{});
            },
            [&](message::LevelSelected& selected) {
                select_level(state, selected.name);
                return Task::done(message::Compile{});
            },
            [&](message::LinkRejected&) { return Task{}; },
            [&](message::GraphShader& shader) {
                spdlog::debug("code text replaced by the graph's shader:\n{}", shader.text);
                state.code.replace(std::move(shader.text));
                return Task::done(message::Compile{});
            },
            [&](message::ResetGraph&) {
                // The graph before the reset stays one undo away.
                state.node_editor.reset();
                state.code.replace(state.node_editor.shader());
                return Task::done(message::Compile{});
            },
            [&](message::NodeEditorAction& action) {
                return node_editor_action(state, action.action);
            },
            [&](message::Reload&) { return Task::reload(); },
            [&](message::Pause&) {
                pause(state);
                return Task{};
            },
            [&](message::Resume&) {
                resume(state);
                return Task{};
            },
            [&](message::StepOnce&) {
                step_once(state);
                return Task{};
            },
            [&](message::SetSpeed& speed) {
                set_speed(state, speed.speed);
                return Task{};
            },
            [&](message::Inspect& inspected) {
                if (inspected.pixel) {
                    inspect(state, *inspected.pixel);
                } else {
                    stop_inspecting(state);
                }
                return Task{};
            },
            [&](message::Inspected& read) {
                inspected(state, read);
                return Task{};
            },
            [&](message::StepsTaken& taken) {
                steps_taken(state, taken);
                return Task{};
            },
            [&](message::LoadSaved&) { return load_saved_shader(state); },
            [&](message::SaveDue&) { return save_due(state.saves); },
            [&](message::SaveWritten& written) {
                save_written(state.saves, written.outcomes);
                return Task{};
            },
            [&](message::WindowClosed&) {
                stop_recording(state.recordings);
                save_on_close(state.saves);
                return Task{};
            },
            [&](message::LevelDrawn& drawn) {
                level_drawn(state, std::move(drawn));
                return Task{};
            },
            [&](message::SamplerRestarted&) { return Task{}; },
            [&](message::DismissNotices&) {
                state.saves.notices.clear();
                state.saves.write_failure.reset();
                state.recordings.notice.reset();
                return Task{};
            },
            [&](message::Record&) { return press_record(state); },
            [&](message::Recorded& recorded) {
                recording_done(state.recordings, recorded);
                return Task{};
            },
            [&](message::OwnLevelSelected& selected) {
                return select_own_level(state, selected.stem);
            },
            [&](message::PlayLevel& played) {
                play_level(state, level::level_of(played.definition), std::string());
                return Task::done(message::Compile{});
            },
            [&](message::NewLevel&) {
                // A draft already open is kept: nothing the player made is dropped.
                if (!state.edit) open_edit_mode(state, EditMode{});
                return Task{};
            },
            [&](message::EditLevel&) {
                const save::OwnLevel* own =
                    state.own_level ? own_level(state.saves, *state.own_level) : nullptr;
                if (own != nullptr && !state.edit) {
                    open_edit_mode(
                        state, EditMode{level::draft::draft_of(own->definition), own->stem, {}});
                }
                return Task{};
            },
            [&](message::EditDraft& edited) {
                if (state.edit) {
                    level::draft::apply(state.edit->draft, edited.action);
                    state.edit->problem.clear();
                }
                return Task{};
            },
            [&](message::PlayDraft&) { return play_draft(state); },
            [&](message::PasteLevel& pasted) { return paste_level(state, pasted.text); },
            [&](message::LevelChecked& checked) { return level_checked(state, checked); },
            [&](message::LevelCopied&) {
                notify(state, "The level's text is on the clipboard.");
                return Task{};
            },
        },
        message);
}

}  // namespace

void update_uniforms(Glintvale& state, float time) {
    state.shown_time = time;
    const quadpipeline::Uniforms uniforms = sampler::uniforms_for(time, state.character);
    state.scene.update_uniforms(uniforms, goal_rings(state.level));
    if (state.sampler && state.sampler->shader_version()) state.sampler->update_uniforms(uniforms);
    want_picture(state, uniforms);
}

ui::Subscriptions<Message> subscription(const Glintvale& state) {
    ui::Subscriptions<Message> subscriptions;
    // A tick changes nothing unless a run is moving, so the clock is only
    // subscribed while one is: an idle or paused window draws no frames.
    if (std::holds_alternative<automaton::Running>(state.run_state) && !state.controls.paused) {
        subscriptions.frames = [](ui::Instant instant) -> Message {
            return message::Tick{instant};
        };
    }
    subscriptions.keys = on_key_press;
    // A new text's verdict and a new picture of the level are worth the wait.
    subscriptions.awaiting = state.awaited_verdict.has_value() || state.level_drawing.in_flight;
    return subscriptions;
}

std::optional<Message> on_key_press(ui::KeyPress key) {
    if (key.key == GLFW_KEY_ESCAPE) return message::Reload{};
    return std::nullopt;
}

std::string status_text(const automaton::Character& character) {
    return lower_case("x: " + std::to_string(character.x) + " | y: " + std::to_string(character.y) +
                      " | automaton: Lemming | state: " +
                      std::string(automaton::display_name(character.animation)));
}

}  // namespace glintvale::app
