// A point or offset on the editor's world plane, in world units.
// Depends on nothing but the standard library.
#pragma once

#include <ostream>

namespace glintvale::nodes::graph {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Vec2f&) const = default;
};

constexpr Vec2f operator+(Vec2f a, Vec2f b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2f operator-(Vec2f a, Vec2f b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2f operator*(float s, Vec2f a) {
    return {s * a.x, s * a.y};
}
constexpr float dot(Vec2f a, Vec2f b) {
    return a.x * b.x + a.y * b.y;
}

inline std::ostream& operator<<(std::ostream& out, Vec2f v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

}  // namespace glintvale::nodes::graph
