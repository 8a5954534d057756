// Recording from the window.
#include "app/recordings.hpp"

#include <spdlog/spdlog.h>

#include <ctime>
#include <utility>

#include "base/overloaded.hpp"
#include "save/level_text.hpp"

namespace glintvale::app {

namespace {

namespace fs = std::filesystem;

// Removes what a helper killed in the middle of writing `path` left beside
// it: the temporary files of the atomic write, named ".<name>.tmp-...".
void remove_leftovers(const fs::path& path) {
    // For ramp.gif the prefix is ".ramp.gif.tmp-", so the temporary files of other recordings in
    // the folder are not touched.
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            fs::remove(entry.path(), error);
        }
    }
}

// The recording under way, followed to its end in the helper. Logged here:
// a recording ended by the window closing has no one to read its message.
message::Recorded follow(shader_gate::RecordingHelper& helper, const shader_gate::RecordRun& run) {
    const fs::path path = run.path;
    auto written = helper.record(run);
    if (written) {
        spdlog::debug("recording {} holds {} frames in {} bytes", path.string(),
                      written.value().frames, written.value().bytes);
        spdlog::debug("recorded {}", path.string());
        return message::Recorded{path, std::nullopt};
    }
    const shader_gate::RecordingFailure& failure = written.error();
    // The finished file does not match the leftovers' prefix, so it survives for the check below.
    remove_leftovers(path);
    // A helper ended after its file took the name wrote it whole.
    std::error_code error;
    // A stop that came too late therefore counts as recorded. If the file cannot be examined, the
    // result is false and the failure is reported.
    if (fs::is_regular_file(path, error)) {
        spdlog::debug("recorded {}", path.string());
        return message::Recorded{path, std::nullopt};
    }
    spdlog::warn("recording {} failed: {}", path.string(), failure.text);
    // The last field separates a requested stop from a real failure; recording_done words its
    // notice by it.
    return message::Recorded{path, failure.text,
                             failure.kind == shader_gate::RecordingFailure::Kind::Stopped};
}

}  // namespace

fs::path recording_path(const fs::path& folder, std::string_view name,
                        std::chrono::system_clock::time_point when) {
    // Fractions of a second do not reach the stamp, so two recordings of one level within a second
    // start from the same name, which the loop below resolves.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The stamp takes 15 characters and a terminator, as in 20261217-225800.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string stem = std::string(name) + "-" + stamp;
    fs::path path = folder / (stem + ".gif");
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. A
    // failed lookup, such as in a folder not made yet, ends the loop. The name is only chosen
    // here, not reserved.
    for (int n = 2; fs::exists(fs::symlink_status(path, error)); ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ".gif");
    }
    return path;
}

// A named level travels as its display text, a player's own as its whole level text;
// level_from_recording tells them apart again.
std::string level_for_recording(const LevelChoice& level) {
    return std::visit(Overloaded{
                          [](level::LevelName name) { return std::string(display_text(name)); },
                          [](const level::LevelDefinition& own) { return save::level_text(own); },
                      },
                      level);
}

Result<LevelChoice> level_from_recording(std::string_view text) {
    // Names are compared exactly and before parsing; text that matches none of them must parse as
    // a level.
    for (const level::LevelName name : level::k_level_names) {
        if (text == level::display_text(name)) return LevelChoice(name);
    }
    auto own = save::parse_level_text(text);
    if (!own) return Error{"the level to record is not a level: " + own.error()};
    return LevelChoice(std::move(own).value());
}

Task start_recording(Recordings& recordings, RecordingSubject subject,
                     const std::optional<fs::path>& data_folder) {
    // The notice is left alone, so it still describes the recording under way.
    if (recordings.busy) return {};
    if (!data_folder) {
        recordings.notice = "Nothing recorded: neither XDG_DATA_HOME nor HOME is set";
        return {};
    }
    if (!recordings.helpers.launch) {
        recordings.notice = "Nothing recorded: this game has no helper process to record in";
        return {};
    }
    const fs::path path = recording_path(*data_folder / "recordings", subject.file_name,
                                         std::chrono::system_clock::now());
    // Shared between under_way and the task, so stop_recording can reach the helper while the task
    // waits on it.
    auto helper = std::make_shared<shader_gate::RecordingHelper>(recordings.helpers.launch,
                                                                 recordings.helpers.limits);
    // Stays set until recording_done clears it, so the task's message has to be passed there
    // before another recording can start.
    recordings.busy = true;
    recordings.under_way = helper;
    recordings.notice = "Recording " + subject.shown + " to " + path.string();
    spdlog::debug("recording to {}", path.string());
    // The text is in force: the gate has judged it already.
    shader_gate::RecordRun run{
        .size = k_window_record_size,
        .max_steps = k_window_record_steps,
        .path = path.string(),
        .level = level_for_recording(subject.level),
        .body = std::move(subject.text),
    };
    // The task owns its request and a share of the helper, and uses neither recordings nor
    // subject, so it does not depend on their lifetime.
    return Task::perform([helper = std::move(helper), run = std::move(run)]() -> Message {
        return follow(*helper, run);
    });
}

void stop_recording(Recordings& recordings) {
    // Leaves busy and under_way as they are; recording_done resets both when the task's message
    // arrives.
    if (recordings.under_way) recordings.under_way->stop();
}

void recording_done(Recordings& recordings, const message::Recorded& recorded) {
    recordings.busy = false;
    recordings.under_way.reset();
    // Tested before the error, because a stopped recording carries an error text as well.
    if (recorded.stopped) {
        recordings.notice = "Recording stopped: nothing was written";
    } else if (recorded.error) {
        recordings.notice = "Could not record: " + *recorded.error;
    } else {
        recordings.notice = "Recorded to " + recorded.path.string();
    }
}

}  // namespace glintvale::app
