// The data folder of the player's saved work: where it is, what is in it,
// and how it is read and written.
//
// Each level has a shader file (<level>.shader) and a graph file
// (<level>.graph); the best times of every level share one file
// (best-times); the player's own levels are in a folder of their own
// (levels/). A file is written whole to a temporary file in the same
// folder, flushed to disk and renamed over the old one, so a reader finds
// the old file or the new one, never a part. A file that cannot be used
// (truncated, corrupt, foreign) is renamed aside with a ".corrupt-<time>"
// suffix, logged, and reported as a short notice; one that cannot be read
// (permissions, too many open files, not a regular file, a newer version)
// is left as it is, with a notice too, until the game first writes that file:
// then it is renamed aside with a ".kept-<time>" suffix, so that nothing the
// player had is ever written over. The rest loads as if it were missing.
// Depends on the file formats, spdlog and the standard library; no GPU, no
// GUI.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "nodes/graph/graph.hpp"
#include "rules/level/level_definition.hpp"
#include "rules/level/level_name.hpp"
#include "save/format.hpp"

namespace glintvale::save {

// $XDG_DATA_HOME/glintvale when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/glintvale; none when neither is usable. Null stands
// for an unset variable.
std::optional<std::filesystem::path> data_folder(const char* xdg_data_home, const char* home);
// The same, from this process's environment.
std::optional<std::filesystem::path> data_folder_from_environment();

// The files' names inside the data folder.
std::filesystem::path shader_file(level::LevelName name);
std::filesystem::path graph_file(level::LevelName name);
std::filesystem::path best_times_file();
// The player's own levels live in levels/: <stem>.level holds a level's text
// just as it is shared (the text has its own version line and ends with
// "end", so it needs no envelope), and beside it <stem>.shader and
// <stem>.graph hold the work saved for it, as for the five.
std::filesystem::path own_levels_folder();
std::filesystem::path level_file(std::string_view stem);
std::filesystem::path own_shader_file(std::string_view stem);
std::filesystem::path own_graph_file(std::string_view stem);

// Writes `bytes` to `path` atomically: a temporary file beside it, flushed,
// renamed over `path`, and the folder flushed. Creates the folder when
// missing. On failure nothing but the old file is left; the error names the
// cause ("Read-only file system").
Status<> write_atomically(const std::filesystem::path& path, std::string_view bytes);

// What reading a file found. Missing: nothing by that name. Damaged: a file
// proven not to be what it should be, set aside at start-up. Unreadable: a
// file that could not be read or used as it is, left alone.
struct Missing {};
struct Damaged {
    std::string reason;  // "truncated", "corrupt (checksum mismatch)", ...
};
struct Unreadable {
    // What is wrong, said of the file: "is not a regular file", "cannot be
    // read (Permission denied)", "is from a newer version of the game".
    std::string reason;
};
// A regular file over the limit, and its first bytes.
struct TooLarge {
    std::string start;
};
using FileRead = std::variant<Missing, std::string, Unreadable, TooLarge>;
using ReadResult = std::variant<Missing, std::string, Damaged, Unreadable>;

// The bytes of the regular file at `path` when it holds at most `limit` of
// them. Anything else (a FIFO, a device, a folder, also behind a link) is
// refused without being read, and nothing here blocks on it.
FileRead read_regular_file(const std::filesystem::path& path, std::size_t limit);

// The payload of the saved file at `path`, which is left untouched.
ReadResult read_saved(const std::filesystem::path& path, FileKind kind);

// Renames a damaged file to "<name>.corrupt-<UTC time>" beside it; the new
// path, or why it could not be moved.
Result<std::filesystem::path> set_aside(const std::filesystem::path& path);
// Renames a file that was left alone to "<name>.kept-<UTC time>" beside it,
// before a new file takes its name; the new path, or why it could not be
// moved.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path);

// One level's saved work.
struct SavedLevel {
    std::optional<std::string> text;
    // The graph last saved with a text; it belongs to `text` only when it
    // generates exactly that text.
    std::optional<nodes::graph::ShaderNodeGraph> graph;
};

// A level of the player's own, as it was read.
struct OwnLevel {
    std::string stem;  // its file stem, unique among the player's levels
    level::LevelDefinition definition;
    SavedLevel work;
};

struct Loaded {
    std::array<SavedLevel, level::k_level_names.size()> levels;
    // At most k_max_own_levels, by stem.
    std::vector<OwnLevel> own;
    BestTimes best;
    // One short line per file that was set aside or left alone, for the
    // screen.
    std::vector<std::string> notices;
    // The names of the files left alone: the Writer keeps each aside before
    // it first writes that name.
    std::vector<std::filesystem::path> left_alone;
};

// Everything saved in `folder`; damaged files are set aside.
Loaded load(const std::filesystem::path& folder);

// One file to write: its name in the folder, the revision of its content
// (higher is newer) and the words that name it in a message ("the Ramp
// shader").
struct FileWrite {
    std::filesystem::path name;
    std::uint64_t revision = 0;
    std::string bytes;
    std::string what;
};
struct WriteOutcome {
    std::filesystem::path name;
    std::uint64_t revision = 0;
    std::optional<std::string> error;  // a notice for the screen
};

// Writes files into one folder from any thread, one batch at a time. A file
// is skipped (and reported written) when a newer revision of it is on disk
// already, so a late batch never undoes a newer one. A name in `left_alone`
// (what load() could not read) has its file kept aside first; while that
// cannot be done, the name is not written.
class Writer {
  public:
    explicit Writer(std::filesystem::path folder,
                    std::vector<std::filesystem::path> left_alone = {})
        : folder_(std::move(folder)), left_alone_(std::move(left_alone)) {}
    const std::filesystem::path& folder() const { return folder_; }
    std::vector<WriteOutcome> write(std::vector<FileWrite> files);

  private:
    // Keeps the file left alone at `name` aside, if any; why not on failure.
    Status<> keep_left_alone(const std::filesystem::path& name);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::filesystem::path, std::uint64_t> written_;
    std::vector<std::filesystem::path> left_alone_;
};

// A wait that can be cut short from another thread, for delayed work that
// must not hold up the program's end.
class Alarm {
  public:
    // Waits `duration`; false when cancelled (at once if it was already).
    bool wait(std::chrono::nanoseconds duration);
    void cancel();
    bool cancelled();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
};

}  // namespace glintvale::save
