// The goal rings as the scene draws them: what it needs from a goal and the
// instance record of its ring. Plain data and arithmetic: depends on the quad
// pipeline's plain records and the standard library, never on the GPU.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "quadpipeline/uniforms.hpp"

namespace glintvale::scene {

// What the scene needs from a goal: its centre and radius in level pixels
// (1024 x 1024, y up) and whether the character has touched it.
struct GoalMark {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    float radius = 0.0F;
    bool reached = false;
};

inline constexpr float k_unreached_colour[3] = {1.0F, 0.0F, 0.0F};
inline constexpr float k_reached_colour[3] = {0.2F, 1.0F, 0.0F};

// The ring of one goal: centre and radius in level units (the ring's outer
// edge lies on the radius), red until reached, then green.
quadpipeline::QuadInstance goal_instance(const GoalMark& goal);
std::vector<quadpipeline::QuadInstance> goal_instances(std::span<const GoalMark> goals);

}  // namespace glintvale::scene
