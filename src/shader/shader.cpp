// Validation of WGSL on a process-wide Null-backend device.
#include "shader/shader.hpp"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/shader_texts.hpp"
#include "gpu/context.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/handle.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::shader {

std::string_view shader_header() {
    return assets::header_wgsl;
}

namespace bodies {
std::string_view level_vertex() {
    return assets::level_vertex_wgsl;
}
std::string_view character_vertex() {
    return assets::character_vertex_wgsl;
}
std::string_view textured_fragment() {
    return assets::textured_fragment_wgsl;
}
std::string_view goal_vertex() {
    return assets::goal_vertex_wgsl;
}
std::string_view goal_fragment() {
    return assets::goal_fragment_wgsl;
}
std::string_view sampler_vertex() {
    return assets::sampler_vertex_wgsl;
}
}  // namespace bodies

std::string join_with_header(std::string_view body) {
    std::string joined;
    joined.reserve(shader_header().size() + body.size());
    joined.append(shader_header());
    joined.append(body);
    return joined;
}

namespace {

// The first line of a message: the front end puts notes, source excerpts and
// candidate overloads on the lines after it.
std::string first_line(std::string message) {
    if (auto end = message.find('\n'); end != std::string::npos) message.resize(end);
    while (!message.empty() && (message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Dawn names the objects involved in brackets ("[ShaderModule \"...\"]")
// and doubles some quotes; the player never named those objects.
std::string without_object_names(std::string message) {
    for (auto open = message.find(" ["); open != std::string::npos; open = message.find(" [")) {
        auto close = message.find(']', open);
        if (close == std::string::npos) break;
        message.erase(open, close + 1 - open);
    }
    for (auto pair = message.find("\"\""); pair != std::string::npos; pair = message.find("\"\"")) {
        message.erase(pair, 1);
    }
    return message;
}

// The validation device.
class Validator {
  public:
    static Validator& get() {
        static Validator validator;
        return validator;
    }

    std::mutex mutex;

    const gpu::Result<gpu::Context>& context() const { return context_; }

    gpu::ShaderModule create_module(std::string_view source, std::string_view label) {
        return gpu::create_shader_module(device(), source, label);
    }

    // The first error the front end reported for `module`, if any.
    std::optional<std::string> first_error(WGPUShaderModule module) {
        std::optional<std::string> error;
        WGPUCompilationInfoCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUCompilationInfoRequestStatus status,
                               WGPUCompilationInfo const* info, void* userdata1, void*) {
            auto* out = static_cast<std::optional<std::string>*>(userdata1);
            if (status != WGPUCompilationInfoRequestStatus_Success || info == nullptr) {
                *out = "The shader compiler gave no answer";
                return;
            }
            for (std::size_t i = 0; i < info->messageCount; ++i) {
                if (info->messages[i].type == WGPUCompilationMessageType_Error) {
                    *out = first_line(gpu::to_string(info->messages[i].message));
                    return;
                }
            }
        };
        callback.userdata1 = &error;
        auto future = wgpuShaderModuleGetCompilationInfo(module, callback);
        if (gpu::wait(instance(), future) != WGPUWaitStatus_Success) {
            return std::string("The shader compiler did not answer in time");
        }
        return error;
    }

  private:
    Validator() : context_(gpu::Context::create(gpu::Backend::Null, "Shader validation device")) {}

    WGPUDevice device() const { return context_.value().device.get(); }
    WGPUInstance instance() const { return context_.value().instance.get(); }

    gpu::Result<gpu::Context> context_;
};

}  // namespace

gpu::ShaderModule create_shader_module(WGPUDevice device, const ValidatedShader& shader,
                                       std::string_view label) {
    return gpu::create_shader_module(device, shader.source(), label);
}

gpu::Result<ValidatedShader> validate_shader(std::string_view source) {
    Validator& validator = Validator::get();
    std::lock_guard lock(validator.mutex);
    if (!validator.context()) {
        return gpu::Error{"Shaders cannot be checked: " + validator.context().error()};
    }
    const auto& context = validator.context().value();
    gpu::ErrorScope scope(context.instance.get(), context.device.get());
    gpu::ShaderModule module = validator.create_module(source, "Validated shader");
    auto error = validator.first_error(module.get());
    // The compilation info holds the front end's own message; the scope's
    // errors speak only when the front end gave none.
    auto scoped = scope.finish();
    if (!error && !scoped.empty()) error = without_object_names(first_line(scoped.front()));
    if (error) return gpu::Error{std::move(*error)};
    return ValidatedShader(std::string(source));
}

gpu::Result<ValidationDevice> validation_device() {
    Validator& validator = Validator::get();
    std::unique_lock lock(validator.mutex);
    if (!validator.context()) {
        return gpu::Error{"Shaders cannot be checked: " + validator.context().error()};
    }
    const auto& context = validator.context().value();
    return ValidationDevice{context.instance.get(), context.device.get(), std::move(lock)};
}

std::string error_text(std::string message) {
    return without_object_names(first_line(std::move(message)));
}

}  // namespace glintvale::shader
