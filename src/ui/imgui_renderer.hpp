// Draws Dear ImGui's draw lists with WebGPU.
//
// One pipeline with alpha blending, a font atlas texture, and vertex and index
// buffers that grow when a frame needs more. Each draw command's texture id is
// the WGPUBindGroup holding its texture; the font atlas's is set by
// `prepare_frame`. Draw lists may pass 65,536 vertices (commands carry vertex
// offsets). Draws on top of the target's contents. Depends on gpu, shader and
// ImGui's core; knows nothing of GLFW or of the game.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.hpp"
#include "gpu/handle.hpp"
#include "gpu/renderer_storage.hpp"
#include "gpu/webgpu.h"
#include "ui/window.hpp"

struct ImDrawData;

namespace glintvale::ui {

class ImGuiRenderer {
  public:
    // The pipeline for targets of `format`, validated and created inside an
    // error scope: a failure is a broken built-in resource.
    static Result<ImGuiRenderer> create(WGPUInstance instance, WGPUDevice device, WGPUQueue queue,
                                        WGPUTextureFormat format);

    // Before each ImGui frame: tells the current ImGui context what this
    // renderer supports, and uploads its font atlas when that has no texture
    // yet (at start, and after fonts were added and the texture id cleared).
    void prepare_frame();

    // Records a pass that draws `draw_data` over the contents of `target`,
    // which is `target_size` physical pixels. The buffers are written through
    // the queue, so submit the encoder before the next call.
    void render(WGPUCommandEncoder encoder, WGPUTextureView target, Extent target_size,
                const ImDrawData& draw_data);

    // Storage for the pipelines of custom widgets, living as long as this.
    gpu::RendererStorage& storage() { return storage_; }

    // The current buffer capacities in bytes (they only grow).
    std::uint64_t vertex_capacity() const { return vertex_capacity_; }
    std::uint64_t index_capacity() const { return index_capacity_; }

  private:
    ImGuiRenderer() = default;
    void upload(const ImDrawData& draw_data);
    void grow(gpu::Buffer& buffer, std::uint64_t& capacity, std::uint64_t needed,
              WGPUBufferUsage usage, const char* label);
    void write_uniforms(const ImDrawData& draw_data);
    void set_state(WGPURenderPassEncoder pass, Extent target_size) const;

    WGPUDevice device_ = nullptr;
    WGPUQueue queue_ = nullptr;
    bool linearise_ = false;

    gpu::BindGroupLayout common_layout_;
    gpu::BindGroupLayout texture_layout_;
    gpu::RenderPipeline pipeline_;
    gpu::Buffer uniforms_;
    gpu::Sampler sampler_;
    gpu::BindGroup common_group_;

    gpu::Texture font_texture_;
    gpu::TextureView font_view_;
    gpu::BindGroup font_group_;

    gpu::Buffer vertices_;
    std::uint64_t vertex_capacity_ = 0;
    gpu::Buffer indices_;
    std::uint64_t index_capacity_ = 0;
    std::vector<std::uint8_t> staging_;

    gpu::RendererStorage storage_;
};

}  // namespace glintvale::ui
