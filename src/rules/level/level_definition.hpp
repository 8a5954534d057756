// A level of the player's own: its name, where the character starts and how
// large it is, its goal circles and, if it has one, a reference solution.
// The limits below bound every level the game makes, reads or plays, so that
// a level fits in a chat message and nothing in one sizes anything large.
// Pure game rules: the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "rules/level/level.hpp"

namespace glintvale::level {

// At most this many goals; at least one.
inline constexpr std::size_t k_max_goals = 32;
// A name is 1 to 32 bytes of printable ASCII, no space at either end.
inline constexpr std::size_t k_max_name_bytes = 32;
// Goal radii are whole level pixels from 8 to 256.
inline constexpr std::uint32_t k_min_radius = 8;
inline constexpr std::uint32_t k_max_radius = 256;
inline constexpr std::uint32_t k_default_radius = 40;
// The character's size in level units, as the shaders see it.
inline constexpr float k_min_character_size = 0.02F;
inline constexpr float k_max_character_size = 0.5F;
inline constexpr float k_default_character_size = 0.1F;
// A reference solution is at most this long (it goes into a chat message),
// in at most this many lines of at most this many bytes each.
inline constexpr std::size_t k_max_solution_bytes = 8 * 1024;
inline constexpr std::size_t k_max_solution_lines = 512;
inline constexpr std::size_t k_max_solution_line_bytes = 1024;

struct LevelDefinition {
    std::string name;
    PixelPosition start;
    float character_size = k_default_character_size;
    std::vector<Goal> goals;              // none reached
    std::optional<std::string> solution;  // LF line ends, ends with a line feed

    friend bool operator==(const LevelDefinition&, const LevelDefinition&) = default;
};

// The playable level: every goal unreached; no solution gives an empty text.
[[nodiscard]] Level level_of(const LevelDefinition& definition);

// Ok when the definition keeps every limit above; otherwise the first one
// it breaks.
[[nodiscard]] Status<> check_limits(const LevelDefinition& definition);

// Ok when a text can be a level's solution; otherwise why not: empty, too
// long, too many or too long lines, a control character other than a tab,
// no line feed at its end.
[[nodiscard]] Status<> check_solution(std::string_view solution);
// A control character other than a tab: neither a name nor a solution holds
// one.
[[nodiscard]] bool is_control(char c);

// True for a name within the limits.
[[nodiscard]] bool is_level_name(std::string_view name);

// The name in file names: lower-case letters and digits, runs of anything
// else joined into single dashes, none at either end, at most 32 bytes;
// "level" when nothing is left.
[[nodiscard]] std::string file_stem_of(std::string_view name);
// True for a text file_stem_of could have made.
[[nodiscard]] bool is_file_stem(std::string_view stem);

}  // namespace glintvale::level
