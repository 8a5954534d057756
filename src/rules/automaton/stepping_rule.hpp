// The stepping rule: from the 3 x 3 sample around the character and its
// walking direction, decide how it moves (at most one pixel per axis), its new
// animation state and whether it turns. A pure function of its inputs.
#pragma once

#include "rules/automaton/character.hpp"
#include "rules/automaton/sample.hpp"

namespace glintvale::automaton {

struct Move {
    int dx = 0;  // -1, 0 or +1
    int dy = 0;  // -1, 0 or +1; +1 is up
    AnimationState animation = AnimationState::Falling;
    bool turn = false;  // the walking direction flips

    friend bool operator==(const Move&, const Move&) = default;
};

// Looks only at the character's pixel, the pixels above and below it, and the
// column ahead of it; the column behind is never looked at.
[[nodiscard]] Move step_rule(const Sample& sample, bool facing_left);

}  // namespace glintvale::automaton
