// The node editor's state: the player's shader graph, the view onto the world
// plane (pan, zoom), the last pointer position and the interaction state
// machine (hovering, dragging nodes, drawing and re-routing links, dragging
// literal sliders, the radial menu for new nodes), the selected nodes, the
// copied ones, and the undo history of graph edits. Mouse and keyboard input
// arrive as EditorAction values; handle_action reports a regenerated shader or
// a refused link as its own small result, which the application turns into
// messages. Depends only on the node graph library: no GPU, no GUI, no
// application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "nodes/fragment.hpp"
#include "nodes/graph/graph.hpp"
#include "nodes/history.hpp"

namespace glintvale::nodes {

// --- Interaction states ----------------------------------------------------

// No node part under the pointer.
struct Idle {
    bool operator==(const Idle&) const = default;
};
// The pointer is over a part of a node.
struct Hovering {
    graph::NodeIndex node = 0;
    graph::Vec2f node_position;  // the node's position when the hover was found
    graph::HitTarget target;
    bool operator==(const Hovering&) const = default;
};
// A node is dragged by its grab strip.
struct MovingNode {
    graph::Vec2f grab;        // mouse at the press
    graph::Vec2f node_start;  // the node's position at the press
    graph::NodeIndex node = 0;
    bool operator==(const MovingNode&) const = default;
};
// An existing link, picked off its input, follows the pointer.
struct MovingLink {
    graph::LinkIndex link = 0;
    graph::NodeIndex source = 0;
    bool operator==(const MovingLink&) const = default;
};
// A new link is drawn out of this node's output socket.
struct LinkingFromOutput {
    graph::NodeIndex node = 0;
    bool operator==(const LinkingFromOutput&) const = default;
};
// A new link is drawn out of this input socket, to be dropped on an output.
struct LinkingFromInput {
    graph::NodeIndex node = 0;
    graph::FieldIndex input = 0;
    bool operator==(const LinkingFromInput&) const = default;
};
// A literal slider is dragged.
struct DraggingHandle {
    graph::Vec2f grab;  // mouse at the press; only x is used
    graph::NodeIndex node = 0;
    float start_value = 0.0f;
    graph::FieldIndex field = 0;
    bool operator==(const DraggingHandle&) const = default;
};
// The radial node menu is open at `position` (world units).
struct RadialMenu {
    std::optional<graph::NodeKind> choice;  // Add, Mult or Step under the pointer
    graph::Vec2f position;
    bool operator==(const RadialMenu&) const = default;
};
using EditorState = std::variant<Idle, Hovering, MovingNode, MovingLink, LinkingFromOutput,
                                 LinkingFromInput, DraggingHandle, RadialMenu>;

// --- Input actions ---------------------------------------------------------
// Mouse positions are in half-height units of the widget: (0, 0) at its top-left
// corner, x right, y negative below the top; height_over_width is H / W.

struct MouseMoved {
    bool in_bounds = false;
    float x = 0.0f;
    float y = 0.0f;
    float height_over_width = 1.0f;
};
struct LeftPressed {
    // Shift or Ctrl held: a press on a node's grab strip adds it to the
    // selection, or takes it out; a press on empty space keeps the selection.
    bool extend = false;
};
struct LeftReleased {
    float height_over_width = 1.0f;
};
struct MiddlePressed {};
struct MiddleReleased {};
struct RightPressed {
    float height_over_width = 1.0f;
};
struct Scrolled {
    bool lines = false;  // the delta is in lines, not pixels
    float dx = 0.0f;
    float dy = 0.0f;  // positive zooms in
};

// Keyboard actions, sent while the pointer is over the editor. Each edit of
// the graph (a node added, deleted or pasted, a link made or cut, a node
// drag, a slider drag) is one step of the history. None of them acts while a
// drag is in progress.
struct Undo {};
struct Redo {};
// Copies the selected nodes (the fixed ones left out) with the links among them.
struct CopySelection {};
// Puts the copied nodes around the pointer and selects them.
struct Paste {
    float height_over_width = 1.0f;
};
// Copies the selected nodes beside themselves and selects the copies.
struct Duplicate {};
// Deletes the selected nodes, except the fixed ones, with their links.
struct DeleteSelection {};

using EditorAction =
    std::variant<MouseMoved, LeftPressed, LeftReleased, MiddlePressed, MiddleReleased,
                 RightPressed, Scrolled, Undo, Redo, CopySelection, Paste, Duplicate,
                 DeleteSelection>;

// --- What an action reports ------------------------------------------------

// The graph's meaning may have changed: its freshly generated WGSL body.
struct ShaderChanged {
    std::string text;
    bool operator==(const ShaderChanged&) const = default;
};
// A new link was refused; the graph is unchanged.
struct LinkRefused {
    graph::AddLinkError error;
    bool operator==(const LinkRefused&) const = default;
};
using EditorEvent = std::variant<ShaderChanged, LinkRefused>;

class NodeEditor {
  public:
    static constexpr float k_min_zoom = 0.2f;
    static constexpr float k_start_zoom = 5.0f;
    // No edit makes the graph larger than this (saved work reads no more).
    static constexpr std::uint32_t k_max_nodes = graph::k_max_nodes;
    // Where Duplicate puts the copies, from the originals, in world units.
    static constexpr graph::Vec2f k_duplicate_offset{0.6f, -0.6f};

