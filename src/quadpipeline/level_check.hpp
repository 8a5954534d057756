// Compiling the player's fragment text: validation by the shader layer, then
// a trial of the level's own render pipeline (the descriptor this layer owns)
// on the validation device, so that a text which validates but cannot draw
// the level is refused with a message the player can act on. Knows the GPU
// layer and shader validation; nothing of the game's rules or GUI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "shader/shader.hpp"

namespace glintvale::quadpipeline {

// Builds a trial of the level's render pipeline with `fragment` as its
// fragment stage; the player's error text when it cannot be built.
Status<> check_level_pipeline(const shader::ValidatedShader& fragment);

// Why compile_fragment refused a body: its error text, and the 1-based line
// of the body (the header's lines not counted) where validation placed the
// first error. The level pipeline's own refusals name no line.
struct FragmentError {
    std::string text;
    std::optional<std::uint32_t> line;

    bool operator==(const FragmentError&) const = default;
};

// The player's fragment text joined behind the header, validated, and checked
// to form the level's render pipeline (an fs_main taking VertexOutput and
// writing one colour, bindings that the level's layout has).
Result<shader::ValidatedShader, FragmentError> compile_fragment(std::string_view body);

// Compiles the player's text into `shader`: on success a new module and the
// version plus one (wrapping); on failure the error, and `shader` keeps its
// module and version.
Status<FragmentError> recompile(shader::VersionedShader& shader, std::string_view body);

}  // namespace glintvale::quadpipeline
