// Validation of WGSL on a process-wide Null-backend device.
#include "shader/shader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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
std::string_view level_image_fragment() {
    return assets::level_image_fragment_wgsl;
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

// Where the object name in brackets that opens at `open` ends (one past its
// ']'), or npos when the bracket holds something else. Dawn's names start
// with the object's type ("[ShaderModule \"Frag Shader\"]", "[Invalid
// RenderPipeline]"); a label in quotes may hold any character but a quote.
std::size_t object_name_end(std::string_view message, std::size_t open) {
    if (open + 1 >= message.size() || message[open + 1] < 'A' || message[open + 1] > 'Z') {
        return std::string::npos;
    }
    bool quoted = false;
    for (std::size_t i = open + 1; i < message.size(); ++i) {
        if (message[i] == '"') quoted = !quoted;
        if (message[i] == ']' && !quoted) return i + 1;
    }
    return std::string::npos;
}

// Removes what the object names leave behind: lists that held only names
// ("(,)"), doubled and dangling spaces.
std::string tidy_after_names(std::string message) {
    for (auto open = message.find('('); open != std::string::npos;
         open = message.find('(', open + 1)) {
        const auto close = message.find_first_not_of(", ", open + 1);
        if (close == std::string::npos || message[close] != ')') continue;
        const auto from = open > 0 && message[open - 1] == ' ' ? open - 1 : open;
        message.erase(from, close + 1 - from);
        open = from;
    }
    std::string tidy;
    for (char c : message) {
        const bool after_space = !tidy.empty() && tidy.back() == ' ';
        if (c == ' ' && (tidy.empty() || after_space)) continue;
        if ((c == '.' || c == ',' || c == ':') && after_space) tidy.pop_back();
        tidy.push_back(c);
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    return tidy;
}

// Dawn names the objects involved in brackets, wherever they stand in the
// sentence, and doubles some quotes; the player never named those objects.
std::string without_object_names(std::string message) {
    bool removed = false;
    for (auto open = message.find('['); open != std::string::npos; open = message.find('[', open)) {
        const auto end = object_name_end(message, open);
        if (end == std::string::npos) {
            ++open;
            continue;
        }
        message.erase(open, end - open);
        removed = true;
    }
    for (auto pair = message.find("\"\""); pair != std::string::npos; pair = message.find("\"\"")) {
        message.erase(pair, 1);
    }
    return removed ? tidy_after_names(std::move(message)) : message;
}

// The validation device.
class Validator {
  public:
    static Validator& get() {
        static Validator validator;
        return validator;
    }

    std::mutex mutex;

    const Result<gpu::Context>& context() const { return context_; }

    gpu::ShaderModule create_module(std::string_view source, std::string_view label) {
        return gpu::create_shader_module(device(), source, label);
    }

    // The first error the front end reported for `module`, if any, with its
    // line when the front end gave one.
    std::optional<ShaderError> first_error(WGPUShaderModule module) {
        std::optional<ShaderError> error;
        WGPUCompilationInfoCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUCompilationInfoRequestStatus status,
                               WGPUCompilationInfo const* info, void* userdata1, void*) {
            auto* out = static_cast<std::optional<ShaderError>*>(userdata1);
            if (status != WGPUCompilationInfoRequestStatus_Success || info == nullptr) {
                *out = ShaderError{"The shader compiler gave no answer", std::nullopt};
                return;
            }
            for (std::size_t i = 0; i < info->messageCount; ++i) {
                const WGPUCompilationMessage& message = info->messages[i];
                if (message.type != WGPUCompilationMessageType_Error) continue;
                // Lines count from 1; 0 stands for a message about no place.
                std::optional<std::uint32_t> line;
                if (message.lineNum > 0 &&
                    message.lineNum <= std::numeric_limits<std::uint32_t>::max()) {
                    line = static_cast<std::uint32_t>(message.lineNum);
                }
                *out = ShaderError{first_line(gpu::to_string(message.message)), line};
                return;
            }
        };
        callback.userdata1 = &error;
        auto future = wgpuShaderModuleGetCompilationInfo(module, callback);
        if (gpu::wait(instance(), future) != WGPUWaitStatus_Success) {
            return ShaderError{"The shader compiler did not answer in time", std::nullopt};
        }
        return error;
    }

  private:
    Validator() : context_(gpu::Context::create(gpu::Backend::Null, "Shader validation device")) {}

    WGPUDevice device() const { return context_.value().device.get(); }
    WGPUInstance instance() const { return context_.value().instance.get(); }

    Result<gpu::Context> context_;
};

}  // namespace

