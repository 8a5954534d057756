// The one drawing unit of level rendering: a unit square drawn through a
// vertex and a fragment shader with one uniform block, and optionally a scale
// uniform, an sRGB texture with its sampler, and per-instance records.
//
// Only the render pipeline follows the player's shader: it is rebuilt when a
// fragment shader of another version arrives, inside an error scope, and a
// shader that cannot form a pipeline leaves the last good one in place.
// Knows the GPU layer and shader validation; nothing of the game's rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"
#include "base/result.hpp"
#include "gpu/handle.hpp"
#include "gpu/unit_quad.hpp"
#include "gpu/webgpu.h"
#include "quadpipeline/texture_image.hpp"
#include "quadpipeline/uniforms.hpp"
#include "shader/shader.hpp"

namespace glintvale::quadpipeline {

// The device a pipeline lives on, its queue, and the instance that waits for
// the device's error scopes. Borrowed: the owner keeps all three alive.
struct GpuDevice {
    WGPUInstance instance = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
};

// Instance records on the GPU: `count` are drawn, `capacity` fit.
struct InstanceBuffer {
    gpu::Buffer buffer;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

// Why a render produced nothing. The quad pipeline draws into textures it is
// handed and never fails itself; the kinds are those a window surface reports.
enum class SurfaceErrorKind : std::uint8_t { Timeout, Outdated, Lost, OutOfMemory };

std::string_view display_name(SurfaceErrorKind kind);

// What a pipeline is made of; fixed for its whole life except the fragment
// shader, which update_shader replaces.
struct QuadPipelineSettings {
    WGPUTextureFormat format = WGPUTextureFormat_RGBA8Unorm;
    shader::ValidatedShader vertex;
    shader::VersionedShader fragment;
    std::optional<float> scale;                          // binding 1, vertex stage
    std::optional<TextureImage> texture;                 // bindings 2 and 3
    std::optional<std::vector<QuadInstance>> instances;  // vertex slot 1
    bool blend = false;
    std::string label;  // prefix of every GPU object's label, e.g. "Sampler "
    // The texture's format: sRGB for pictures, plain for pixels to be shown
    // exactly as they were drawn.
    WGPUTextureFormat texture_format = WGPUTextureFormat_RGBA8UnormSrgb;
};

class QuadPipeline {
  public:
    // Creates every GPU object. The render pipeline is built inside an error
    // scope: when the fragment shader cannot form one, the error text comes
    // back and nothing reaches the device's uncaptured-error callback. An
    // empty instance list gets room for one record and draws none.
    static Result<QuadPipeline> create(const GpuDevice& gpu, QuadPipelineSettings settings);

    // Rebuilds the render pipeline when `fragment` carries another version
    // than the one in use; an equal version is ignored. When the new shader
    // cannot form a pipeline, the error text comes back and the previous
    // pipeline and its version stay in use.
    Status<> update_shader(const GpuDevice& gpu, WGPUTextureFormat format,
                           const shader::VersionedShader& fragment, std::string_view label);

    // Replaces the texture's pixels with `image`, of the texture's own size;
    // false (and nothing written) for any other image or without a texture.
    bool update_texture(WGPUQueue queue, const TextureImage& image) const;

    // One 16-byte write into the uniform buffer.
    void update_uniforms(WGPUQueue queue, const Uniforms& uniforms) const;

    // Rewrites the records in place while they fit, otherwise replaces the
    // buffer by one exactly as long. Without instances, does nothing.
    void update_instance_buffer(const GpuDevice& gpu, std::span<const QuadInstance> instances);

    // Records one pass that loads `target`, draws the quad (once per drawn
    // instance, or once without instances) into `viewport` and stores it.
    // Returns the surface error, if any: this pipeline never produces one.
    std::optional<SurfaceErrorKind> render(WGPUCommandEncoder encoder, WGPUTextureView target,
                                           Rect viewport) const;

    // Records the quad (once per drawn instance, or once without instances)
    // into `pass`, which the caller began, with its load operation, viewport
    // and scissor, and ends.
    void draw(WGPURenderPassEncoder pass) const;

    // The version of the fragment shader the render pipeline was built from.
    [[nodiscard]] std::uint32_t shader_version() const { return shader_version_; }
    // The render pipeline in use; a rebuild replaces it. Dawn hands out the
    // same handle again for an identical pipeline.
    [[nodiscard]] WGPURenderPipeline render_pipeline() const { return render_pipeline_.get(); }
    // Made once with the pipeline: a new handle means a new QuadPipeline.
    [[nodiscard]] WGPUBuffer uniform_buffer_handle() const { return uniform_buffer_.get(); }
    [[nodiscard]] const std::optional<InstanceBuffer>& instance_buffer() const {
        return instances_;
    }

  private:
    QuadPipeline() = default;

    void create_bindings(const GpuDevice& gpu, const QuadPipelineSettings& settings);

    // Creation order; released in reverse.
    std::string label_;
    gpu::ShaderModule vertex_module_;
    gpu::UnitQuad quad_;
    std::optional<InstanceBuffer> instances_;
    gpu::Buffer uniform_buffer_;
    gpu::Texture texture_;
    std::array<std::uint32_t, 2> texture_extent_{};
    gpu::TextureView texture_view_;
    gpu::Sampler sampler_;
    gpu::Buffer scale_buffer_;
    gpu::BindGroupLayout bind_group_layout_;
    gpu::BindGroup bind_group_;
    gpu::PipelineLayout pipeline_layout_;
    gpu::RenderPipeline render_pipeline_;
    std::uint32_t shader_version_ = 0;
    bool blend_ = false;
};

// The render pipeline of a quad: `vertex` with "vs_main", a fragment module
// made from `fragment` with "fs_main", counter-clockwise fronts, backs culled,
// and alpha blending when `blend` is set. Errors go to the caller's scope.
gpu::RenderPipeline create_render_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                           WGPUPipelineLayout layout,
                                           const shader::ValidatedShader& fragment,
                                           WGPUShaderModule vertex, std::string_view label,
                                           bool blend, bool has_instances);

// The same with a fragment module already made; the one descriptor of every
// quad's render pipeline, the level's included.
gpu::RenderPipeline create_render_pipeline(WGPUDevice device, WGPUTextureFormat format,
                                           WGPUPipelineLayout layout, WGPUShaderModule fragment,
                                           WGPUShaderModule vertex, std::string_view label,
                                           bool blend, bool has_instances);

// The bind group layout of `entries` and the pipeline layout over it,
// labelled "<label>Uniform bind group layout" and "<label>Render Pipeline
// Layout".
struct PipelineLayouts {
    gpu::BindGroupLayout bind_group;
    gpu::PipelineLayout pipeline;
};
PipelineLayouts create_layouts(WGPUDevice device, std::string_view label,
                               std::span<const WGPUBindGroupLayoutEntry> entries);

// An instance buffer holding `instances`, drawn and sized to all of them.
// (It is the instance buffer; its label says "Index buffer".)
InstanceBuffer create_index_buffer(WGPUDevice device, std::span<const QuadInstance> instances,
                                   std::string_view label);

// Creates `pipeline` from `settings` when it holds none; otherwise rebuilds
// it for `settings.fragment` when that carries another version. The error
// text when the shader cannot form a pipeline; `pipeline` is then as it was.
Status<> create_or_update(std::optional<QuadPipeline>& pipeline, const GpuDevice& gpu,
                          QuadPipelineSettings settings);

}  // namespace glintvale::quadpipeline
