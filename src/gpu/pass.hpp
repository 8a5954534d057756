// Render passes: the one way to begin a pass over a single colour target,
// optionally cleared first and optionally with a depth attachment.
// Depends on the handle owners and webgpu.h only; knows nothing of the game.
#pragma once

#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

// Begins "label" over `target`, keeping its contents; with `depth`, the pass
// also has that depth attachment (the caller keeps it alive until here).
RenderPassEncoder begin_pass(WGPUCommandEncoder encoder, std::string_view label,
                             WGPUTextureView target,
                             const WGPURenderPassDepthStencilAttachment* depth = nullptr);

// Begins "label" over `target`, cleared to `colour` first.
RenderPassEncoder begin_clear_pass(WGPUCommandEncoder encoder, std::string_view label,
                                   WGPUTextureView target, WGPUColor colour);

}  // namespace glintvale::gpu
