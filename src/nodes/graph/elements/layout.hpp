// The fixed shape of every node around its centre on the world plane: hit box,
// grab strip, sockets and slider handles, and the radius of drawn links.
// Depends on nothing but the standard library.
#pragma once

namespace glintvale::nodes::graph {

// The hit box: |dx| < k_node_half_width and |dy| < k_node_half_height.
inline constexpr float k_node_half_width = 1.2f;
inline constexpr float k_node_half_height = 1.0f;
// The grab strip: |dx| < k_grab_half_width and dy > k_grab_bottom.
inline constexpr float k_grab_half_width = 1.0f;
inline constexpr float k_grab_bottom = 0.55f;
// Sockets sit k_socket_dx left (inputs) or right (output) of the centre.
inline constexpr float k_socket_dx = 1.1f;
inline constexpr float k_output_socket_dy = 0.3f;
// Input i and its handle row sit at dy = k_first_input_dy - k_input_spacing * i.
inline constexpr float k_first_input_dy = 0.2f;
inline constexpr float k_input_spacing = 0.4f;
// A socket is a disc: squared distance to its centre at most this.
inline constexpr float k_socket_radius_squared = 0.01f;
// A handle of literal v sits k_handle_travel * v right of the centre.
inline constexpr float k_handle_travel = 0.7f;
// A handle's extent around its centre: left < dx < right, below < dy < above.
inline constexpr float k_handle_left = -0.2f;
inline constexpr float k_handle_right = 0.25f;
inline constexpr float k_handle_below = -0.12f;
inline constexpr float k_handle_above = 0.15f;
// Radius of the tube drawn along a link.
inline constexpr float k_link_radius = 0.05f;

}  // namespace glintvale::nodes::graph
