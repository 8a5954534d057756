// The window's recordings of a run, made in a helper process of the gate's
// kind: the helper plays the player's shader on the level headless and
// writes the animated GIF itself, reporting each frame it takes, so that the
// game's own process never runs the shader for a recording. A device's work
// cannot be cancelled, but a process can always be killed: a helper that
// stops making progress, or takes longer than a recording may, is killed,
// and so is one whose recording is no longer wanted (stopped by the player,
// the game closing). Each recording has a helper of its own, ended with it.
//
// Pure: base and POSIX, through HelperProcess.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "base/result.hpp"
#include "shader_gate/budgets.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/helper_process.hpp"
#include "shader_gate/launch.hpp"

namespace glintvale::shader_gate {

struct RecordingLimits {
    // A helper's start, its devices included.
    std::chrono::milliseconds start_budget{budget::k_start};
    // Between two signs of progress: the request and the first frame (the
    // game set up in the helper, its devices made, the shader compiled and
    // the driver's compile at its first draw), one frame and the next, the
    // last frame and the file written. A frame is six automaton steps and
    // one level drawn at 1024 x 1024 or more, some 15 ms normally, and at
    // most the gate's draw budget for a text it let through: eighty of
    // those leave room for a machine busy with other work, which takes
    // seconds to set up the first.
    std::chrono::milliseconds progress_budget{80 * budget::k_draw};
    // The whole recording. A run that does not clear is recorded for a
    // simulated minute, 1,441 frames: six minutes at the gate's draw budget
    // each.
    std::chrono::milliseconds whole_budget{std::chrono::minutes(10)};
};

// Why a recording gave no file.
struct RecordingFailure {
    enum class Kind {
        Stalled,      // no progress within the progress budget; the helper was killed
        TooLong,      // the whole budget passed; the helper was killed
        Stopped,      // stop() ended it
        Failed,       // the helper said why it wrote nothing
        Unavailable,  // no helper, or it broke
    };
    Kind kind;
    // Words that follow "Could not record: ".
    std::string text;
};

class RecordingHelper {
  public:
    explicit RecordingHelper(Launcher launch, RecordingLimits limits = {});
    RecordingHelper(const RecordingHelper&) = delete;
    RecordingHelper& operator=(const RecordingHelper&) = delete;

    // Makes the recording `run` asks for in a fresh helper and ends the
    // helper; `progress` is called on this thread for each frame taken.
    // Blocks until the file is written or the recording failed. Once per
    // object.
    Result<RecordWritten, RecordingFailure> record(
        const RecordRun& run, const std::function<void(const RecordProgress&)>& progress = {});

    // Ends the recording at once, from any thread, whether it is under way
    // or not yet begun: record() then fails with Stopped.
    void stop();

    [[nodiscard]] const RecordingLimits& limits() const { return limits_; }

  private:
    Result<RecordWritten, RecordingFailure> follow(
        const std::function<void(const RecordProgress&)>& progress);
    RecordingFailure stopped() const;

    const RecordingLimits limits_;
    HelperProcess helper_;
    std::atomic<bool> stopped_{false};
};

}  // namespace glintvale::shader_gate
