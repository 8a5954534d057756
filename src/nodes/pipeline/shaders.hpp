// The six shader modules of the node editor, made from the embedded WGSL:
// three bodies behind a shared prelude for the meshes, one lit fragment, and
// the self-contained background and socket shaders. Every text is validated
// before its module is made; a built-in text that fails stops the program.
// Depends on shader validation and the GPU layer; knows nothing of drawing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::nodes::pipeline {

struct ShaderText {
    std::string_view label;  // the module's label
    std::string source;      // complete WGSL
};

// The six texts, labelled: "Node Shader", "Link Shader", "Node/Link Frag
// shader", "Radial Menu Shader", "Node Background Shaders", "Node Socket
// Shaders", in that order.
std::array<ShaderText, 6> shader_texts();

struct ShaderModules {
    gpu::ShaderModule node;
    gpu::ShaderModule link;
    gpu::ShaderModule lit_fragment;
    gpu::ShaderModule radial_menu;
    gpu::ShaderModule background;
    gpu::ShaderModule socket;
};

// Validates each text and makes its module on `device`, in the order above.
ShaderModules create_shader_modules(WGPUDevice device);

}  // namespace glintvale::nodes::pipeline
