// Animation state names and the character's starting placement.
#include "rules/automaton/character.hpp"

namespace glintvale::automaton {

std::string_view display_name(AnimationState state) {
    switch (state) {
        case AnimationState::Falling:
            return "Falling";
        case AnimationState::Stuck:
            return "Stuck";
        case AnimationState::Walking:
            return "Walking";
    }
    return "";  // unreachable for a valid enumerator
}

Character character_at_start(const level::Level& level) {
    return Character{level.start.x, level.start.y, level.character_size, AnimationState::Falling};
}

}  // namespace glintvale::automaton
