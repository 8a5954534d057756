// The level being made in the edit mode: the gestures of the pointer and the
// keyboard over the level, and what the draft still lacks before it is a
// level. The first press places the start; a press on the start or a goal
// grabs it and drags move it, keeping where it was held; a press elsewhere
// adds a goal and grabs it. The wheel sizes the goal under the pointer (else
// the one last touched) by 4 level pixels a notch; Delete removes the goal
// last touched. Everything stays inside the level and within the limits of
// a level definition. Pure game rules: the standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rules/level/level_definition.hpp"

namespace glintvale::level {

// The level pixels around the start within which a press grabs it.
inline constexpr std::uint32_t k_start_grab_radius = 20;
// The radius change of one notch of the wheel.
inline constexpr std::int32_t k_radius_per_notch = 4;
// A new draft's name.
inline constexpr std::string_view k_default_level_name = "My level";

// What is held between a press and its release.
struct HeldStart {
    std::int64_t dx = 0;  // start minus pointer, level pixels
    std::int64_t dy = 0;
};
struct HeldGoal {
    std::size_t index = 0;
    std::int64_t dx = 0;  // goal centre minus pointer, level pixels
    std::int64_t dy = 0;
};

struct LevelDraft {
    std::string name{k_default_level_name};
    std::optional<PixelPosition> start;
    float character_size = k_default_character_size;
    std::vector<Goal> goals;
    std::optional<std::string> solution;
    // The goal last pressed, added or sized: the one the wheel away from
    // goals and Delete act on.
    std::optional<std::size_t> touched;
    std::variant<std::monostate, HeldStart, HeldGoal> held;

    friend bool operator==(const LevelDraft&, const LevelDraft&) = default;
};

namespace draft {

// Positions are level pixels, x right, y up; those outside the level are
// taken at its nearest edge.
struct Press {
    PixelPosition at;
};
struct Drag {
    PixelPosition at;
};
struct Release {};
// Notches of the wheel, away from the player (up) positive.
struct Wheel {
    PixelPosition at;
    std::int32_t notches = 0;
};
struct Delete {};
// The name field's text: printable ASCII is kept, cut to the longest name.
struct Rename {
    std::string name;
};

}  // namespace draft

using DraftAction = std::variant<draft::Press, draft::Drag, draft::Release, draft::Wheel,
                                 draft::Delete, draft::Rename>;

namespace draft {

void apply(LevelDraft& made, const DraftAction& action);

// The level the draft makes, or what it still lacks: "Click the level to
// place the start.", "Click the level to add a goal.", "The name is empty.".
[[nodiscard]] std::variant<LevelDefinition, std::string> finished(const LevelDraft& made);

// A draft that finishes as `definition`, to edit it further.
[[nodiscard]] LevelDraft draft_of(const LevelDefinition& definition);

}  // namespace draft

}  // namespace glintvale::level
