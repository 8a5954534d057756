// The character: a single level pixel with a sprite size and an animation
// state. Pure game rules: must not depend on the GPU or the GUI.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/level/level.hpp"

namespace glintvale::automaton {

enum class AnimationState : std::uint8_t { Falling, Stuck, Walking };

// The name the status line shows: "Falling", "Stuck" or "Walking".
std::string_view display_name(AnimationState state);

struct Character {
    std::uint32_t x = 0;  // level pixels, origin bottom left, y up
    std::uint32_t y = 0;
    float size = 0.0F;  // sprite size in level units, copied from the level
    AnimationState animation = AnimationState::Falling;

    friend bool operator==(const Character&, const Character&) = default;
};

// The character as it is put at a level's start: the level's start and
// character size, falling.
[[nodiscard]] Character character_at_start(const level::Level& level);

}  // namespace glintvale::automaton
