// The level sampler: renders the player's shader into a 3 x 3 target centred
// on the character's level pixel, on a Vulkan device of its own (on the
// machine's high-performance adapter where it has a choice), and reads the
// pixels back. One target pixel is one level pixel, shaded at the level
// pixel's bottom left corner, the point a character standing on it carries;
// rows come top first; pixels beyond the level are opaque black, which is
// solid. The same pipeline also draws the whole level
// at once, for shaders that draw the same level at every step. Knows the GPU
// layer, shader validation and the quad pipeline; nothing of the automaton
// (the adapters in automaton_link.hpp connect the two).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    Status<> update_shader(const shader::VersionedShader& fragment);

    // What the shader sees on the next sample; ignored without a pipeline.
    void update_uniforms(const quadpipeline::Uniforms& uniforms);

    // Clears and renders the window in one pass (nothing of an earlier
    // sample remains), copies it out and reads it back; blocks until the GPU
    // is done or `timeout` has passed (SurfaceError(Timeout)). After any
    // failure the next sample starts afresh.
    SampleOutcome sample(std::chrono::nanoseconds timeout = gpu::k_request_timeout);

    // The whole level, level resolution pixels on a side, rows top first,
    // drawn with the uniforms pushed last: the window of `sample` grown to
    // the level, drawn in one pass by the same pipeline with the same scale
    // and viewport size, so every pixel is shaded with the very xy that a
    // sample shows it with. The window around the character is the sample
    // there; the rest equals the samples only for a shader that reads
    // neither the uniforms nor the position in the target
    // (shader::is_static). Blocks and fails like `sample`.
    SampleOutcome sample_level(std::chrono::nanoseconds timeout = gpu::k_request_timeout);

    [[nodiscard]] std::uint32_t side() const { return window_.side; }
    [[nodiscard]] std::uint32_t level_resolution() const { return level_resolution_; }
    // Level pixels per viewport width: the viewport is four levels wide.
    [[nodiscard]] float scale() const { return scale_; }
    // The adapter the sampler's device runs on.
    [[nodiscard]] WGPUAdapter adapter() const { return context_.adapter.get(); }
    // The version the pipeline was built from; none before the first shader.
    [[nodiscard]] std::optional<std::uint32_t> shader_version() const;
    // The uniforms the next sample is drawn with: the last pushed while there
    // is a pipeline.
    [[nodiscard]] const quadpipeline::Uniforms& uniforms() const { return uniforms_; }
    // The sampler's own device, for work that runs beside its samples (the
    // stepping kernel). Borrowed: valid while the sampler lives.
    [[nodiscard]] quadpipeline::GpuDevice gpu_device() const;

  private:
    struct WindowLabels {
        std::string_view texture;
        std::string_view buffer;
        std::string_view encoder;
        std::string_view pass;
    };
    // A target of side x side pixels, its view and its read-back buffer, and
    // the viewport that shows the level around the character in it.
    struct Window {
        std::uint32_t side = 0;
        std::uint32_t padded_row_bytes = 0;
        Rect viewport;
        WindowLabels labels;
        gpu::Texture texture;
        gpu::TextureView view;
        gpu::Buffer buffer;
    };

    Sampler(gpu::Context context, shader::ValidatedShader vertex, std::uint32_t side,
            std::uint32_t level_resolution);

    Window make_window(std::uint32_t side, WindowLabels labels) const;
    // Clears and renders `window` around the character that `uniforms` place
    // in one pass, copies it out and reads it back.
    SampleOutcome render_and_read(const Window& window, const quadpipeline::Uniforms& uniforms,
                                  std::chrono::nanoseconds timeout);
    // Maps the read-back buffer, waits, and copies out the unpadded rows.
    SampleOutcome read_back(const Window& window, std::chrono::nanoseconds timeout);

    // Creation order; released in reverse.
    gpu::Context context_;
    shader::ValidatedShader vertex_;
    std::uint32_t level_resolution_;
    float scale_;
    Window window_;
    // The whole level's, made at its first draw and kept for the next: a
    // fresh 4 MB target and buffer for every picture cost more than the draw
    // of a simple level.
    std::optional<Window> level_window_;
    std::optional<quadpipeline::QuadPipeline> pipeline_;
    quadpipeline::Uniforms uniforms_;  // the last pushed, while there is a pipeline
};

}  // namespace glintvale::sampler
