// A level: where the character starts, the goal circles it must touch, and a
// reference solution shader. The picture itself is whatever the player's
// shader draws, so nothing here knows of shaders beyond the solution text.
// Pure game rules: must not depend on the GPU, the GUI or the automaton.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/level/level_name.hpp"

namespace glintvale::level {

// The level is k_side x k_side level pixels, (0, 0) at the bottom left, y up;
// the shaders see level pixel / k_side as in.xy.
inline constexpr std::uint32_t k_side = 1024;

// A position in level pixels, (0, 0) at the bottom left, y up.
struct PixelPosition {
    std::uint32_t x = 0;
    std::uint32_t y = 0;

    friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
};

// A goal circle. It is reached once the character comes strictly closer to
// its centre than `radius`, and stays reached until the goals are reset.
struct Goal {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    float radius = 0.0F;  // level pixels
    bool reached = false;

    friend bool operator==(const Goal&, const Goal&) = default;
};

// True when the character at (x, y) is strictly closer to the goal's centre
// than its radius, in 32-bit floats.
[[nodiscard]] bool within_reach(const Goal& goal, std::uint32_t x, std::uint32_t y);

struct Level {
    std::vector<Goal> goals;      // in a fixed order
    std::string solution;         // empty for a level of the player's without one
    PixelPosition start;          // where the character is put on choosing or stopping
    float character_size = 0.0F;  // sprite size in level units handed to the shaders

    // Marks every goal whose centre is strictly closer than its radius to the
    // character at (x, y); distances are computed in 32-bit floats.
    void check_goals(std::uint32_t x, std::uint32_t y);
    // Marks every goal as unreached.
    void reset_goals();
    // True when every goal is reached; a level without goals is completed.
    [[nodiscard]] bool completed() const;

    friend bool operator==(const Level&, const Level&) = default;
};

// Builds a fresh level with every goal unreached; each call gives an equal,
// independent value.
[[nodiscard]] Level get(LevelName name);

}  // namespace glintvale::level
