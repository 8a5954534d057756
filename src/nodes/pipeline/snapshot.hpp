// What the node editor looks like in one frame, as plain instance lists and
// camera values: every node grouped by the mesh that draws it, every link
// segment (with the link being drawn or re-routed), every slider handle and
// socket with its highlight, the pan, zoom, world pointer and radial menu.
// Pure: reads the editor and its graph geometry, never touches the GPU.
#pragma once

#include <optional>
#include <vector>

#include "nodes/editor.hpp"
#include "nodes/graph/elements/vec2.hpp"
#include "nodes/pipeline/instances.hpp"

namespace glintvale::nodes::pipeline {

struct GraphSnapshot {
    NodeVariants nodes;
    std::vector<LinkInstance> links;  // every drawn link segment
    std::vector<GrabbableInstance> handles;
    std::vector<GrabbableInstance> sockets;  // every input socket, then every output socket
    graph::Vec2f pan;                        // clip units
    float zoom = NodeEditor::k_start_zoom;
    graph::Vec2f mouse_position;              // the pointer in world units
    std::optional<graph::Vec2f> radial_menu;  // the menu's world position while it is open
    // Some list would pass the capacity of its buffer. The lists then hold
    // no more than their capacities (links none at all) and must not be
    // uploaded: the previous frame's picture stays.
    bool over_capacity = false;
};

// The editor as seen by a widget whose height over width is
// `height_over_width`. No list grows past the capacity of its buffer, however
// far a link is stretched: a frame that would needs `over_capacity`. Stops the program with
// "Drawing dummy link from nonexistent node!" or "Drawing dummy link to nonexistent node!" when a
// link being drawn names a node the graph does not hold.
GraphSnapshot snapshot(const NodeEditor& editor, float height_over_width);

// The instance record of one link segment: the same five values in order.
LinkInstance link_instance(const graph::Segment& segment);

}  // namespace glintvale::nodes::pipeline
