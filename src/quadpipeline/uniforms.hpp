// The records the quad pipeline uploads byte for byte: the uniform block every
// level shader reads at @group(0) @binding(0), and the per-instance record of
// the goal rings. Plain data: depends on nothing but the standard library.
#pragma once

#include <cstddef>

namespace glintvale::quadpipeline {

// Four little-endian floats, as the shader header's `Uniforms` declares them.
struct Uniforms {
    float time = 0.0F;                   // level time in seconds
    float character_size = 0.0F;         // level units; the sprite side is half of it
    float normalised_position_x = 0.0F;  // character column / 1024
    float normalised_position_y = 0.0F;  // character row / 1024, y up
};
static_assert(sizeof(Uniforms) == 16, "Uniforms is 16 bytes, no padding");
static_assert(offsetof(Uniforms, time) == 0);
static_assert(offsetof(Uniforms, character_size) == 4);
static_assert(offsetof(Uniforms, normalised_position_x) == 8);
static_assert(offsetof(Uniforms, normalised_position_y) == 12);

// One instance: @location(2) position, @location(3) size, @location(4) colour.
struct QuadInstance {
    float instance_position[2] = {0.0F, 0.0F};
    float instance_size = 0.0F;
    float colour[3] = {0.0F, 0.0F, 0.0F};
};
static_assert(sizeof(QuadInstance) == 24, "QuadInstance is 24 bytes, tightly packed");
static_assert(offsetof(QuadInstance, instance_position) == 0);
static_assert(offsetof(QuadInstance, instance_size) == 8);
static_assert(offsetof(QuadInstance, colour) == 12);

}  // namespace glintvale::quadpipeline
