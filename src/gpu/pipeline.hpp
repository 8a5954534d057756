// Pipeline building blocks: blend presets, a render pipeline described by the
// few things that differ between pipelines (everything else zero or the one
// default below), shader modules from WGSL text, and full 2-D texture views.
// Depends on the handle owners and webgpu.h only; knows nothing of the game.
#pragma once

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

// What sets one render pipeline apart. The rest is fixed: entry points
// "vs_main" and "fs_main", triangle lists with counter-clockwise fronts, one
// colour target writing all channels, one sample.
struct RenderPipelineParts {
    std::string_view label;
    WGPUPipelineLayout layout = nullptr;
    WGPUShaderModule vertex = nullptr;
    WGPUShaderModule fragment = nullptr;
    std::span<const WGPUVertexBufferLayout> buffers;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    const WGPUBlendState* blend = nullptr;  // none: no blending
    WGPUCullMode cull = WGPUCullMode_Back;
    const WGPUDepthStencilState* depth = nullptr;
};

// Errors go to the caller's error scope or the device's callback.
RenderPipeline create_render_pipeline(WGPUDevice device, const RenderPipelineParts& parts);

// A shader module from WGSL text, unvalidated: errors go to the caller's
// error scope or the device's callback.
ShaderModule create_shader_module(WGPUDevice device, std::string_view wgsl, std::string_view label);

// A view of the whole of a 2-D texture with one mip level and one layer.
TextureView create_texture_view(WGPUTexture texture, std::string_view label,
                                WGPUTextureFormat format);

}  // namespace glintvale::gpu
