// The names of the five levels, in the order the level picker lists them,
// and their display texts. Plain data: depends on nothing but the standard
// library.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace glintvale::level {

enum class LevelName : std::uint8_t { Ramp, Cliff, Tower, ZigZag, Circle };

// Every level, in picker order.
inline constexpr std::array<LevelName, 5> k_level_names{
    LevelName::Ramp, LevelName::Cliff, LevelName::Tower, LevelName::ZigZag, LevelName::Circle};

// The text the level picker shows for a level: "Ramp", "Cliff", ...
std::string_view display_text(LevelName name);

}  // namespace glintvale::level
