// The five levels and the goal operations.
#include "rules/level/level.hpp"

#include <algorithm>
#include <span>

#include "rules/level/solutions.hpp"

namespace glintvale::level {

namespace {

constexpr float k_goal_radius = 40.0F;
constexpr float k_character_size = 0.1F;

// The catalogue: each level's start and goal centres, in goal order.
struct Layout {
    PixelPosition start;
    std::span<const PixelPosition> goals;
};

// clang-format off
constexpr PixelPosition k_ramp_goals[] = {{800, 400}, {300, 600}};
// Cliff and Tower share this column of goals.
constexpr PixelPosition k_goal_column[] = {{512, 200}, {512, 300}, {512, 400}, {512, 500},
                                           {512, 600}, {512, 700}, {512, 800}, {512, 900}};
constexpr PixelPosition k_zigzag_goals[] = {{100, 420}, {300, 580}, {500, 420}, {700, 580},
                                            {900, 420}};
// Roughly a circle of radius 300 around the centre; the fifth sits at y 511.
constexpr PixelPosition k_circle_goals[] = {{812, 512}, {724, 724}, {512, 812}, {299, 724},
                                            {212, 511}, {299, 299}, {512, 212}, {724, 299}};

Layout layout_of(LevelName name) {
    switch (name) {
        case LevelName::Ramp:   return {{200, 800}, k_ramp_goals};
        case LevelName::Cliff:  return {{200, 800}, k_goal_column};
        case LevelName::Tower:  return {{200, 100}, k_goal_column};
        case LevelName::ZigZag: return {{50, 600}, k_zigzag_goals};
        case LevelName::Circle: return {{512, 512}, k_circle_goals};
    }
    return {};
}
// clang-format on

std::vector<Goal> unreached_goals(std::span<const PixelPosition> centres) {
    std::vector<Goal> goals;
    goals.reserve(centres.size());
    for (const PixelPosition& centre : centres) {
        goals.push_back(Goal{centre.x, centre.y, k_goal_radius, false});
    }
    return goals;
}

}  // namespace

bool within_reach(const Goal& goal, std::uint32_t x, std::uint32_t y) {
    // Signed differences in float: a character left of or below the goal must
    // not wrap around as an unsigned subtraction would.
    const float dx = static_cast<float>(goal.x) - static_cast<float>(x);
    const float dy = static_cast<float>(goal.y) - static_cast<float>(y);
    return goal.radius * goal.radius > dx * dx + dy * dy;
}

void Level::check_goals(std::uint32_t x, std::uint32_t y) {
    for (Goal& goal : goals) {
        if (within_reach(goal, x, y)) {
            goal.reached = true;
        }
    }
}

void Level::reset_goals() {
    for (Goal& goal : goals) {
        goal.reached = false;
    }
}

bool Level::completed() const {
    return std::all_of(goals.begin(), goals.end(), [](const Goal& goal) { return goal.reached; });
}

Level get(LevelName name) {
    const Layout layout = layout_of(name);
    return Level{unreached_goals(layout.goals), std::string(solution(name)), layout.start,
                 k_character_size};
}

}  // namespace glintvale::level
