// The player's saved work inside the game: what is kept in memory, when it
// is written, and what the screen says about it.
//
// A text the player compiled (not one the game provides: the welcome text,
// the starting graph's shader, the level's solution) is kept for its level,
// with the node graph when the graph generated it. A moment after the last
// such change, the files that changed are written off the GUI thread, and
// whatever is still unwritten when the window closes is written then. A
// write that fails keeps everything in memory and is tried again at the
// next one. The fewest steps that cleared each level are kept alike, and the
// player's own levels: each in its level file, with its work beside it.
// Knows the saved work alone, not the game's state: the game says what to
// keep.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <string_view>
#include <utility>
#include <variant>

#include "app/message.hpp"
#include "base/result.hpp"
#include "nodes/graph/graph.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_name.hpp"
#include "save/folder.hpp"

namespace glintvale::app {

// How far the files on disk are behind the state.
struct FileRevision {
    std::uint64_t current = 0;  // grows with each change in memory
    std::uint64_t written = 0;  // the revision last written
};

// Which level's work: one of the five, or one of the player's own, by the
// file stem it is kept under.
struct OwnStem {
    std::string stem;
    bool operator==(const OwnStem&) const = default;
};
using LevelKey = std::variant<level::LevelName, OwnStem>;

struct Saves {
    // Both none when nothing is written (headless runs, tests without a
    // data folder); what is kept in memory is the same.
    std::shared_ptr<save::Writer> writer;
    std::shared_ptr<save::Alarm> alarm;
    std::chrono::nanoseconds delay{0};

    std::array<save::SavedLevel, level::k_level_names.size()> levels;
    // The player's own levels, in the picker's order after the five.
    std::vector<save::OwnLevel> own;
    save::BestTimes best;
    std::map<std::filesystem::path, FileRevision> files;

    bool write_due = false;  // a SaveDue is on its way
    std::chrono::steady_clock::time_point last_change;
    // The run just cleared beat the level's best.
    bool new_best = false;

    // Short lines for the screen: files set aside at start-up, and the last
    // write that failed (cleared by the next one that succeeds).
    std::vector<std::string> notices;
    std::optional<std::string> write_failure;
};

// The saved work in `data_folder` (damaged files set aside, with notices),
// written `delay` after the last change; nothing to load or write without a
// folder.
Saves load_saves(const std::optional<std::filesystem::path>& data_folder,
                 std::chrono::nanoseconds delay);

// What is kept for the level `key`; nothing for a level of the player's own
// that is not kept.
const save::SavedLevel& saved_work(const Saves& saves, const LevelKey& key);

// Keeps `text`, which the player compiled for the level `key`, with `graph`
// when the graph generated it; the delayed write, if one is now due.
Task keep_text(Saves& saves, const LevelKey& key, const std::string& text,
               const nodes::graph::ShaderNodeGraph& graph);
// Keeps a cleared run's steps when they beat the level's best.
Task keep_cleared_steps(Saves& saves, const LevelKey& key, std::uint32_t steps);

// Keeps a level of the player's own: under `replacing` when it replaces that
// one (whose best time then goes, and its solution with changed goals), else
// under a new stem made from its name. The stem and the delayed write, or
// why it cannot be kept.
Result<std::pair<std::string, Task>> keep_own_level(Saves& saves, level::LevelDefinition definition,
                                                    const std::optional<std::string>& replacing);
// The player's level `stem` without a reference solution takes `text`, the
// shader that cleared it from its start, as one (with a line feed at its end)
// when it fits a level.
Task keep_clearing_shader(Saves& saves, const std::string& stem, const std::string& text);
// The level of the player's own with that stem; null when there is none.
const save::OwnLevel* own_level(const Saves& saves, std::string_view stem);
// The stem of a kept level of the player's own equal to `definition`.
std::optional<std::string> stem_of_equal(const Saves& saves,
                                         const level::LevelDefinition& definition);
// The delay ran out: write what changed, or wait out the rest of it.
Task save_due(Saves& saves);
// A write finished.
void save_written(Saves& saves, const std::vector<save::WriteOutcome>& outcomes);
// The window closed: writes what is unwritten now, on this thread.
void save_on_close(Saves& saves);

// "best 5.042s" for the level `key`; empty when it was never cleared.
std::string best_text(const Saves& saves, const LevelKey& key);
// The line the screen shows about saving; empty when all is well.
std::string save_notice(const Saves& saves);

}  // namespace glintvale::app
