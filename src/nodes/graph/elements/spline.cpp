// Link curves in power form and their straight segments.
#include "nodes/graph/elements/spline.hpp"

#include <cmath>
#include <limits>

namespace glintvale::nodes::graph {

namespace {

constexpr float k_segment_length = 0.2f;
constexpr float k_control_pull = 0.4f;

// The vector scaled to unit length, or none when its length is zero or the
// division does not give a finite result.
bool normalised(Vec2f v, Vec2f& out) {
    const float length = std::hypot(v.x, v.y);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    out = (1.0f / length) * v;
    // A tiny length can make 1 / length infinite, so the result is checked too; out may hold such
    // values when this returns false.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

Spline Spline::create(float x0, float y0, float x1, float y1, float radius) {
    const Vec2f p0{x0, y0};
    const Vec2f p3{x1, y1};
    // The absolute value keeps the curve leaving to the right even when the end lies to the left.
    // From x 0 to x 1, h is 0.4 and the x coefficients are 1.2, -0.6 and 0.4, which sum to 1.
    const float h = k_control_pull * std::abs(x1 - x0);
    const Vec2f p1 = p0 + Vec2f{h, 0.0f};
    const Vec2f p2 = p3 - Vec2f{h, 0.0f};
    Spline spline;
    spline.start = p0;
    spline.linear = 3.0f * (p1 - p0);
    spline.quadratic = 3.0f * (p0 - 2.0f * p1 + p2);
    spline.cubic = p3 - p0 + 3.0f * (p1 - p2);
    spline.radius = radius;
    // A distance of 1.5 gives 7 pieces; below 0.2 it gives 0 and append_segments adds nothing.
    spline.segments = std::trunc(std::hypot(x1 - x0, y1 - y0) / k_segment_length);
    return spline;
}

Spline Spline::with_endpoint(float x, float y) const {
    return create(start.x, start.y, x, y, radius);
}

Vec2f Spline::point(float t) const {
    return start + t * linear + (t * t) * quadratic + (t * t * t) * cubic;
}

Vec2f Spline::tangent(float t) const {
    return linear + (2.0f * t) * quadratic + (3.0f * t * t) * cubic;
}

Vec2f Spline::direction(float t) const {
    Vec2f unit{1.0f, 0.0f};
    if (normalised(tangent(t), unit)) return unit;
    // The chord: linear + quadratic + cubic is end - start.
    if (normalised(linear + quadratic + cubic, unit)) return unit;
    // Built afresh, since a failed normalised call may have overwritten unit.
    return Vec2f{1.0f, 0.0f};
}

std::uint32_t Spline::segment_count() const {
    constexpr auto k_largest = std::numeric_limits<std::uint32_t>::max();
    if (!(segments > 0.0f)) return 0;
    // The largest count rounds up to 2^32 as a float, so a value that gets past this test fits the
    // cast.
    if (segments >= static_cast<float>(k_largest)) return k_largest;
    return static_cast<std::uint32_t>(segments);
}

Segment Spline::segment(std::uint32_t k) const {
    // The t1 of one piece is computed just as the t0 of the next, so neighbouring pieces meet. k
    // must be below segment_count(), which also rules out dividing by zero.
    const float t0 = static_cast<float>(k) / segments;
    const float t1 = static_cast<float>(k + 1) / segments;
    return Segment{point(t0), point(t1), direction(t0), direction(t1), radius};
}

void Spline::append_segments(std::vector<Segment>& out) const {
    const std::uint32_t count = segment_count();
    for (std::uint32_t k = 0; k < count; ++k) out.push_back(segment(k));
}

}  // namespace glintvale::nodes::graph
