// The game's state and its message handling: `new` builds the state and the
// start-up tasks, `update` is the only place the state changes, and
// `subscription` and `on_key_press` turn the frame clock and the keyboard
// into messages. The screen is built from the state by `view` (view.hpp).
// The application is the one place that knows every part of the game.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message.hpp"
#include "app/recordings.hpp"
#include "app/saves.hpp"
#include "app/trail.hpp"
#include "base/result.hpp"
#include "nodes/editor.hpp"
#include "rules/automaton/character.hpp"
#include "rules/automaton/level_image.hpp"
#include "rules/automaton/run_state.hpp"
#include "rules/automaton/sample.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_draft.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "scene/scene.hpp"
#include "shader_gate/live.hpp"
#include "ui/application.hpp"
#include "ui/code_content.hpp"

namespace glintvale::app {

// The 3 x 3 sample of the last automaton step, shown beside the status line.
struct SamplePreview {
    std::optional<automaton::SampleImage> pixels;  // none before the first sample
    std::uint64_t id = 0;                          // a fresh identity per image
};

// Judges a new shader text off the GUI thread before the scene and the
// sampler take it (the shader gate's helper process); empty to compile in
// the game's own process.
using ShaderJudge = std::function<shader_gate::Verdict(std::string_view body)>;

// The level drawn and sampled in helper processes of the shader gate's kind
// (shader_gate/live.hpp), so that no use of the player's shader runs in the
// game's process: the drawer hands the window its level pictures, the
// sampler answers the automaton's steps and the inspector. Both empty: this
// process draws the level and samples it itself (verify, tests).
struct LiveHelpers {
    std::shared_ptr<shader_gate::LiveHelper> drawer;
    std::shared_ptr<shader_gate::LiveHelper> sampler;
    explicit operator bool() const { return drawer && sampler; }

