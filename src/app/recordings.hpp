// The window's "Record" button: the level and the shader in force played
// headless and recorded exactly as `verify --record` does, in a helper
// process of the shader gate's kind (shader_gate/recording.hpp) rather than
// in the game's own, into the data folder's "recordings" folder under the
// level's name and the time ("ramp-20261217-225800.gif"), one recording at
// a time; a notice on the control row then says where the file went, or why
// there is none. Pressing the button again while it records stops the
// recording, and so does closing the window.
// Knows the recordings alone, not the game's state: the game says what to
// record.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/message.hpp"
#include "base/result.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_name.hpp"
#include "shader_gate/launch.hpp"
#include "shader_gate/recording.hpp"

namespace glintvale::app {

// A recording of a run that does not clear ends after a simulated minute.
inline constexpr std::uint32_t k_window_record_steps = 144 * 60;
inline constexpr std::uint32_t k_window_record_size = 512;

// One of the five levels, or a level of the player's own.
using LevelChoice = std::variant<level::LevelName, level::LevelDefinition>;

// How recordings are made: the helper process each one is made in, and its
// deadlines. No launcher: "Record" records nothing (headless runs).
struct RecordingHelpers {
    shader_gate::Launcher launch;
    shader_gate::RecordingLimits limits;
};

// The window's recordings: one at a time, the helper making the one under
// way, and the line about the last one.
struct Recordings {
    RecordingHelpers helpers;
    bool busy = false;
    std::shared_ptr<shader_gate::RecordingHelper> under_way;
    std::optional<std::string> notice;
};

// What "Record" records: the level in play, the name its file goes under
// (the level's, in lower case, or the file stem of a level of the player's
// own), the name the notice shows, and the text in force.
struct RecordingSubject {
    LevelChoice level;
    std::string file_name;
    std::string shown;
    std::string text;
};

// "<name>-<UTC date>-<time>.gif" in `folder`; "-2", "-3", ... before the
// extension while a file of that name exists.
std::filesystem::path recording_path(const std::filesystem::path& folder, std::string_view name,
                                     std::chrono::system_clock::time_point when);

// The level as a recording request carries it to the helper, and back.
std::string level_for_recording(const LevelChoice& level);
Result<LevelChoice> level_from_recording(std::string_view text);

// Starts recording `subject` into `data_folder`'s recordings (none: says
// nothing can be kept); the task that waits for the helper. Nothing while
// one is under way.
Task start_recording(Recordings& recordings, RecordingSubject subject,
                     const std::optional<std::filesystem::path>& data_folder);

// Ends the recording under way, if any, at once: its task then finishes
// with Recorded.
void stop_recording(Recordings& recordings);

// A recording finished.
void recording_done(Recordings& recordings, const message::Recorded& recorded);

}  // namespace glintvale::app