    // The starting editor: inputs "in.xy.x", "in.xy.y", "uniforms.time" (nodes
    // 1 to 3) and a Step node (4) whose threshold is fed by "in.xy.y" and which
    // feeds the output (0); idle, no pan, zoom 5.
    NodeEditor();
    // An editor over the given graph, with the starting view.
    explicit NodeEditor(graph::ShaderNodeGraph graph);

    const EditorState& state() const { return state_; }
    const graph::ShaderNodeGraph& graph() const { return graph_; }
    graph::Vec2f pan() const { return pan_; }      // clip units
    graph::Vec2f mouse() const { return mouse_; }  // half-height units
    std::optional<graph::Vec2f> panning() const { return panning_; }
    float zoom() const { return zoom_; }  // half-width of the view, world units
    bool mouse_in_bounds() const { return mouse_in_bounds_; }
    // The selected nodes, ascending.
    const std::vector<graph::NodeIndex>& selection() const { return selection_; }
    bool selected(graph::NodeIndex node) const;
    const Fragment& clipboard() const { return clipboard_; }
    std::size_t undo_depth() const { return history_.undo_depth(); }
    std::size_t redo_depth() const { return history_.redo_depth(); }

    // The stored mouse position in world units; the inverse of the drawing
    // transform clip = world / zoom * (1, W / H) + pan.
    graph::Vec2f world_mouse_position(float height_over_width) const;
    // Stores the mouse, then pans and drags.
    void update_mouse(float x, float y, float height_over_width);
    // Recomputes the hovered node part, or the radial menu's choice.
    void hover(float height_over_width);
    // Applies one action; reports a regenerated shader, a refused link, or nothing.
    std::optional<EditorEvent> handle_action(const EditorAction& action);
    // The graph's generated WGSL body.
    std::string shader() const { return graph_.shader(); }
    // The starting graph and view again, as one step that can be undone.
    void reset() { replace_graph(starting_graph()); }
    // Another graph whole (saved work), with the starting view, as one step
    // that can be undone.
    void replace_graph(graph::ShaderNodeGraph graph);
    // The graph an editor starts with.
    static graph::ShaderNodeGraph starting_graph();

  private:
    std::optional<EditorEvent> on(const MouseMoved& action);
    std::optional<EditorEvent> on(const LeftPressed& action);
    std::optional<EditorEvent> on(const LeftReleased& action);
    std::optional<EditorEvent> on(const MiddlePressed& action);
    std::optional<EditorEvent> on(const MiddleReleased& action);
    std::optional<EditorEvent> on(const RightPressed& action);
    std::optional<EditorEvent> on(const Scrolled& action);
    std::optional<EditorEvent> on(const Undo& action);
    std::optional<EditorEvent> on(const Redo& action);
    std::optional<EditorEvent> on(const CopySelection& action);
    std::optional<EditorEvent> on(const Paste& action);
    std::optional<EditorEvent> on(const Duplicate& action);
    std::optional<EditorEvent> on(const DeleteSelection& action);

    void press_on_node(Hovering hovering, bool extend);
    void select_for_press(graph::NodeIndex node, bool extend);
    void drag(float height_over_width);
    std::optional<EditorEvent> drop(const EditorState& released, graph::Vec2f world);
    std::optional<EditorEvent> link_result(
        const Result<graph::LinkIndex, graph::AddLinkError>& added) const;
    ShaderChanged regenerated() const { return ShaderChanged{graph_.shader()}; }

    // History: what an undo step keeps, the edit recorded when the graph
    // changed, and a state brought back by undo or redo.
    EditorSnapshot snapshot() const { return {graph_, selection_}; }
    void record_if_changed(EditorSnapshot before);
    std::optional<EditorEvent> restore(EditorSnapshot snapshot);
    // Whether a press started a drag that the release ends.
    bool dragging() const;
    // Ends a node or slider drag: one history step if it changed the graph.
    void end_drag();
    std::optional<EditorEvent> paste(const Fragment& fragment, graph::Vec2f offset);
    // The shader when it differs from `before`.
    std::optional<EditorEvent> changed_shader(const std::string& before) const;

    EditorState state_;
    graph::ShaderNodeGraph graph_;
    graph::Vec2f pan_;
    graph::Vec2f mouse_;
    std::optional<graph::Vec2f> panning_;  // mouse minus pan at the middle press
    float zoom_ = k_start_zoom;
    bool mouse_in_bounds_ = false;
    std::vector<graph::NodeIndex> selection_;
    Fragment clipboard_;
    History history_;
    // While a node or a slider is dragged: the state before the drag.
    std::optional<EditorSnapshot> drag_before_;
    // A node pressed without Shift or Ctrl while part of a larger selection.
    std::optional<graph::NodeIndex> click_selects_;
};

}  // namespace glintvale::nodes
