// Recording a run: the scene as the game draws it, frame by frame, into an
// animated GIF. The frames are drawn off screen on a device of their own,
// from the scene the run's steps keep up to date, so a recording shows
// exactly what the window would: the level, the goal rings turning green,
// the character. The last frame says how the run ended. The file is written
// whole or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "record/recording.hpp"
#include "rules/automaton/run_state.hpp"
#include "scene/capture.hpp"
#include "scene/scene.hpp"

namespace glintvale::app {

// Where a recording goes and its side in pixels.
struct RecordTarget {
    std::filesystem::path path;
    std::uint32_t size = record::k_default_size;
};

// What a written recording holds.
struct RecordSummary {
    std::filesystem::path path;
    std::uint32_t size = 0;
    std::size_t frames = 0;
    std::size_t bytes = 0;
};

// "Time: 5.042s" when the run was cleared; "Not cleared after 0.208s" when
// it stopped at `steps` steps without.
std::string caption_text(const automaton::RunState& run_state, std::uint32_t steps);

class RunRecorder {
  public:
    // A recording `size` pixels on a side; why not when there is no device
    // to draw it on.
    static Result<RunRecorder> create(std::uint32_t size);

    // After the run's step `step` (0 as it starts): takes the frame of
    // `scene` when the recording's pace wants one.
    Status<> after_step(const scene::Scene& scene, std::uint32_t step);

    // The run ended at `step` in `run_state`: the last frame with its
    // caption; the GIF.
    Result<std::string> finish(const scene::Scene& scene, const automaton::RunState& run_state,
                               std::uint32_t step);

    [[nodiscard]] std::size_t frames() const { return recording_.frames(); }
    [[nodiscard]] std::uint32_t size() const { return size_; }

  private:
    RunRecorder(scene::SceneCapture capture, std::uint32_t size);
    Result<record::RgbaImage> draw(const scene::Scene& scene);

    scene::SceneCapture capture_;
    std::uint32_t size_;
    record::Recording recording_;
};

// Writes `bytes` to `path` whole (a temporary file renamed over it), or
// says why not; nothing is left under the name on failure.
Status<> write_recording(const std::filesystem::path& path, const std::string& bytes);

}  // namespace glintvale::app
