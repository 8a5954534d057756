// The trial of the level pipeline on the validation device.
#include "quadpipeline/level_check.hpp"

#include <utility>

#include "gpu/error_scope.hpp"
#include "gpu/handle.hpp"
#include "gpu/pipeline.hpp"
#include "quadpipeline/quad_pipeline.hpp"

namespace glintvale::quadpipeline {

namespace {

// Decides whether a fragment body can serve as the level's shader. compile_fragment joins it to
// the header and validates it, then check_level_pipeline builds a throwaway pipeline around it,
// with error scopes collecting what the GPU layer reports. The build's own errors are reworded by
// pipeline_message. recompile touches the caller's shader only after both steps have succeeded.
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// What the player is told when a text validates but cannot draw the level.
std::string pipeline_message(const std::string& raw) {
    // The tests run from top to bottom and the first match wins; a text that matches none gets the
    // general wording at the end.
    if (contains(raw, "doesn't exist in the shader module") || contains(raw, "is not a fragment")) {
        return "The level needs an entry point "
               "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32>";
    }
    if (contains(raw, "Binding doesn't exist")) {
        std::string binding = "A binding";
        if (auto at = raw.find("@group("); at != std::string::npos) {
            // Cuts at the first space after "@binding(", which skips the space between the two
            // attributes: from "@group(1) @binding(2) is" it keeps "@group(1) @binding(2)". With
            // no such space, the rest of the text is taken.
            auto end = raw.find(' ', raw.find("@binding(", at));
            binding = raw.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return binding +
               " is not available to the level; it provides only uniforms at "
               "@group(0) @binding(0)";
    }
    if (contains(raw, "framebuffer output") || contains(raw, "color format")) {
        return "fs_main must return one vec4<f32> at @location(0)";
    }
    return shader::error_text_for_player(raw);
}

// The level's layout and vertex stage on the validation device, made once.
// Declared after the device's first use, so released before the device.
struct LevelTrial {
    PipelineLayouts layouts;
    gpu::ShaderModule vertex;

    static const LevelTrial& get(WGPUDevice device) {
        // Only the first call runs make; later calls get the same objects whatever `device` they
        // pass, so every caller has to use the one validation device.
        static const LevelTrial trial = make(device);
        return trial;
    }

  private:
    static LevelTrial make(WGPUDevice device) {
        // The sole entry of the trial layout. It has to match what the real level pipeline binds,
        // or the trial would accept or refuse the wrong shaders.
        const WGPUBindGroupLayoutEntry uniforms =
            gpu::uniform_layout_entry(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment);
        LevelTrial trial;
        trial.layouts = create_layouts(device, "Trial ", std::span(&uniforms, 1));
        const std::string source = shader::join_with_header(shader::bodies::level_vertex());
        trial.vertex = gpu::create_shader_module(device, source, "Trial Vert Shader");
        return trial;
    }
};

// Builds the level's render pipeline with `fragment` as its fragment stage;
// the first error, if it cannot be built.
Status<> try_level_pipeline(const shader::ValidationDevice& validation,
                            WGPUShaderModule fragment) {
    const LevelTrial& trial = LevelTrial::get(validation.device);
    // Opened after LevelTrial::get, so errors from making the shared objects are not put down to
    // the fragment here; the scope in check_level_pipeline is already open around them.
    gpu::ErrorScope scope(validation.instance, validation.device);
    gpu::RenderPipeline pipeline = create_render_pipeline(
        validation.device, WGPUTextureFormat_RGBA8Unorm, trial.layouts.pipeline.get(), fragment,
        trial.vertex.get(), "Trial level ", false, false);
    auto errors = scope.finish();
    if (errors.empty()) return Ok{};
    return Error{pipeline_message(errors.front())};
}

}  // namespace

Status<> check_level_pipeline(const shader::ValidatedShader& fragment) {
    auto validation = shader::validation_device();
    if (!validation) return Error{validation.error()};
    const auto& device = validation.value();
    // This outer scope covers the making of the fragment module, which happens before
    // try_level_pipeline opens its own.
    gpu::ErrorScope scope(device.instance, device.device);
    gpu::ShaderModule module = shader::create_shader_module(device.device, fragment, "Frag Shader");
    auto built = try_level_pipeline(device, module.get());
    auto scoped = scope.finish();
    // A failed build takes precedence, as its message is the more specific; the outer scope's
    // error counts only when the build itself succeeded.
    if (built && !scoped.empty()) return Error{shader::error_text_for_player(scoped.front())};
    return built;
}

Result<shader::ValidatedShader, FragmentError> compile_fragment(std::string_view body) {
    auto validated = shader::validate_shader(shader::join_with_header(body));
    if (!validated) {
        const auto& error = validated.error();
        // Validation counts lines in the joined text, so body_line converts to the body's own
        // numbering. The result stays empty when the error has no line or body_line gives none.
        const auto line = error.line ? shader::body_line(*error.line) : std::nullopt;
        return FragmentError{error.text, line};
    }
    if (auto checked = check_level_pipeline(validated.value()); !checked) {
        return FragmentError{checked.error(), std::nullopt};
    }
    return std::move(validated).value();
}

Status<FragmentError> recompile(shader::VersionedShader& shader, std::string_view body) {
    auto compiled = compile_fragment(body);
    if (!compiled) return compiled.error();
    // Reached only on success. The version changes together with the module because
    // QuadPipeline::update_shader compares versions to notice a new shader.
    shader.module = std::move(compiled).value();
    shader.version += 1;  // unsigned: wraps from 4294967295 to 0
    return Ok{};
}

}  // namespace glintvale::quadpipeline
