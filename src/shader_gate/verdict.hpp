// What the shader gate says about one shader text, and the words the player
// reads when a text is refused for its cost. Plain data: depends on nothing
// but the standard library.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glintvale::shader_gate {

struct Verdict {
    enum class Kind : std::uint8_t { Accepted, CompileError, TooSlow, Superseded, Unavailable };
    Kind kind = Kind::Accepted;
    // The error text shown to the player; empty when Accepted or Superseded.
    std::string text;
    // CompileError: the 1-based line of the first error within the player's
    // body (header lines not counted), when the compiler named one.
    std::optional<std::uint32_t> line;

    bool operator==(const Verdict&) const = default;
};

// "Accepted", "CompileError", ...
std::string_view display_name(Verdict::Kind kind);

// The player's text when compiling took longer than `budget`.
std::string too_slow_to_compile_text(std::chrono::milliseconds budget);
// The player's text when one draw of the whole level took longer than `budget`.
std::string too_slow_to_draw_text(std::chrono::milliseconds budget);
// The player's text when checking the shader made the checker stop; `how`
// says how it ended ("it was killed by signal 11 (Segmentation fault)").
std::string broke_checker_text(std::string_view how);
// The player's text when the shader could not be checked at all: `why`
// is the gate's Unavailable text.
std::string unchecked_text(std::string_view why);
// The player's text when a shader that was accepted turned too slow during
// a run, `at_seconds` of simulated time into it: `what` took longer than
// `budget` ("drawing the level").
std::string turned_slow_text(std::string_view what, std::chrono::milliseconds budget,
                             float at_seconds);
// The player's text for a body longer than `limit_bytes`, the limit told
// exactly ("over 4 MB of text").
std::string too_long_text(std::size_t limit_bytes);

}  // namespace glintvale::shader_gate
