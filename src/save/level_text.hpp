// A level of the player's own as text: what a level file holds, what is
// copied to the clipboard and what a player pastes from a chat message.
//
//   glintvale level 1
//   name Two rings
//   start 200 800
//   size 0.1
//   goal 500 600 40
//   goal 800 100 32
//   solution
//   | @fragment
//   | fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
//   |     return vec4<f32>(0.1, 0.1, 1.0, 1.0);
//   | }
//   end
//
// The lines come in this order: the version, the name, the character's
// start (level pixels) and size (level units), one line per goal (centre
// and radius in level pixels), optionally the reference solution with each
// of its lines after "| " ("|" alone for an empty one), and "end", so that a
// text cut short is told apart from a whole one. Lines end in LF or CR LF;
// blank lines before the first and after "end" are ignored, as a chat
// message may add them. Reading is strict: every word and number is checked
// against the limits of a level definition, and nothing in the text sizes
// anything. Depends on the level rules and the standard library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "rules/level/level_definition.hpp"

namespace glintvale::save {

// The newest level text version this program writes and reads.
inline constexpr int k_level_text_version = 1;
// No level text is longer; every definition within the limits is written
// shorter than this.
inline constexpr std::size_t k_max_level_text_bytes = 16 * 1024;
// The text of a definition within the limits (one level::check_limits
// accepts).
std::string level_text(const level::LevelDefinition& definition);

// The version on the first line that is not blank when it starts like a
// level text; none otherwise.
std::optional<int> level_text_version(std::string_view text);

// The definition, or what is wrong: "not a Glintvale level ...", "written
// by a newer version (format 2)", "too long ...", "line N: ...".
Result<level::LevelDefinition> parse_level_text(std::string_view text);

}  // namespace glintvale::save
