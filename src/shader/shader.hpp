// Shader assembly and validation.
//
// Every shader is the fixed header (shared vertex records, the uniform block
// and its binding) followed by a body. `validate_shader` turns WGSL text into
// a ValidatedShader or the front end's error text; `VersionedShader` counts
// the successful compiles of the player's fragment shader so that pipeline
// holders rebuild only when it changed. Whether a text can form the level's
// pipeline is checked a layer up, by the quad pipeline that owns it, on the
// validation device offered here. Validation runs on a process-wide
// device of Dawn's Null backend, which checks WGSL exactly as a GPU device
// does and needs no GPU. Knows nothing of the game's rules or GUI.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::shader {

// The fixed declarations in front of every shader body.
std::string_view shader_header();

// The built-in bodies, each joined behind the header before use.
namespace bodies {
std::string_view level_vertex();
std::string_view character_vertex();
std::string_view textured_fragment();
// The level as an image drawn elsewhere (texture at binding 2, rows top first).
std::string_view level_image_fragment();
std::string_view goal_vertex();
std::string_view goal_fragment();
std::string_view sampler_vertex();
}  // namespace bodies

// The header followed by `body`, with no separator.
std::string join_with_header(std::string_view body);

struct ShaderError;

// WGSL text that has parsed and validated; a GPU shader module can be created
// from it on any device, any number of times.
class ValidatedShader {
  public:
    const std::string& source() const { return source_; }

  private:
    friend Result<ValidatedShader, ShaderError> validate_shader(std::string_view source);
    explicit ValidatedShader(std::string source) : source_(std::move(source)) {}
    std::string source_;
};

// The header without what tells one drawing of the level from another: no
// uniform block binding and no clip_position (the records keep their other
// members), and the derivative functions (dpdx, fwidth and their kin) made
// uncallable, since they compare a pixel with a neighbour whose place
// depends on where the target lies. Built-in values and bindings cannot be
// taken away by a header: is_static looks for those words instead.
std::string_view static_header();

// True when the valid fragment body `body` draws the same level wherever and
// whenever it is drawn: it also validates behind static_header(), and its
// text holds neither "builtin" nor "binding" (not even in a comment), so it
// reads no uniform, no position, no neighbour and no resource, only the
// interpolated xy. True is certain; a body it calls false may still be
// static, and is then drawn every time.
bool is_static(std::string_view body);

// Why a text failed validation: the front end's first error message alone,
// without position, label or notes, and the 1-based line of the source where
// it placed that error, when it placed it anywhere.
struct ShaderError {
    std::string text;
    std::optional<std::uint32_t> line;

    bool operator==(const ShaderError&) const = default;
};

// Parses and validates `source`; on failure its first error and that
// error's line.
Result<ValidatedShader, ShaderError> validate_shader(std::string_view source);

// The 1-based line of a body that stands on `joined_line` (1-based) of the
// body joined behind the header; none for a line of the header itself.
std::optional<std::uint32_t> body_line(std::uint32_t joined_line);

// The first line of a GPU error message without the bracketed names and
// labels of the GPU objects it mentions, none of which the player made.
std::string error_text_for_player(std::string_view gpu_message);

// A GPU shader module made from `shader` on `device`; errors go to the
// caller's error scope.
gpu::ShaderModule create_shader_module(WGPUDevice device, const ValidatedShader& shader,
                                       std::string_view label);

// A validated shader with a counter that rises with every successful compile
// of the player's shader. Built-in shaders are always version 0.
struct VersionedShader {
    ValidatedShader module;
    std::uint32_t version = 0;
};

// The process-wide validation device, held for the caller alone while this
// lives. Trials of pipelines built on it report the same errors as a GPU.
struct ValidationDevice {
    WGPUInstance instance = nullptr;
    WGPUDevice device = nullptr;
    std::unique_lock<std::mutex> lock;
};

// The validation device, or why none could be made.
Result<ValidationDevice> validation_device();

}  // namespace glintvale::shader
