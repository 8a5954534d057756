// Where the parts of a node lie around its centre, and which part a point hits.
#include "base/fatal.hpp"
#include "nodes/graph/elements/layout.hpp"
#include "nodes/graph/elements/node.hpp"

#include <cmath>

namespace glintvale::nodes::graph {

namespace {

// Compares squared lengths, which spares a square root; the rim itself counts as inside.
bool in_socket(float px, float py, Vec2f centre) {
    const Vec2f d = Vec2f{px, py} - centre;
    return dot(d, d) <= k_socket_radius_squared;
}

bool in_handle(float px, float py, Vec2f centre) {
    const float dx = px - centre.x;
    const float dy = py - centre.y;
    return k_handle_left < dx && dx < k_handle_right && k_handle_below < dy && dy < k_handle_above;
}

}  // namespace

// Rows run downward: relative to the centre, input 0 is at dy 0.2, input 1 at -0.2 and input 2 at
// -0.6.
Vec2f Node::input_position(FieldIndex input) const {
    return {position.x - k_socket_dx,
            position.y + k_first_input_dy - k_input_spacing * static_cast<float>(input)};
}

std::optional<Vec2f> Node::output_position() const {
    if (is_output()) return std::nullopt;
    return Vec2f{position.x + k_socket_dx, position.y + k_output_socket_dy};
}

std::optional<Vec2f> Node::handle_position(FieldIndex field) const {
    if (field >= fields.size()) fatal("handle_position: no such field");
    const Literal& literal = fields[field].literal;
    if (literal.type != ValueType::Float) return std::nullopt;
    // A literal of 0.5 puts the handle 0.35 right of the centre, -0.5 the same distance left; the
    // height is that of the field's input socket.
    return Vec2f{position.x + k_handle_travel * literal.values[0], input_position(field).y};
}

std::optional<HitTarget> Node::hit(float px, float py) const {
    const float dx = px - position.x;
    const float dy = py - position.y;
    // Written as a negated test so that a NaN coordinate fails it and hits nothing.
    if (!(std::abs(dx) < k_node_half_width && std::abs(dy) < k_node_half_height)) {
        return std::nullopt;
    }
    if (std::abs(dx) < k_grab_half_width && dy > k_grab_bottom) return Grab{};
    // The order of tests settles overlaps: with a literal of 1.2 the handle of field 0 reaches to
    // dx 1.09, into the output disc that begins at 1.0, and the socket wins.
    if (const auto output = output_position(); output && in_socket(px, py, *output)) {
        return OutputSocket{};
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto field = static_cast<FieldIndex>(i);
        if (in_socket(px, py, input_position(field))) return InputSocket{field};
        if (const auto handle = handle_position(field); handle && in_handle(px, py, *handle)) {
            return Handle{field};
        }
    }
    return std::nullopt;
}

}  // namespace glintvale::nodes::graph
