// The cubic curve of a link on the world plane and its cutting into straight
// segments for drawing. Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <vector>

#include "nodes/graph/elements/vec2.hpp"

namespace glintvale::nodes::graph {

// One straight piece of a drawn curve; members and order match the GPU's
// link instance record (36 bytes of f32).
struct Segment {
    Vec2f start_position;
    Vec2f end_position;
    Vec2f start_direction;  // unit tangent at the start
    Vec2f end_direction;    // unit tangent at the end
    float radius = 0.0f;

    bool operator==(const Segment&) const = default;
};
static_assert(sizeof(Segment) == 36);

// B(t) = start + linear t + quadratic t^2 + cubic t^3 for t in [0, 1].
struct Spline {
    Vec2f start;
    Vec2f linear;
    Vec2f quadratic;
    Vec2f cubic;
    float radius = 0.0f;
    float segments = 0.0f;  // a whole number: how many straight pieces are drawn

    // The curve from (x0, y0) to (x1, y1) that leaves and enters horizontally,
    // pulled out by 40 % of the horizontal distance; one segment per 0.2 units
    // of straight-line distance, rounded down.
    static Spline create(float x0, float y0, float x1, float y1, float radius);
    // The same start and radius, ending at (x, y).
    Spline with_endpoint(float x, float y) const;

    Vec2f point(float t) const;
    Vec2f tangent(float t) const;
    // Unit tangent at t. Where the tangent has zero length (both ends at the
    // same x) this is the unit vector from start to end, the limit of the unit
    // tangent there; for coincident ends it is (1, 0). Never NaN for finite
    // coefficients.
    Vec2f direction(float t) const;

    // `segments` as a count: negative or NaN gives 0, too large the largest count.
    std::uint32_t segment_count() const;
    // Segment k of segment_count(), in order of t.
    Segment segment(std::uint32_t k) const;
    // Appends every segment, in order of t.
    void append_segments(std::vector<Segment>& out) const;

    bool operator==(const Spline&) const = default;
};

}  // namespace glintvale::nodes::graph
