// Taking the frames of a run.
#include "app/record.hpp"

#include <utility>

#include "app/glintvale.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/folder.hpp"

namespace glintvale::app {

// Draws a run's scene off screen at the steps the recording wants, then closes it with a captioned
// last frame as GIF bytes, which a separate function puts on disk. A recorder is created first,
// given the scene after each step, and finished once with the step the run ended at. Drawing
// errors are handed back to the caller at each stage. The caption uses the cleared state's own
// duration, or else a time worked out from the step count.
std::string caption_text(const automaton::RunState& run_state, std::uint32_t steps) {
    if (const auto* cleared = std::get_if<automaton::Cleared>(&run_state)) {
        return "Time: " + automaton::format_duration(cleared->duration);
    }
    return "Not cleared after " + automaton::format_duration(automaton::run_duration(steps));
}

Result<RunRecorder> RunRecorder::create(std::uint32_t size) {
    auto capture = scene::SceneCapture::create(record::draw_side(size));
    if (!capture) return Error{capture.error()};
    return RunRecorder(std::move(capture).value(), size);
}

RunRecorder::RunRecorder(scene::SceneCapture capture, std::uint32_t size)
    : capture_(std::move(capture)), size_(size), recording_(size, inconsolata_font()) {}

Result<record::RgbaImage> RunRecorder::draw(const scene::Scene& scene) {
    auto pixels = capture_.draw(scene.primitive());
    if (!pixels) return Error{pixels.error()};
    // The image has the capture's side, which comes from draw_side and need not equal size_.
    return record::RgbaImage{capture_.side(), capture_.side(), std::move(pixels).value()};
}

Status<> RunRecorder::after_step(const scene::Scene& scene, std::uint32_t step) {
    // Tested before drawing, so an unwanted step costs no render.
    if (!record::Recording::wants(step)) return Ok{};
    auto frame = draw(scene);
    if (!frame) return Error{frame.error()};
    return recording_.add(step, frame.value());
}

Result<std::string> RunRecorder::finish(const scene::Scene& scene,
                                        const automaton::RunState& run_state, std::uint32_t step) {
    std::optional<record::RgbaImage> last;
    // If the frame of this step was already taken, last stays empty and nothing is drawn again.
    if (!recording_.holds(step)) {
        auto frame = draw(scene);
        if (!frame) return Error{frame.error()};
        last = std::move(frame).value();
    }
    return recording_.finish(step, last, caption_text(run_state, step));
}

Status<> write_recording(const std::filesystem::path& path, const std::string& bytes) {
    // A bare file name is in the working folder, which the atomic write
    // needs named to put its temporary file beside it.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return Error{error.message()};
    return save::write_atomically(absolute, bytes);
}

}  // namespace glintvale::app
