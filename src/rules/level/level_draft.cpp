// The edit mode's gestures on a draft level.
#include "rules/level/level_draft.hpp"

#include <algorithm>

#include "base/overloaded.hpp"

namespace glintvale::level::draft {

namespace {

// Carries out the edit mode's actions on a LevelDraft and converts between drafts and level
// definitions. A press sets held to the start or a goal, drags move what is held, and a release
// clears it; touched outlives the release, so that the wheel and Delete still have a goal to act
// on. Both refer to goals by index, so removing a goal clears them. Coordinates are computed as
// signed 64-bit numbers and clamped before they are stored.
constexpr std::int64_t k_last = std::int64_t{k_side} - 1;

// Clamps before narrowing, so -5 becomes 0 rather than a huge unsigned value, and 1030 becomes
// 1023.
PixelPosition clamped(std::int64_t x, std::int64_t y) {
    return {static_cast<std::uint32_t>(std::clamp<std::int64_t>(x, 0, k_last)),
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(y, 0, k_last))};
}

PixelPosition clamped(PixelPosition at) {
    return clamped(at.x, at.y);
}

std::int64_t squared_distance(std::uint32_t ax, std::uint32_t ay, PixelPosition b) {
    const std::int64_t dx = std::int64_t{ax} - b.x;
    const std::int64_t dy = std::int64_t{ay} - b.y;
    return dx * dx + dy * dy;
}

// The goal whose circle holds `at` with the nearest centre; none outside all.
std::optional<std::size_t> goal_at(const LevelDraft& made, PixelPosition at) {
    std::optional<std::size_t> found;
    std::int64_t nearest = 0;
    for (std::size_t i = 0; i < made.goals.size(); ++i) {
        const Goal& goal = made.goals[i];
        const std::int64_t distance = squared_distance(goal.x, goal.y, at);
        const auto radius = static_cast<std::int64_t>(goal.radius);
        // Both comparisons are strict: a pointer 40 pixels from a goal of radius 40 misses it, as
        // 1600 < 1600 is false, and of two equally near goals the earlier one is kept.
        if (distance < radius * radius && (!found || distance < nearest)) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

bool on_start(const LevelDraft& made, PixelPosition at) {
    constexpr std::int64_t k_reach = k_start_grab_radius;
    return made.start && squared_distance(made.start->x, made.start->y, at) <= k_reach * k_reach;
}

void press(LevelDraft& made, PixelPosition at) {
    at = clamped(at);
    if (!made.start) {
        made.start = at;
        made.held = HeldStart{};
        return;
    }
    // The start is tried before the goals, so it can still be grabbed when a goal's circle covers
    // it.
    if (on_start(made, at)) {
        // The offset keeps the start from jumping to the pointer: pressed at x 205 with the start
        // at 200, dx is -5, and a drag to 305 puts the start at 300.
        made.held =
            HeldStart{std::int64_t{made.start->x} - at.x, std::int64_t{made.start->y} - at.y};
        return;
    }
    if (const auto index = goal_at(made, at)) {
        const Goal& goal = made.goals[*index];
        made.touched = index;
        made.held = HeldGoal{*index, std::int64_t{goal.x} - at.x, std::int64_t{goal.y} - at.y};
        return;
    }
    // At the limit nothing is added, and held and touched stay as they were.
    if (made.goals.size() >= k_max_goals) return;
    made.goals.push_back(Goal{at.x, at.y, static_cast<float>(k_default_radius), false});
    made.touched = made.goals.size() - 1;
    made.held = HeldGoal{made.goals.size() - 1, 0, 0};
}

void drag(LevelDraft& made, PixelPosition at) {
    at = clamped(at);
    if (const auto* start = std::get_if<HeldStart>(&made.held)) {
        made.start = clamped(at.x + start->dx, at.y + start->dy);
    } else if (const auto* held = std::get_if<HeldGoal>(&made.held)) {
        const PixelPosition moved = clamped(at.x + held->dx, at.y + held->dy);
        made.goals[held->index].x = moved.x;
        made.goals[held->index].y = moved.y;
    }
}

void wheel(LevelDraft& made, const Wheel& turned) {
    const auto index = goal_at(made, clamped(turned.at));
    const auto target = index ? index : made.touched;
    if (!target) return;
    Goal& goal = made.goals[*target];
    // A goal of radius 40 grows to 52 on three notches; ten notches back give 0, which the clamp
    // raises to 8.
    const std::int64_t radius =
        static_cast<std::int64_t>(goal.radius) + std::int64_t{turned.notches} * k_radius_per_notch;
    goal.radius = static_cast<float>(std::clamp<std::int64_t>(radius, k_min_radius, k_max_radius));
    made.touched = target;
}

void remove_touched(LevelDraft& made) {
    if (!made.touched) return;
    made.goals.erase(made.goals.begin() + static_cast<std::ptrdiff_t>(*made.touched));
    // The erase moved later goals down by one index, so both stored indices are dropped.
    made.touched.reset();
    made.held = std::monostate{};
}

void rename(LevelDraft& made, const std::string& name) {
    made.name.clear();
    for (const char c : name) {
        // Skipped bytes do not count towards the limit. Spaces at the ends are kept here; finished
        // trims them.
        if (c < 0x20 || c > 0x7e) continue;
        if (made.name.size() == k_max_name_bytes) break;
        made.name += c;
    }
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // A character other than a space is known to exist, so the second search succeeds.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void apply(LevelDraft& made, const DraftAction& action) {
    std::visit(Overloaded{
                   [&](const Press& pressed) { press(made, pressed.at); },
                   [&](const Drag& dragged) { drag(made, dragged.at); },
                   [&](const Release&) { made.held = std::monostate{}; },
                   [&](const Wheel& turned) { wheel(made, turned); },
                   [&](const Delete&) { remove_touched(made); },
                   [&](const Rename& renamed) { rename(made, renamed.name); },
               },
               action);
}

std::variant<LevelDefinition, std::string> finished(const LevelDraft& made) {
    if (!made.start) return std::string("Click the level to place the start.");
    if (made.goals.empty()) return std::string("Click the level to add a goal.");
    LevelDefinition definition{trimmed(made.name), *made.start, made.character_size, made.goals,
                               made.solution};
    if (definition.name.empty()) return std::string("The name is empty.");
    for (Goal& goal : definition.goals) goal.reached = false;
    return definition;
}

LevelDraft draft_of(const LevelDefinition& definition) {
    // touched and held start empty, so Delete does nothing until a goal is pressed, added or
    // sized.
    LevelDraft made;
    made.name = definition.name;
    made.start = definition.start;
    made.character_size = definition.character_size;
    made.goals = definition.goals;
    made.solution = definition.solution;
    return made;
}

}  // namespace glintvale::level::draft
