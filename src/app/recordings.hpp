// The window's "Record" button: the level and the shader in force played
// headless and recorded off the GUI thread, exactly as `verify --record`
// does, into the data folder's "recordings" folder under the level's name
// and the time ("ramp-20261217-225800.gif"), one recording at a time; a
// notice on the control row then says where the file went, or why there is
// none.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/message.hpp"
#include "rules/level/level_name.hpp"

namespace glintvale::app {

struct Glintvale;

// A recording of a run that does not clear ends after a simulated minute.
inline constexpr std::uint32_t k_window_record_steps = 144 * 60;
inline constexpr std::uint32_t k_window_record_size = 512;

// "<name>-<UTC date>-<time>.gif" in `folder`; "-2", "-3", ... before the
// extension while a file of that name exists. `name` is the level's, in
// lower case, or the file stem of a level of the player's own.
std::filesystem::path recording_path(const std::filesystem::path& folder, std::string_view name,
                                     std::chrono::system_clock::time_point when);

// Whether "Record" can start now: a shader in force, nothing moving, no
// level being made, no recording under way.
bool can_record(const Glintvale& state);

// Starts the recording of the level and shader in force; the task that
// makes it.
Task start_recording(Glintvale& state);

// A recording finished.
void recording_done(Glintvale& state, const message::Recorded& recorded);

}  // namespace glintvale::app
