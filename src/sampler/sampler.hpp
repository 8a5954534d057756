// The level sampler: renders the player's shader into a 3 x 3 target centred
// on the character's level pixel, on a Vulkan device of its own (on the
// machine's high-performance adapter where it has a choice), and reads the
// pixels back. One target pixel is one level pixel, shaded at its centre as
// the scene shades it; rows come top first; pixels beyond the level are
// opaque black, which is solid. Knows the GPU
// layer, shader validation and the quad pipeline; nothing of the automaton
// (the adapters in automaton_link.hpp connect the two).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/geometry.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "quadpipeline/uniforms.hpp"
#include "shader/shader.hpp"

namespace glintvale::sampler {

// The read-back reported a surface error of this kind: it timed out
// (Timeout) or the device refused the map (Lost).
struct SurfaceError {
    quadpipeline::SurfaceErrorKind kind;
};

// `sample` was called before `update_shader` built a pipeline.
struct MissingPipelineError {};

using SamplerError = std::variant<SurfaceError, MissingPipelineError>;

// "SurfaceError(Lost)", "MissingPipelineError".
std::string to_string(const SamplerError& error);

// side rows of side RGBA8 pixels, rows top first, no padding.
using SampleBytes = std::vector<std::uint8_t>;
using SampleOutcome = Result<SampleBytes, SamplerError>;

class Sampler {
  public:
    // A sampler of side min(sample_size, level_resolution), without a pipeline
    // yet; why not when the machine offers no Vulkan adapter or refuses the
    // device. A broken built-in vertex shader stops the program. Blocks: run
    // it off the GUI thread.
    static Result<Sampler> create(std::uint32_t sample_size, std::uint32_t level_resolution);

    // Builds the pipeline from `fragment`, or rebuilds it when the version
    // differs from the one in use. A shader that cannot form a pipeline
    // returns its error text and leaves the previous pipeline (or none) in
    // use; nothing reaches the device's uncaptured-error callback.
    std::optional<std::string> update_shader(const shader::VersionedShader& fragment);

    // What the shader sees on the next sample; ignored without a pipeline.
    void update_uniforms(const quadpipeline::Uniforms& uniforms);

    // Clears and renders the window in one pass (nothing of an earlier
    // sample remains), copies it out and reads it back; blocks until the GPU
    // is done or `timeout` has passed (SurfaceError(Timeout)). After any
    // failure the next sample starts afresh.
    SampleOutcome sample(std::chrono::nanoseconds timeout = gpu::k_request_timeout);

    [[nodiscard]] std::uint32_t side() const { return side_; }
    // Level pixels per viewport width; the viewport reaches one target pixel
    // past each side of the target.
    [[nodiscard]] float scale() const { return scale_; }
    // The adapter the sampler's device runs on.
    [[nodiscard]] WGPUAdapter adapter() const { return context_.adapter.get(); }
    // The version the pipeline was built from; none before the first shader.
    [[nodiscard]] std::optional<std::uint32_t> shader_version() const;

  private:
    Sampler(gpu::Context context, shader::ValidatedShader vertex, std::uint32_t side, float scale,
            Rect viewport);

    quadpipeline::GpuDevice gpu_device() const;
    // Maps the read-back buffer, waits, and copies out the unpadded rows.
    SampleOutcome read_back(std::chrono::nanoseconds timeout);

    // Creation order; released in reverse.
    gpu::Context context_;
    shader::ValidatedShader vertex_;
    std::uint32_t side_;
    std::uint32_t padded_row_bytes_;
    std::uint32_t unpadded_row_bytes_;
    float scale_;
    Rect viewport_;
    gpu::Texture texture_;
    gpu::TextureView view_;
    gpu::Buffer buffer_;
    std::optional<quadpipeline::QuadPipeline> pipeline_;
};

}  // namespace glintvale::sampler
