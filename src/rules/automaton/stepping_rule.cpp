// The nine rows of the stepping rule; the first row whose condition holds
// applies. The character falls through air, walks on ground, steps one pixel
// up or down, turns at walls two or more pixels high, stays put under an
// overhang, and climbs out of ground that rose into it.
#include "rules/automaton/stepping_rule.hpp"

#include <cstdint>

namespace glintvale::automaton {

namespace {

// The six pixels the rule looks at, solid or not.
struct Surroundings {
    bool centre = false;
    bool above = false;
    bool below = false;
    bool ahead = false;
    bool ahead_above = false;
    bool ahead_below = false;
};

Surroundings solid_around(const Sample& sample, int d) {
    const auto ahead = static_cast<std::uint32_t>(1 + d);
    auto solid = [&](std::uint32_t column, std::uint32_t row) {
        return is_solid(sample.pixel(column, row));
    };
    return Surroundings{solid(1, 1),     solid(1, 0),     solid(1, 2),
                        solid(ahead, 1), solid(ahead, 0), solid(ahead, 2)};
}

// Rows 1 to 6: the character's own pixel is air.
Move move_in_air(const Surroundings& s, int d) {
    using enum AnimationState;
    if (!s.below) return {0, -1, Falling, false};                    // 1: fall
    if (!s.ahead && !s.ahead_below) return {d, -1, Walking, false};  // 2: step down
    if (!s.ahead) return {d, 0, Walking, false};                     // 3: walk
    if (!s.ahead_above) return {d, +1, Walking, false};              // 4: step up
    if (s.ahead_below) return {0, 0, Stuck, true};                   // 5: wall, turn back
    return {0, 0, Stuck, false};                                     // 6: overhang, wait
}

// Rows 7 to 9: ground rose into the character's pixel.
Move move_in_ground(const Surroundings& s, int d) {
    using enum AnimationState;
    if (s.ahead && !s.ahead_above && s.below) return {d, +1, Walking, false};  // 7: climb out
    if (!s.above) return {0, +1, Stuck, false};                                // 8: pushed up
    return {0, 0, Stuck, false};                                               // 9: buried
}

}  // namespace

Move step_rule(const Sample& sample, bool facing_left) {
    const int d = facing_left ? -1 : +1;
    const Surroundings s = solid_around(sample, d);
    return s.centre ? move_in_ground(s, d) : move_in_air(s, d);
}

}  // namespace glintvale::automaton
