// `glintvale verify`: one level played without a window, through the same
// `update` as the game: one of the five, or one from a level file. The shader is compiled, the
// sampler awaited, Run sent, then one Tick per automaton step with instants exactly one step
// interval apart, until the level is cleared or the step limit is reached.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/glintvale.hpp"
#include "app/record.hpp"
#include "base/result.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_name.hpp"

namespace glintvale::app {

// Exit statuses of `verify`.
inline constexpr int k_exit_cleared = 0;
inline constexpr int k_exit_not_cleared = 1;
inline constexpr int k_exit_compile_error = 2;
// The level file's reference solution does not clear its level.
inline constexpr int k_exit_level_refused = 3;
inline constexpr int k_exit_usage = 64;
// No sampler could be built to play the level on (no device for it, or no
// file descriptors left).
inline constexpr int k_exit_no_sampler = 69;
// The run's recording could not be made or written.
inline constexpr int k_exit_cannot_record = 73;

inline constexpr std::uint32_t k_default_max_steps = 100000;

struct SolutionShader {};
struct ShaderFile {
    std::string path;
};
// The player's shader saved for the level (the setup's data folder).
struct SavedShader {};
// A text in memory (the window's recordings).
struct ShaderText {
    std::string text;
};

// A recording took the frame of `step`, its `frames`th.
using FrameTaken = std::function<void(std::uint32_t step, std::size_t frames)>;

struct VerifyOptions {
    level::LevelName level = level::LevelName::Ramp;
    // A level's text in a file, played in place of `level`.
    std::optional<std::string> level_file;
    std::variant<SolutionShader, ShaderFile, SavedShader, ShaderText> shader;
    std::uint32_t max_steps = k_default_max_steps;
    // The run recorded as an animated GIF.
    std::optional<RecordTarget> record;
    // A progress line on `err`, rewritten in place (for a terminal).
    bool show_progress = false;
    // Told of each frame the recording takes.
    FrameTaken on_frame;
    // A level whose shader draws it the same at every step is read back whole
    // once and played from memory; off, every step is a GPU round trip. Both
    // give the same steps: no argument chooses it.
    bool read_static_levels_once = true;
    // A level that moves has its steps computed ahead on the GPU in batches
    // where the compute stage takes its shader; off, every step is a GPU
    // round trip. Both give the same steps: no argument chooses it.
    bool step_moving_levels_ahead = true;
    // A first line on how the steps were taken: from a level read back
    // once, computed ahead in batches, or sampled one at a time and why.
    bool verbose = false;
};

// The options after the word "verify", or what is wrong with them.
Result<VerifyOptions> parse_verify_options(std::span<const std::string> arguments);

// How to call `verify`, for usage errors.
std::string_view verify_usage();

// The level name as the picker shows it ("Ramp", "ZigZag"), any letter case.
std::optional<level::LevelName> level_from_name(std::string_view name);

// Plays the level and writes the outcome to `out`; the exit status. The
// setup's data folder is only read, for --saved: nothing is saved. A level
// file with a reference solution is refused unless that solution clears it.
int verify(const VerifyOptions& options, GameSetup setup, std::ostream& out, std::ostream& err);

// Checks in a child process of `program` (this game) that the level's
// reference solution clears it: Ok when it does, otherwise why not. The child
// verifies a copy of the level written to a temporary file, so that nothing
// the solution does can touch the game.
Status<> check_solution_in_child(const std::filesystem::path& program,
                                 const level::LevelDefinition& definition);

// Plays `text` on `level` headless and records the run, for at most
// `max_steps` steps, calling `on_frame` for each frame taken; what was
// written, or why nothing was.
Result<RecordSummary> record_run(const LevelChoice& level, std::string text, RecordTarget target,
                                 std::uint32_t max_steps, GameSetup setup,
                                 const FrameTaken& on_frame = {});

}  // namespace glintvale::app
