// The embedded node-editor shader texts and their modules.
#include "nodes/pipeline/shaders.hpp"

#include "assets/node_shaders.hpp"
#include "base/fatal.hpp"
#include "shader/shader.hpp"

namespace glintvale::nodes::pipeline {

namespace {

// Turns the embedded WGSL into six labelled GPU modules. shader_texts assembles complete sources
// afresh on each call, and create_shader_modules passes them one by one to module_for, which
// either returns a module or ends in fatal. The two are tied by array position alone, so
// reordering the texts means changing the indices as well.
std::string with_prelude(std::string_view body) {
    std::string text(assets::prelude_wgsl);
    text.append(body);
    return text;
}

gpu::ShaderModule module_for(WGPUDevice device, const ShaderText& text) {
    // Validation comes first because create_shader_module takes the validated value, not the raw
    // text.
    auto validated = shader::validate_shader(text.source);
    if (!validated) {
        fatal("Built-in node editor shader \"" + std::string(text.label) +
              "\" is invalid: " + validated.error().text);
    }
    return shader::create_shader_module(device, validated.value(), text.label);
}

}  // namespace

std::array<ShaderText, 6> shader_texts() {
    return {{
        {"Node Shader", with_prelude(assets::node_vertex_wgsl)},
        {"Link Shader", with_prelude(assets::link_vertex_wgsl)},
        {"Node/Link Frag shader", with_prelude(assets::lit_fragment_wgsl)},
        {"Radial Menu Shader", with_prelude(assets::radial_menu_vertex_wgsl)},
        {"Node Background Shaders", std::string(assets::background_wgsl)},
        {"Node Socket Shaders", std::string(assets::socket_wgsl)},
    }};
}

ShaderModules create_shader_modules(WGPUDevice device) {
    // Each entry owns its source string, so this array keeps the texts alive while the modules are
    // made.
    const auto texts = shader_texts();
    ShaderModules modules;
    modules.node = module_for(device, texts[0]);
    modules.link = module_for(device, texts[1]);
    modules.lit_fragment = module_for(device, texts[2]);
    modules.radial_menu = module_for(device, texts[3]);
    modules.background = module_for(device, texts[4]);
    modules.socket = module_for(device, texts[5]);
    return modules;
}

}  // namespace glintvale::nodes::pipeline
