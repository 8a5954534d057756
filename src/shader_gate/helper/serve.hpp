// The helper's side of the shader gate: a process that compiles and draws
// the player's shaders on its own devices and reports what each costs, so
// that work stuck inside the compiler or the software driver can be ended by
// killing the process. ../framing.hpp describes the bytes, ../gate.hpp is
// the client that starts and kills it. Knows the shader layer and the quad
// pipeline; nothing of the game's rules or GUI.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "quadpipeline/uniforms.hpp"
#include "shader_gate/framing.hpp"

namespace glintvale::shader_gate {

// The side of the live helper's samples: the automaton's 3 x 3.
inline constexpr std::uint32_t k_live_sample_side = 3;

// The level uniforms as the requests carry them, and back; nothing from
// bytes of another length.
static_assert(std::is_trivially_copyable_v<quadpipeline::Uniforms>);
inline std::string uniform_bytes(const quadpipeline::Uniforms& uniforms) {
    std::string bytes(sizeof uniforms, '\0');
    std::memcpy(bytes.data(), &uniforms, sizeof uniforms);
    return bytes;
}
inline std::optional<quadpipeline::Uniforms> uniforms_from_bytes(std::string_view bytes) {
    quadpipeline::Uniforms uniforms{};
    if (bytes.size() != sizeof uniforms) return std::nullopt;
    std::memcpy(&uniforms, bytes.data(), sizeof uniforms);
    return uniforms;
}

// Exit codes of serve.
inline constexpr int k_served = 0;         // the requests ended cleanly
inline constexpr int k_refused = 1;        // no device to check shaders on
inline constexpr int k_broken_stream = 2;  // a frame that cannot be read, or a write failed
inline constexpr int k_device_lost = 3;    // the drawing device stopped answering

// Makes the recording a RecordRun asks for, in this process, calling
// `progress` for each frame taken: RecordWritten, or a Verdict that says why
// there is no file. The game's own (a recording plays the game's rules);
// this half knows only the request.
using RunRecording = std::function<HelperMessage(
    const RecordRun& run, const std::function<void(const RecordProgress&)>& progress)>;

// Makes the devices, greets `out` with Ready (or Refused and returns), then
// answers each request read from `in` until `in` ends.
//
// Each request's body is compiled exactly as the game compiles the player's
// text (validation, then the level pipeline's trial); a refusal is a
// CompileError with the game's own text. A body that compiles is drawn over
// a whole 1024 x 1024 level on a Vulkan device of the helper's own: once to
// let the driver compile it, then again, timed; a second draw over the
// request's budget is TooSlow. The uniforms are fixed, time 0 included: a
// shader whose cost grows with time is judged as it starts.
//
// A RecordRun goes to `record`; without one it is answered Unavailable.
int serve(int in, int out, const RunRecording& record = {});

// The live requests (framing.hpp) are served on a sampler of the helper's own,
// made at the first of them: UseShader compiles the body as the game does,
// builds the pipeline and draws one sample to let the driver compile it;
// MapImage maps the game's shared level image; DrawLevel draws the whole
// level with the request's uniforms, exactly as the samples see it
// (Sampler::sample_level), into that image; SampleAt draws and sends the
// 3 x 3 sample; StepRun takes steps of a run (run_steps.hpp) and sends them.
//
// serve over the process's stdin and stdout, for a process the gate started.
// The frames move to descriptors of their own and stdout is pointed at
// stderr, so that nothing else the process prints can break a frame. The
// process leaves as soon as the gate closes its end, even in the middle of a
// draw.
int serve_standard_streams();
// The same, with recordings made by `record`.
int serve_standard_streams(const RunRecording& record);

}  // namespace glintvale::shader_gate
