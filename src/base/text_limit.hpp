// The one limit on a player's shader text: the longest text the game checks,
// keeps for its level, saves and reads back. A longer text is refused when it
// is compiled, with a message that names this limit, so nothing is ever saved
// that the next start would refuse to read. Depends on the standard library.
#pragma once

#include <cstddef>
#include <string>

namespace glintvale {

inline constexpr std::size_t k_max_shader_bytes = 4 * 1024 * 1024;

// A size told exactly, in the largest unit that divides it: "4 MB", "12 KB",
// "100 bytes" (a KB is 1024 bytes, an MB 1024 KB).
inline std::string byte_size_text(std::size_t bytes) {
    constexpr std::size_t k_kb = 1024;
    constexpr std::size_t k_mb = 1024 * k_kb;
    if (bytes > 0 && bytes % k_mb == 0) return std::to_string(bytes / k_mb) + " MB";
    if (bytes > 0 && bytes % k_kb == 0) return std::to_string(bytes / k_kb) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace glintvale
