// The messages through which every input, frame and finished background task
// reaches the game's state: the fourteen of the game itself, then those of
// the run controls and the pixel inspector, then those of the player's saved
// work and of the player's own levels. Plain values; `update` (glintvale.hpp) handles them one at a
// time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "nodes/editor.hpp"
#include "rules/automaton/sample.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_draft.hpp"
#include "sampler/sampler.hpp"
#include "save/folder.hpp"
#include "quadpipeline/uniforms.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/live.hpp"
#include "shader_gate/verdict.hpp"
#include "ui/application.hpp"
#include "ui/code_content.hpp"

namespace glintvale::app {

// The verdict on a text that `Compile` sent off to be judged.
struct JudgedText {
    std::string text;
    shader_gate::Verdict verdict;
    // With live helpers, for an accepted text: its level as they drew it,
    // with `drawn_with`.
    std::shared_ptr<const std::vector<std::uint8_t>> picture = nullptr;
    quadpipeline::Uniforms drawn_with{};
};

namespace message {

// One action of the code editor: an edit, a cursor move, a selection, a scroll.
struct CodeEditorAction {
    ui::CodeEditorAction action;
};
// Compiles the code editor's text. Sent without a verdict as the follow-up of
// an edit; a text that must first be judged off the GUI thread comes back
// with its verdict.
struct Compile {
    std::optional<JudgedText> judged;
};
struct Run {};
struct Stop {};
// A displayed frame, with its monotonic instant.
struct Tick {
    ui::Instant instant;
};
struct FontLoaded {};
// The start-up sampler, or why none could be created.
struct SamplerReady {
    Result<sampler::Sampler> sampler;
};
struct LoadSolution {};
struct LevelSelected {
    level::LevelName name;
};
struct LinkRejected {};
// A shader generated from the node graph.
struct GraphShader {
    std::string text;
};
struct ResetGraph {};
struct NodeEditorAction {
    nodes::EditorAction action;
};
// Escape: rebuild and redraw the interface; nothing of the state changes.
struct Reload {};

// Studying a run, beside the fourteen above. While running: no step falls
// due until Resume.
struct Pause {};
struct Resume {};
// While paused: exactly one automaton step.
struct StepOnce {};
// Steps fall due this many times as fast (1, 4, 16 or 64); the simulated time
// still counts steps.
struct SetSpeed {
    std::uint32_t speed = 1;
};
// The level pixel under the pointer (x right, y up, in level pixels), or
// none when the pointer left the level.
struct Inspect {
    std::optional<level::PixelPosition> pixel;
};

// A level picture from the live drawer, asked with `uniforms` for the text
// of `generation`, or why none came.
struct LevelDrawn {
    std::shared_ptr<const std::vector<std::uint8_t>> picture;
    std::optional<shader_gate::LiveFailure> failure;
    quadpipeline::Uniforms uniforms;
    std::uint64_t generation = 0;
    std::uint64_t run = 0;  // LevelDrawing::run when it was asked for
};

// The sampling helper is back after a failure (or gave up, logged).
struct SamplerRestarted {};

// Steps of the run that the sampling helper took for the batch of `epoch`
// (RunBatches), asked with `asked`, or why none came.
struct StepsTaken {
    std::uint64_t epoch = 0;
    shader_gate::StepRun asked;
    shader_gate::Steps steps;
    std::optional<shader_gate::LiveFailure> failure;
};
// The pixel under the pointer as the sampling helper read it for the text
// of `generation` with `uniforms`; none when the read failed.
struct Inspected {
    level::PixelPosition pixel;
    std::uint64_t generation = 0;
    std::string uniforms;
    std::optional<automaton::Rgba> rgba;
};

// "My shader": the chosen level's saved text back in the editor.
struct LoadSaved {};
// The delay after the last change to the saved work ran out.
struct SaveDue {};
// A background write of the saved work finished.
struct SaveWritten {
    std::vector<save::WriteOutcome> outcomes;
};
// The window closed: what is not yet on disk is written now.
struct WindowClosed {};
// The player clicked the notice about saved work away.
struct DismissNotices {};

// Levels of the player's own. One of them chosen in the level picker.
struct OwnLevelSelected {
    std::string stem;
};
// A level from outside, played and kept nowhere (verify --level-file).
struct PlayLevel {
    level::LevelDefinition definition;
};
// "New level": the edit mode opens on a fresh draft.
struct NewLevel {};
// "Edit level": the edit mode opens on the player's level being played.
struct EditLevel {};
// A gesture over the level, or the name field, in the edit mode.
struct EditDraft {
    level::DraftAction action;
};
// "Play": a draft that is a level is kept and played, and the edit mode
// closes; otherwise it stays open and says what is missing.
struct PlayDraft {};
// "Paste level": the clipboard's text, to be read as a level.
struct PasteLevel {
    std::string text;
};
// A pasted level's reference solution was played: Ok when it cleared the
// level, otherwise why it was refused.
struct LevelChecked {
    level::LevelDefinition definition;
    Status<> cleared;
};
// "Copy level" put the level's text on the clipboard.
struct LevelCopied {};

// "Record": the level and the shader in force recorded as an animated GIF,
// off the GUI thread; pressed while a recording is made, it stops that one.
struct Record {};
// A recording finished: the file it went to, or why there is none; stopped
// when it was ended on purpose (Record pressed again, the window closing).
struct Recorded {
    std::filesystem::path path;
    std::optional<std::string> error;
    bool stopped = false;
};

}  // namespace message

using Message =
    std::variant<message::CodeEditorAction, message::Compile, message::Run, message::Stop,
                 message::Tick, message::FontLoaded, message::SamplerReady, message::LoadSolution,
                 message::LevelSelected, message::LinkRejected, message::GraphShader,
                 message::ResetGraph, message::NodeEditorAction, message::Reload, message::Pause,
                 message::Resume, message::StepOnce, message::SetSpeed, message::Inspect,
                 message::LoadSaved, message::SaveDue, message::SaveWritten, message::WindowClosed,
                 message::DismissNotices, message::OwnLevelSelected, message::PlayLevel,
                 message::NewLevel, message::EditLevel, message::EditDraft, message::PlayDraft,
                 message::PasteLevel, message::LevelChecked, message::LevelCopied, message::Record,
                 message::Recorded, message::LevelDrawn, message::SamplerRestarted,
                 message::StepsTaken, message::Inspected>;

using Task = ui::Task<Message>;

}  // namespace glintvale::app