    // The two, each started by `launch` when first asked.
    static LiveHelpers make(const shader_gate::Launcher& launch,
                            const shader_gate::LiveLimits& limits = {});
};

// Level pictures asked of the drawer: at most one on its way; the uniforms
// of the next, when they changed since; and the generation of the text in
// force, which rises with every text compiled, so that a picture of an
// older text is never shown.
struct LevelDrawing {
    bool in_flight = false;
    std::optional<quadpipeline::Uniforms> wanted;
    // The uniforms' bytes last asked for with the text in force; empty while
    // none was asked for (or the last one failed).
    std::string last_asked;
    std::uint64_t generation = 0;
    // The text in force draws the same level whatever the time and wherever
    // the character stands (shader::is_static): its one picture serves every
    // step.
    bool same_at_every_step = false;
    // Counts the runs started: a picture asked for during an earlier run
    // says nothing of this one's time.
    std::uint64_t run = 0;
};

// How the game is put together: what differs between the window, headless
// runs and tests.
struct GameSetup {
    LiveHelpers live;
    ShaderJudge judge;
    // Wall-clock time one frame may spend on automaton steps (with live
    // helpers: one batch in the sampling helper); the rest stay due for the
    // next. Zero: every due step at once.
    std::chrono::nanoseconds step_budget{std::chrono::milliseconds(12)};
    // Creates the start-up sampler (off the GUI thread), or says why it
    // cannot; the real one when empty.
    std::function<Result<sampler::Sampler>()> create_sampler;
    // Where the player's work is kept; none keeps it in memory only.
    std::optional<std::filesystem::path> data_folder;
    // How long after the last change the saved work is written.
    std::chrono::nanoseconds save_delay{std::chrono::seconds(1)};
    // A shader that draws the same level at every step (shader::is_static)
    // has its level read back whole when a run starts, and the steps sample
    // that image: the same pixels without a GPU round trip each (verify).
    // Off: every step asks the sampler. (With live helpers the sampling
    // helper reads a static level once whatever this says.)
    bool read_static_levels_once = false;
    // A shader that moves the level has its steps computed ahead on the
    // sampler's device, many per GPU round trip, with the very bytes the
    // sampler would read (sampler::StepsAhead); a text the compute stage
    // cannot take is sampled step by step. Off: every step asks the
    // sampler. (With live helpers the sampling helper computes a moving
    // level's steps ahead above 1x whatever this says.)
    bool step_moving_levels_ahead = false;
    // Plays a pasted level's reference solution (off the GUI thread) to see
    // that it clears the level: Ok when it does, otherwise why not. Empty: a
    // pasted level is taken unchecked.
    std::function<Status<>(const level::LevelDefinition&)> check_level;
    // Where the window's recordings are made.
    RecordingHelpers recordings;
};

// The edit mode of a level of the player's own, open on the right column.
struct EditMode {
    level::LevelDraft draft;
    // The stem of the player's level being edited; none for a new one.
    std::optional<std::string> replacing;
    // What the draft lacked when Play was asked; empty until then.
    std::string problem;
};

// How the player studies a run, beside the run itself. The step schedule
// sees `clock`, which follows the frames' instants at `speed` times their
// pace and stands still while paused: at 1x, never paused, it is the frame's
// own instant. Steps count from the run's start either way.
struct RunControls {
    bool paused = false;
    std::uint32_t speed = 1;
    ui::Instant clock{};
    // The frame instant the clock last followed; none until the first frame
    // after Run or Resume.
    std::optional<ui::Instant> last_frame;
};

inline constexpr std::array<std::uint32_t, 4> k_speeds{1, 4, 16, 64};

// With live helpers the run's steps are taken in the sampling helper, a
// batch at a time off the GUI thread, and replayed here as they land: at
// most one batch on its way; the steps that fall due meanwhile go into the
// next. `epoch` rises whenever a batch on its way no longer fits the run
// (Run, Stop, Pause, another level), so that its steps are dropped.
struct RunBatches {
    bool in_flight = false;
    std::uint64_t epoch = 0;
    // How the steps replayed so far were taken, for the log and benchmarks.
    struct Counts {
        std::uint64_t batches = 0;
        std::uint64_t steps = 0;
        std::uint64_t computed_ahead = 0;  // by the stepping kernel
        std::uint64_t from_level = 0;      // from a static level read whole
    } counts;
};

// A changed text waiting for the gate's verdict. The run stopped when the
// text changed; a Run asked for meanwhile starts once the text is in force,
// so that no run moves on a level the editor no longer shows.
struct AwaitedVerdict {
    bool run_requested = false;
    std::string text;  // the text last sent off to be judged
};

// One level pixel as the automaton would read it there.
struct Inspection {
    level::PixelPosition pixel;
    automaton::Rgba rgba{};
    bool solid = false;
};

// With live helpers the inspector's reads go to the sampling helper off the
// GUI thread: the pixel under the pointer, at most one read on its way, and
// what the read shown or on its way was asked with (the text's generation
// and the uniforms), so that a pixel is read again only when what it shows
// may have changed.
struct InspectorReads {
    std::optional<level::PixelPosition> pointer;
    bool in_flight = false;
    std::uint64_t generation = 0;
    std::string uniforms;
};

struct Glintvale {
    automaton::RunState run_state = automaton::Stopped{};
    SamplePreview sample_preview;
    nodes::NodeEditor node_editor;
    scene::Scene scene;
    level::Level level;
    std::string compile_error;
    std::optional<sampler::Sampler> sampler;
    automaton::Character character;
    ui::CodeContent code;
    level::LevelName level_name = level::LevelName::Ramp;

    // Beyond the screen's needs: the line of the code editor the last
    // compile error points at (1-based, in the player's text).
    std::optional<std::uint32_t> error_line;
    // The text the scene's shader was last compiled from: compiling it again
    // changes nothing on the GPU.
    std::string compiled_text;
    GameSetup setup;
    std::optional<AwaitedVerdict> awaited_verdict;