std::string error_text_for_player(std::string_view gpu_message) {
    return without_object_names(first_line(std::string(gpu_message)));
}

gpu::ShaderModule create_shader_module(WGPUDevice device, const ValidatedShader& shader,
                                       std::string_view label) {
    return gpu::create_shader_module(device, shader.source(), label);
}

Result<ValidatedShader, ShaderError> validate_shader(std::string_view source) {
    Validator& validator = Validator::get();
    std::lock_guard lock(validator.mutex);
    if (!validator.context()) {
        return ShaderError{"Shaders cannot be checked: " + validator.context().error(),
                           std::nullopt};
    }
    const auto& context = validator.context().value();
    gpu::ErrorScope scope(context.instance.get(), context.device.get());
    gpu::ShaderModule module = validator.create_module(source, "Validated shader");
    auto error = validator.first_error(module.get());
    // The compilation info holds the front end's own message; the scope's
    // errors speak only when the front end gave none.
    auto scoped = scope.finish();
    if (!error && !scoped.empty()) {
        error = ShaderError{error_text_for_player(scoped.front()), std::nullopt};
    }
    if (error) return std::move(*error);
    return ValidatedShader(std::string(source));
}

namespace {

// The functions whose value at a pixel depends on its neighbours in the
// rasteriser's 2 x 2 quads. A module-scope constant of the same name shadows
// each, so a call to it no longer validates.
constexpr std::array<std::string_view, 9> k_neighbour_functions = {
    "dpdx",     "dpdxCoarse", "dpdxFine",     "dpdy",       "dpdyCoarse",
    "dpdyFine", "fwidth",     "fwidthCoarse", "fwidthFine",
};

std::string make_static_header() {
    std::string header;
    std::string_view rest = shader_header();
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line =
            rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        const bool telling = line.find("@builtin(") != std::string_view::npos ||
                             line.find("var<uniform>") != std::string_view::npos;
        if (!telling) header.append(line);
    }
    for (const std::string_view name : k_neighbour_functions) {
        header.append("const ").append(name).append(" = 0;\n");
    }
    return header;
}

}  // namespace

std::string_view static_header() {
    static const std::string header = make_static_header();
    return header;
}

bool is_static(std::string_view body) {
    if (body.find("builtin") != std::string_view::npos ||
        body.find("binding") != std::string_view::npos) {
        return false;
    }
    std::string joined(static_header());
    joined.append(body);
    return static_cast<bool>(validate_shader(joined));
}

std::optional<std::uint32_t> body_line(std::uint32_t joined_line) {
    const auto header = shader_header();
    // A body's line stands as many lines further down as the header has
    // line breaks (the header ends with one).
    const auto header_lines =
        static_cast<std::uint32_t>(std::count(header.begin(), header.end(), '\n'));
    if (joined_line <= header_lines) return std::nullopt;
    return joined_line - header_lines;
}

Result<ValidationDevice> validation_device() {
    Validator& validator = Validator::get();
    std::unique_lock lock(validator.mutex);
    if (!validator.context()) {
        return Error{"Shaders cannot be checked: " + validator.context().error()};
    }
    const auto& context = validator.context().value();
    return ValidationDevice{context.instance.get(), context.device.get(), std::move(lock)};
}

}  // namespace glintvale::shader
