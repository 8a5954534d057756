// The data folder: locating it, atomic writes, strict reads, damaged files
// set aside.
#include "save/folder.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "base/posix.hpp"
#include "save/graph_text.hpp"
#include "save/level_text.hpp"

namespace glintvale::save {

namespace fs = std::filesystem;

namespace {

// Keeps the game's saves in one data folder and never writes over a file in place: bytes go to a
// uniquely named temporary file, are flushed, and are then renamed over the target. load() reads
// the levels, the player's own levels and the best times, turning each problem into a notice
// instead of failing. Damaged files are renamed aside, while unreadable or newer ones stay put and
// are listed as left alone. Writer moves a file on its own such list aside before first saving
// over its name, and skips stale revisions. Alarm is a wait that another thread can cut short.
fs::path temporary_beside(const fs::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    return path.parent_path() / ("." + path.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// Flushes the folder's entry list, so the rename itself is on disk.
void flush_folder(const fs::path& folder) {
    const auto dir =
        FileDescriptor::adopt(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure is ignored: by now the new file already stands complete under its name.
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r fills the caller's struct, so threads do not share gmtime's static one.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// The name must be set for a shader or a graph, since it is dereferenced unchecked; the best times
// need none. The text opens a sentence that the notices finish.
std::string what_file(FileKind kind, std::optional<level::LevelName> name) {
    switch (kind) {
        case FileKind::Shader:
            return "The saved " + std::string(level::display_text(*name)) + " shader";
        case FileKind::Graph:
            return "The saved " + std::string(level::display_text(*name)) + " graph";
        case FileKind::BestTimes:
            return "The best times file";
    }
    return "A saved file";
}

}  // namespace

// --- Where -------------------------------------------------------------------

std::optional<fs::path> data_folder(const char* xdg_data_home, const char* home) {
    // A relative or empty XDG_DATA_HOME is treated as unset, and HOME decides instead.
    if (xdg_data_home != nullptr && fs::path(xdg_data_home).is_absolute()) {
        return fs::path(xdg_data_home) / "glintvale";
    }
    if (home != nullptr && *home != '\0') return fs::path(home) / ".local/share/glintvale";
    // With neither variable usable there is no folder, and the caller has to cope without one.
    return std::nullopt;
}

std::optional<fs::path> data_folder_from_environment() {
    // getenv returns null for an unset variable, which data_folder accepts.
    return data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Like the other name functions below, this gives a path relative to the data folder. load() joins
// it to the folder and records it in that form when a file is left alone.
fs::path shader_file(level::LevelName name) {
    return file_stem(name) + ".shader";
}

fs::path graph_file(level::LevelName name) {
    return file_stem(name) + ".graph";
}

fs::path best_times_file() {
    return "best-times";
}

fs::path own_levels_folder() {
    return "levels";
}

// The subfolder keeps these files apart from the built-in levels' files, even when the stems are
// equal. The level, its shader and its graph share one stem and differ only in extension.
fs::path level_file(std::string_view stem) {
    return own_levels_folder() / (std::string(stem) + ".level");
}

fs::path own_shader_file(std::string_view stem) {
    return own_levels_folder() / (std::string(stem) + ".shader");
}

fs::path own_graph_file(std::string_view stem) {
    return own_levels_folder() / (std::string(stem) + ".graph");
}

// --- Writing -----------------------------------------------------------------

Status<> write_atomically(const fs::path& path, std::string_view bytes) {
    std::error_code created;
    // A folder that exists already is no error, and missing parents such as levels/ are made on
    // the way.
    fs::create_directories(path.parent_path(), created);
    if (created) return Error{created.message()};

    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // One left behind by a crash ends in ".tmp-" and numbers, not ".level", so it is never listed
    // as a level.
    const fs::path temporary = temporary_beside(path);
    // O_EXCL makes the open fail if the name is taken, so no other file is truncated.
    auto file =
        FileDescriptor::adopt(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH));
    if (!file) return Error{errno_text(errno)};
    const auto wrote = write_all(file.get(), bytes);
    // From here the first error is kept and the steps after it are skipped, apart from the close.
    int error = wrote ? 0 : wrote.error().number;
    // The bytes must reach the disk before the rename; otherwise a crash could leave the real name
    // pointing at an empty or partial file.
    if (error == 0 && ::fsync(file.get()) != 0) error = errno;
    // The close runs in every case, but its error counts only when nothing failed earlier.
    if (const auto closed = file.close(); error == 0 && !closed) error = closed.error().number;
    // The rename swaps the file in one step, so a reader finds either the whole old file or the
    // whole new one.
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        // The number was saved before the unlink, which may change errno itself.
        return Error{errno_text(error)};
    }
    flush_folder(path.parent_path());
    return Ok{};
}

std::vector<WriteOutcome> Writer::write(std::vector<FileWrite> files) {
    // The lock is held for the whole batch, disk flushes included, so two threads' batches cannot
    // interleave and the revision check stays true until the write is done.
    std::lock_guard lock(mutex_);
    std::vector<WriteOutcome> outcomes;
    for (FileWrite& file : files) {
        // Each file gets one outcome, in the order given. An outcome without an error means
        // written, or skipped as out of date.
        WriteOutcome outcome{file.name, file.revision, std::nullopt};
        const auto written = written_.find(file.name);
        // Only a revision above the last one written goes to disk: after 5, both 4 and 5 are
        // skipped and 6 is written. A late batch thus cannot undo a newer save.
        if (written == written_.end() || written->second < file.revision) {
            const fs::path path = folder_ / file.name;
            if (auto kept = keep_left_alone(file.name); !kept) {
                spdlog::warn("did not write {}: the file there could not be kept aside: {}",
                             path.string(), kept.error());
                outcome.error = "Could not save " + file.what +
                                ": the file already there could not be moved aside (" +
                                kept.error() + ")";
            } else if (auto status = write_atomically(path, file.bytes); !status) {
                spdlog::warn("could not write {}: {}", path.string(), status.error());
                outcome.error = "Could not save " + file.what + ": " + status.error();
            } else {
                // This is recorded only after success, so a failed revision can be sent again.
                written_[file.name] = file.revision;
                spdlog::debug("saved {}", path.string());
            }
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

Status<> Writer::keep_left_alone(const fs::path& name) {
    // Reads and changes left_alone_ without locking; write() calls it with the mutex held.
    const auto found = std::find(left_alone_.begin(), left_alone_.end(), name);
    if (found == left_alone_.end()) return Ok{};
    const fs::path path = folder_ / name;
    std::error_code ignored;
    // The link itself is examined, not its target, so a dangling symlink also counts as a file to
    // keep.
    if (fs::exists(fs::symlink_status(path, ignored))) {
        auto kept = keep_aside(path);
        // The name stays on the list when the move fails. The caller then does not write, and the
        // next save tries the move again.
        if (!kept) return Error{kept.error()};
        spdlog::warn(
            "{} was left as it was when the game started; kept as {} before saving over "
            "its name",
            path.string(), kept.value().string());
    }
    // Once the name is off the list, later saves replace the file directly; only the first one
    // moves anything aside.
    left_alone_.erase(found);
    return Ok{};
}

// --- Reading -----------------------------------------------------------------

namespace {

// An Unreadable reason follows the file's description directly, as in "The best times file cannot
// be read (...)". A Damaged reason instead follows "is".
Unreadable cannot_read(int error) {
    return Unreadable{"cannot be read (" + errno_text(error) + ")"};
}

const Unreadable k_not_regular{"is not a regular file"};

// The rest of an open regular file, up to one byte past `limit`.
std::variant<std::string, Unreadable> read_up_to(int fd, std::size_t limit) {
    std::string bytes;
    char buffer[65536];
    // Reading stops at the end of the file or at limit + 1 bytes. The extra byte tells the caller
    // the file is too large without reading the rest.
    while (bytes.size() <= limit) {
        // The condition above keeps this at 1 or more, so a read of 0 can only mean the end. With
        // a limit of 100000, the first request is 65536 bytes and, once those have come, the
        // second is 34465.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            // A signal interrupted the read before any byte arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            return cannot_read(errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

FileRead read_regular_file(const fs::path& path, std::size_t limit) {
    // Asked first by name, which needs no descriptor: a file that is not
    // there is missing even when no descriptor is left to open it with, and
    // a FIFO or a device is never opened.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        // ENOTDIR means a parent in the path is not a folder, so nothing can exist at that name
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return Missing{};
        return cannot_read(errno);
    }
    if (!S_ISREG(named.st_mode)) return k_not_regular;
    // Without blocking, should it have been swapped for a FIFO meanwhile;
    // the descriptor's own type decides.
    const auto file =
        FileDescriptor::adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        // The file may have been removed since the stat; that still counts as missing.
        if (errno == ENOENT || errno == ENOTDIR) return Missing{};
        return cannot_read(errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) return cannot_read(errno);
    if (!S_ISREG(opened.st_mode)) return k_not_regular;
    auto read = read_up_to(file.get(), limit);
    if (auto* failed = std::get_if<Unreadable>(&read)) return std::move(*failed);
    std::string bytes = std::get<std::string>(std::move(read));
    // The size is judged by the bytes read, not by the stat, so a file that grows meanwhile stays
    // bounded. The first 256 bytes go along so that callers can still look for a format version.
    if (bytes.size() > limit) return TooLarge{bytes.substr(0, 256)};
    return bytes;
}

ReadResult read_saved(const fs::path& path, FileKind kind) {
    const auto newer = [kind](std::string_view bytes) {
        const auto version = format_version(kind, bytes);
        // A file without a recognisable version is not newer; it goes on to the size and payload
        // checks.
        return version && *version > k_format_version;
    };
    const Unreadable k_newer{"is from a newer version of the game"};
    FileRead read = read_regular_file(path, k_max_file_bytes);
    if (std::holds_alternative<Missing>(read)) return Missing{};
    if (auto* unreadable = std::get_if<Unreadable>(&read)) return std::move(*unreadable);
    if (const auto* large = std::get_if<TooLarge>(&read)) {
        // The version is asked before the file is called damaged. A newer game may allow larger
        // files or another layout, and such a file must stay in place instead of being renamed as
        // corrupt.
        if (newer(large->start)) return k_newer;
        return Damaged{"too large to be a saved file"};
    }
    const std::string& bytes = std::get<std::string>(read);
    if (newer(bytes)) return k_newer;
    auto payload = unwrap(kind, bytes);
    if (!payload) return Damaged{payload.error()};
    return std::move(payload).value();
}

namespace {

// Renames `path` to "<path><suffix><UTC time>" beside it, numbered after the
// first within one second.
Result<fs::path> rename_aside(const fs::path& path, std::string_view suffix) {
    // The stamp is taken once, so every attempt below shares it and differs only in its number.
    const std::string base = path.string() + std::string(suffix) + utc_stamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // The first try has no number; the next are "-2", "-3" and so on up to "-100".
        const fs::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code exists;
        // rename would silently replace a file already at that name, so a taken name is passed
        // over. A dangling symlink counts as taken.
        if (fs::exists(fs::symlink_status(aside, exists))) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) return Error{errno_text(errno)};
        return aside;
    }
    return Error{"too many files set aside already"};
}

}  // namespace

// The suffix becomes the file's extension, so a level set aside no longer ends in ".level" and is
// not listed at the next start.
Result<fs::path> set_aside(const fs::path& path) {
    return rename_aside(path, ".corrupt-");
}

// The other suffix marks a file that was not judged damaged, only in the way of a save.
Result<fs::path> keep_aside(const fs::path& path) {
    return rename_aside(path, ".kept-");
}

// --- Loading -----------------------------------------------------------------

namespace {

// Sets a damaged file aside and says so in the log and the notices.
void put_aside(const fs::path& path, const std::string& what, const std::string& reason,
               Loaded& loaded) {
    auto aside = set_aside(path);
    if (aside) {
        spdlog::warn("{} ({}) is {}: set aside as {}", what, path.string(), reason,
                     aside.value().string());
        // The player is told only that the file was set aside; its path and new name go to the
        // log.
        loaded.notices.push_back(what + " is " + reason + ": set aside.");
    } else {
        spdlog::error("{} ({}) is {} and could not be set aside: {}", what, path.string(), reason,
                      aside.error());
        loaded.notices.push_back(what + " is " + reason + " and could not be set aside.");
    }
}

// Says what keeps a file from being read; the file stays as it is until the
// game first writes its name.
void leave_alone(const fs::path& folder, const fs::path& name, const std::string& what,
                 const std::string& reason, Loaded& loaded) {
    spdlog::warn("{} ({}) {}: left as it is", what, (folder / name).string(), reason);
    loaded.notices.push_back(what + " " + reason + ": left as it is.");
    // The name is stored relative to the folder, the form in which keep_left_alone() compares
    // names.
    loaded.left_alone.push_back(name);
}

// The payload of the file `name` in `folder`, if it can be used.
std::optional<std::string> load_payload(const fs::path& folder, const fs::path& name, FileKind kind,
                                        const std::string& what, Loaded& loaded) {
    ReadResult read = read_saved(folder / name, kind);
    if (auto* payload = std::get_if<std::string>(&read)) return std::move(*payload);
    if (const auto* damaged = std::get_if<Damaged>(&read)) {
        put_aside(folder / name, what, damaged->reason, loaded);
    }
    if (const auto* unreadable = std::get_if<Unreadable>(&read)) {
        leave_alone(folder, name, what, unreadable->reason, loaded);
    }
    // A missing file ends here without a notice: a level that was never saved is nothing unusual.
    return std::nullopt;
}

// The saved text and graph in the files `shader` and `graph` of `folder`.
SavedLevel load_work(const fs::path& folder, const fs::path& shader, const fs::path& graph,
                     const std::string& shader_what, const std::string& graph_what,
                     Loaded& loaded) {
    SavedLevel saved;
    // Text and graph are loaded independently, so a damaged graph does not cost the player the
    // shader text, nor the other way round.
    saved.text = load_payload(folder, shader, FileKind::Shader, shader_what, loaded);
    if (auto text = load_payload(folder, graph, FileKind::Graph, graph_what, loaded)) {
        // A payload can unwrap correctly and still not parse as a graph; it is then set aside like
        // any other damaged file.
        auto read = parse_graph(*text);
        if (read) {
            saved.graph.emplace(std::move(read).value());
        } else {
            put_aside(folder / graph, graph_what, "corrupt (" + read.error() + ")", loaded);
        }
    }
    return saved;
}

// The stems of the level files in levels/, in order, at most as many as
// are kept; the files past those are named in a notice and left alone.
std::vector<std::string> own_level_stems(const fs::path& folder, Loaded& loaded) {
    std::vector<std::string> stems;
    // Asked by name first, which needs no descriptor: no folder, no notice.
    std::error_code error;
    const fs::path levels = folder / own_levels_folder();
    if (!fs::exists(fs::symlink_status(levels, error))) return stems;
    fs::directory_iterator entries(levels, error);
    if (error) {
        // The folder may vanish between the check and the listing; that is treated like having no
        // folder.
        if (error != std::errc::no_such_file_or_directory) {
            spdlog::warn("the levels folder in {} cannot be listed: {}", folder.string(),
                         error.message());
            loaded.notices.push_back("The folder of your levels cannot be read (" +
                                     error.message() + "): left as it is.");
        }
        return stems;
    }
    std::size_t skipped = 0;
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        if (path.extension() != ".level") continue;
        const std::string stem = path.stem().string();
        // Files whose stem does not pass as a level's file stem are ignored without a notice and
        // left where they are.
        if (!level::is_file_stem(stem)) continue;
        // Listing goes on past the limit only to keep the first stems in
        // order: never more than the limit held.
        stems.push_back(stem);
        std::sort(stems.begin(), stems.end());
        // The folder lists its files in no set order, so sorting comes before dropping the last.
        // With a limit of 2 and files c, a, b, the third makes a, b, c; c is dropped and a, b
        // remain.
        if (stems.size() > k_max_own_levels) {
            stems.pop_back();
            ++skipped;
        }
    }
    if (skipped > 0) {
        loaded.notices.push_back("More than " + std::to_string(k_max_own_levels) +
                                 " levels are in your levels folder: " + std::to_string(skipped) +
                                 " of them are not listed.");
    }
    return stems;
}

// A level of the player's own; none when its file cannot be used.
std::optional<level::LevelDefinition> load_definition(const fs::path& folder,
                                                      const std::string& stem, Loaded& loaded) {
    const fs::path name = level_file(stem);
    const std::string what = "The level file " + name.string();
    FileRead read = read_regular_file(folder / name, k_max_level_text_bytes);
    // The file was there when the folder was listed, so it has gone since; no notice is needed.
    if (std::holds_alternative<Missing>(read)) return std::nullopt;
    if (const auto* unreadable = std::get_if<Unreadable>(&read)) {
        leave_alone(folder, name, what, unreadable->reason, loaded);
        return std::nullopt;
    }
    const auto* large = std::get_if<TooLarge>(&read);
    // For a file that is too large, only its first 256 bytes are at hand, and they serve for the
    // version check alone.
    const std::string& bytes = large ? large->start : std::get<std::string>(read);
    const auto version = level_text_version(bytes);
    // This comes before the size and parse checks for the same reason as in read_saved(): a newer
    // file is left in place, not set aside.
    if (version && *version > k_level_text_version) {
        leave_alone(folder, name, what, "is from a newer version of the game", loaded);
        return std::nullopt;
    }
    if (large) {
        put_aside(folder / name, what, "too large to be a level", loaded);
        return std::nullopt;
    }
    auto definition = parse_level_text(bytes);
    if (!definition) {
        put_aside(folder / name, what, "corrupt (" + definition.error() + ")", loaded);
        return std::nullopt;
    }
    return std::move(definition).value();
}

}  // namespace

Loaded load(const fs::path& folder) {
    Loaded loaded;
    for (const level::LevelName name : level::k_level_names) {
        // The name's numeric value is the index, so each value in k_level_names must lie within
        // loaded.levels.
        loaded.levels[static_cast<std::size_t>(name)] =
            load_work(folder, shader_file(name), graph_file(name),
                      what_file(FileKind::Shader, name), what_file(FileKind::Graph, name), loaded);
    }
    // The stems are all collected before the loop starts, so renaming a damaged file aside cannot
    // disturb a directory listing in progress.
    for (const std::string& stem : own_level_stems(folder, loaded)) {
        auto definition = load_definition(folder, stem, loaded);
        // Without a usable definition, the level's shader and graph are not read at all and stay
        // where they are.
        if (!definition) continue;
        const std::string of = " of your level " + definition->name;
        SavedLevel work = load_work(folder, own_shader_file(stem), own_graph_file(stem),
                                    "The saved shader" + of, "The saved graph" + of, loaded);
        loaded.own.push_back({stem, std::move(*definition), std::move(work)});
    }
    const fs::path best_name = best_times_file();
    const std::string best_what = what_file(FileKind::BestTimes, std::nullopt);
    // If the file is missing or unusable, loaded.best keeps its initial value.
    if (auto text = load_payload(folder, best_name, FileKind::BestTimes, best_what, loaded)) {
        auto best = parse_best_times(*text);
        if (best) {
            loaded.best = best.value();
        } else {
            put_aside(folder / best_name, best_what, "corrupt (" + best.error() + ")", loaded);
        }
    }
    return loaded;
}

// --- Alarm -------------------------------------------------------------------

bool Alarm::wait(std::chrono::nanoseconds duration) {
    std::unique_lock lock(mutex_);
    // Returns true when the whole duration passed and false when cancelled. The flag is checked
    // before sleeping, so a cancel that came first ends the wait at once, and a spurious wakeup
    // does not end it.
    return !changed_.wait_for(lock, duration, [this] { return cancelled_; });
}

bool Alarm::cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void Alarm::cancel() {
    {
        // Setting the flag under the mutex keeps a waiter from missing the cancel between checking
        // the flag and going to sleep.
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    // Notified after the lock is released, so a woken thread does not block on it straight away;
    // every waiter is woken.
    changed_.notify_all();
}

}  // namespace glintvale::save
