// The helper's recordings.
#include "app/helper.hpp"

#include <limits>
#include <utility>

#include "app/recordings.hpp"
#include "app/verify.hpp"
#include "shader_gate/helper/serve.hpp"

namespace glintvale::app {

namespace {

// Turns each refusal below into an Unavailable verdict carrying its reason, so the caller gets a
// reply in place of RecordWritten.
shader_gate::Verdict no_file(std::string text) {
    return shader_gate::Verdict{shader_gate::Verdict::Kind::Unavailable, std::move(text),
                                std::nullopt};
}

// Saturates where a plain cast would wrap: with a 64-bit size_t, 4294967296 becomes 4294967295,
// not 0.
std::uint32_t clamped(std::size_t value) {
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

shader_gate::HelperMessage record_in_helper(
    const shader_gate::RecordRun& run,
    const std::function<void(const shader_gate::RecordProgress&)>& progress) {
    auto level = level_from_recording(run.level);
    if (!level) return no_file(level.error());
    // Both size bounds are inclusive, and zero steps are refused before any run starts.
    if (run.size < record::k_min_size || run.size > record::k_max_size || run.max_steps == 0) {
        return no_file("a recording of " + std::to_string(run.size) + " pixels and " +
                       std::to_string(run.max_steps) + " steps cannot be made");
    }
    // The order flips here: the callback receives the step first, while RecordProgress takes the
    // frames first. An empty `progress` only silences the reports.
    const FrameTaken taken = [&](std::uint32_t step, std::size_t frames) {
        if (progress) progress(shader_gate::RecordProgress{clamped(frames), step});
    };
    // The default GameSetup has no live helpers and no data folder, so the level is drawn and
    // sampled in this process and the player's saved work stays untouched.
    auto recorded = record_run(level.value(), run.body, RecordTarget{run.path, run.size},
                               run.max_steps, GameSetup{}, taken);
    if (!recorded) return no_file(recorded.error());
    return shader_gate::RecordWritten{clamped(recorded.value().frames),
                                      clamped(recorded.value().bytes)};
}

int serve_helper() {
    return shader_gate::serve_standard_streams(record_in_helper);
}

}  // namespace glintvale::app
