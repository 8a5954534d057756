// The envelope every saved file has, and the payloads of shader texts and
// best times. A file is three header lines and its payload:
//
//   glintvale <kind> 1
//   length <payload bytes>
//   fnv1a64 <16 hex digits of the payload's FNV-1a hash>
//   <payload>
//
// so that a truncated, corrupt or foreign file is told apart from a good one
// before any of it is used. Reading is strict: every number is checked and
// nothing in a file sizes an allocation. Depends on the standard library and
// the level names.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/text_limit.hpp"
#include "rules/level/level_name.hpp"

namespace glintvale::save {

// The newest format version this program writes and reads.
inline constexpr int k_format_version = 1;
// The longest payload: the one limit on a shader text, which the text of a
// graph of the most nodes stays within as well.
inline constexpr std::size_t k_max_payload_bytes = k_max_shader_bytes;
// Header lines are short; a longer one is not ours.
inline constexpr std::size_t k_max_header_line = 64;
// No saved file may be larger: a larger one is not ours.
inline constexpr std::size_t k_max_file_bytes = k_max_payload_bytes + 3 * (k_max_header_line + 1);

enum class FileKind : std::uint8_t { Shader, Graph, BestTimes };

// "shader", "graph" or "best-times": the word in the first line.
std::string_view kind_word(FileKind kind);

// The file's bytes around `payload`.
std::string wrap(FileKind kind, std::string_view payload);
// The payload of a file of `kind`, or why there is none: "not a Glintvale
// shader file", "truncated", "corrupt (...)", "written by a newer version".
Result<std::string> unwrap(FileKind kind, std::string_view bytes);

// The format version on the first line of a file of `kind`; none when the
// bytes do not start like one.
std::optional<int> format_version(FileKind kind, std::string_view bytes);

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a64(std::string_view bytes);

// At most this many levels of the player's own are kept.
inline constexpr std::size_t k_max_own_levels = 100;

// The fewest steps that cleared each level; none for a level not cleared.
// The player's own levels are named by their file stems.
struct BestTimes {
    std::array<std::optional<std::uint32_t>, level::k_level_names.size()> steps{};
    std::map<std::string, std::uint32_t> own;

    std::optional<std::uint32_t>& of(level::LevelName name) {
        return steps[static_cast<std::size_t>(name)];
    }
    const std::optional<std::uint32_t>& of(level::LevelName name) const {
        return steps[static_cast<std::size_t>(name)];
    }
    bool operator==(const BestTimes&) const = default;
};

// One line per cleared level, "ramp 720", in picker order, then one per
// cleared level of the player's own, "own two-rings 1500", by stem.
std::string best_times_text(const BestTimes& times);
Result<BestTimes> parse_best_times(std::string_view text);

// The level's name in file names and files: "ramp", "zigzag".
std::string file_stem(level::LevelName name);

}  // namespace glintvale::save
