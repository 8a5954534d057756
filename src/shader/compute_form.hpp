// The player's fragment body as a plain function of a compute shader, so that
// a kernel can call its `fs_main` at points of its own choosing: the header's
// records without their stage attributes, `uniforms` as a private variable
// the kernel sets before each call, and the body with its stage and I/O
// attributes (@fragment, @location, @builtin, ...) taken out. Whatever the
// compute stage cannot do (derivatives, discard, fragment-only built-in
// values) then fails to validate, and the caller keeps drawing the body.
// Plain text work; knows nothing of the GPU.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace glintvale::shader {

// The shader header for a compute stage: the same declarations, the record
// members without @builtin and @location, and
// "var<private> uniforms: Uniforms;" in place of the uniform binding.
std::string_view compute_header();

// `text` with every stage and I/O attribute removed (each leaves one space
// behind); comments and everything else stay as they are.
std::string without_stage_attributes(std::string_view text);

// compute_header() followed by the body without its stage attributes, ready
// for a kernel to be appended; or why the body cannot be evaluated that way
// step after step: a variable declared at module scope keeps its value from
// one call to the next in a kernel, where each fragment starts afresh.
Result<std::string> compute_form(std::string_view body);

}  // namespace glintvale::shader
