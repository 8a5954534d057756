// Pipeline building blocks: blend presets, a render pipeline described by the
// few things that differ between pipelines (everything else zero or the one
// default below), bind-group and pipeline layouts from the few facts of each
// binding, shader modules from WGSL text, and full 2-D texture views.
// Depends on the handle owners and webgpu.h only; knows nothing of the game.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

// Colour = src·α + dst·(1 − α); alpha = src + dst·(1 − α).
inline constexpr WGPUBlendState k_alpha_blend{
    {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha},
    {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha},
};
// The source replaces the destination.
inline constexpr WGPUBlendState k_replace_blend{
    {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero},
    {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_Zero},
};

// A render pipeline described by what sets it apart; everything else is
// fixed: entry points "vs_main" and "fs_main", triangle lists with
// counter-clockwise fronts, one colour target writing all channels, one
// sample. Unset parts stay zero: no vertex buffers, no blending, backs
// culled, no depth.
class RenderPipelineBuilder {
  public:
    RenderPipelineBuilder(std::string_view label, WGPUPipelineLayout layout)
        : label_(label), layout_(layout) {}

    RenderPipelineBuilder& shaders(WGPUShaderModule vertex, WGPUShaderModule fragment);
    // The layouts must outlive build().
    RenderPipelineBuilder& vertex_buffers(std::span<const WGPUVertexBufferLayout> buffers);
    RenderPipelineBuilder& target(WGPUTextureFormat format, const WGPUBlendState* blend);
    RenderPipelineBuilder& cull(WGPUCullMode mode);
    // The state must outlive build().
    RenderPipelineBuilder& depth(const WGPUDepthStencilState* state);

    // Errors go to the caller's error scope or the device's callback.
    RenderPipeline build(WGPUDevice device) const;

  private:
    std::string_view label_;
    WGPUPipelineLayout layout_ = nullptr;
    WGPUShaderModule vertex_ = nullptr;
    WGPUShaderModule fragment_ = nullptr;
    std::span<const WGPUVertexBufferLayout> buffers_;
    WGPUTextureFormat format_ = WGPUTextureFormat_Undefined;
    const WGPUBlendState* blend_ = nullptr;
    WGPUCullMode cull_ = WGPUCullMode_Back;
    const WGPUDepthStencilState* depth_ = nullptr;
};

// Bind-group layout entries by what sets each apart; everything else zero.
// A buffer of `type` (uniform, storage, read-only storage).
WGPUBindGroupLayoutEntry buffer_layout_entry(std::uint32_t binding, WGPUShaderStage visibility,
                                             WGPUBufferBindingType type);
// A uniform buffer; a `min_size` of 0 leaves the size to the draw.
WGPUBindGroupLayoutEntry uniform_layout_entry(std::uint32_t binding, WGPUShaderStage visibility,
                                              std::uint64_t min_size = 0);
// A filtering sampler.
WGPUBindGroupLayoutEntry sampler_layout_entry(std::uint32_t binding, WGPUShaderStage visibility);
// A 2-D texture of floats.
WGPUBindGroupLayoutEntry texture_layout_entry(std::uint32_t binding, WGPUShaderStage visibility);

// A bind-group layout of `entries`.
BindGroupLayout create_bind_group_layout(WGPUDevice device, std::string_view label,
                                         std::span<const WGPUBindGroupLayoutEntry> entries);
// A pipeline layout of `groups`, in group order.
PipelineLayout create_pipeline_layout(WGPUDevice device, std::string_view label,
                                      std::span<const WGPUBindGroupLayout> groups);

// A shader module from WGSL text, unvalidated: errors go to the caller's
// error scope or the device's callback.
ShaderModule create_shader_module(WGPUDevice device, std::string_view wgsl, std::string_view label);

// A sampler that clamps to the edge on every axis, magnifies linearly,
// minifies with `min_filter` and takes the nearest mip level up to `lod_max`.
Sampler create_clamped_sampler(WGPUDevice device, std::string_view label, WGPUFilterMode min_filter,
                               float lod_max);

// A 2-D texture of `size` texels with one mip level, one sample and one
// layer.
Texture create_texture(WGPUDevice device, std::string_view label, WGPUExtent3D size,
                       WGPUTextureFormat format, WGPUTextureUsage usage);

// A view of the whole of a 2-D texture with one mip level and one layer.
TextureView create_texture_view(WGPUTexture texture, std::string_view label,
                                WGPUTextureFormat format);

}  // namespace glintvale::gpu