    // Studying a run: the controls, the pixels the character stood on
    // during the current run, the pixel under the pointer, and the simulated
    // time the level shows.
    RunControls controls;
    Trail trail;
    std::optional<Inspection> inspection;
    float shown_time = 0.0F;
    // The player's saved work and the notices about it.
    Saves saves;
    // With read_static_levels_once: the version of the player's shader when
    // it is static, and its level read back whole once a run has started;
    // the steps sample the image while there is one.
    std::optional<std::uint32_t> static_version;
    std::optional<automaton::LevelImage> level_image;
    // With live helpers: the pictures asked for, and why a run stopped by
    // itself (the shader turned slow), shown over the level until the next
    // Run, Stop or text.
    LevelDrawing level_drawing;
    std::string run_notice;
    // The sampling helper failed, or may not hold the text in force after a
    // verdict: it is given that text off the GUI thread.
    bool sampler_restart_due = false;
    // The text the gate refused last: compiled again, as every editor action
    // compiles, it is judged before the helpers take it.
    std::string refused_text;
    // Why the start-up sampler could not be built; empty while it is on its
    // way and once it is there.
    std::string sampler_failure;
    // Beyond the five: the stem of the player's own level being played; an
    // empty stem for a level from a file that is kept nowhere (verify).
    std::optional<std::string> own_level;
    // While a level is being made or changed.
    std::optional<EditMode> edit;
    // With step_moving_levels_ahead: the steps computed ahead for the
    // shader the sampler draws. Declared after the sampler, whose device
    // its kernel runs on.
    sampler::StepsAhead steps_ahead;
    Recordings recordings;
    // With live helpers: the run's batches of steps and the inspector's
    // reads.
    RunBatches run_batches;
    InspectorReads inspector;
};

// The fixed texts of the game.
inline constexpr std::string_view k_title = "Glintvale";
inline constexpr std::string_view k_default_shader_invalid = "Default shader is invalid!";
inline constexpr std::string_view k_no_sampler = "Could not build sampler!";
inline constexpr std::string_view k_font_family = "Inconsolata";

// The faces of k_font_family the interface uses, by em size: what start-up
// registers and the view asks for (a size not registered falls back to the
// default face).
namespace face {
inline constexpr float k_label = 24.0F;  // labels, buttons and the code editor
inline constexpr float k_card_text = 48.0F;
inline constexpr float k_card_title = 72.0F;
inline constexpr std::array<float, 3> k_sizes{k_label, k_card_text, k_card_title};
}  // namespace face

// The welcome text the code editor starts with.
std::string_view welcome_text();
// The embedded Inconsolata file.
std::string_view inconsolata_font();

// The starting state and the start-up tasks (registering the font, creating
// the sampler). A scene that cannot be created stops the program with
// "Default shader is invalid!".
std::pair<Glintvale, Task> new_game(GameSetup setup = {});

// Whose saved work the level being played has: none for a level kept
// nowhere.
std::optional<LevelKey> level_key(const Glintvale& state);

// "Running", "Stopped", "CompileError" or "Cleared", for the log.
std::string_view run_state_name(const automaton::RunState& run_state);

// Handles one message; the follow-up task, if any. A change of the run state
// is logged at debug level ("run state: Cleared").
Task update(Glintvale& state, Message message);

// Pushes the time, the character and the goal rings into the scene and (once
// it has a pipeline) the sampler.
void update_uniforms(Glintvale& state, float time);

// The frame clock while a run can move; the keyboard always.
ui::Subscriptions<Message> subscription(const Glintvale& state);

// Reload for Escape, whatever the modifiers; nothing for any other key.
std::optional<Message> on_key_press(ui::KeyPress key);

// Whether "Record" can start now: a shader in force, nothing moving, no
// level being made, no recording under way.
bool can_record(const Glintvale& state);

// The status line: "x: 200 | y: 800 | automaton: lemming | state: falling".
std::string status_text(const automaton::Character& character);

}  // namespace glintvale::app
