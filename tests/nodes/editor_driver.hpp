// Drives a NodeEditor the way its widget does, with the pointer placed by the
// world point it should be over under the editor's current view.
#pragma once

#include <optional>
#include <variant>

#include "nodes/editor.hpp"

namespace glintvale::nodes::testing {

class EditorDriver {
  public:
    explicit EditorDriver(float height_over_width = 0.5f, NodeEditor start = NodeEditor{})
        : editor(std::move(start)), hw(height_over_width) {}

    // The mouse position (half-height units) that shows the world point.
    graph::Vec2f mouse_for(graph::Vec2f world) const {
        return {(world.x / editor.zoom() + 1.0f + editor.pan().x) / hw,
                world.y / (editor.zoom() * hw) - 1.0f + editor.pan().y};
    }

    std::optional<EditorEvent> move_mouse(graph::Vec2f mouse, bool in_bounds = true) {
        return editor.handle_action(MouseMoved{in_bounds, mouse.x, mouse.y, hw});
    }
    std::optional<EditorEvent> move_to(graph::Vec2f world, bool in_bounds = true) {
        return move_mouse(mouse_for(world), in_bounds);
    }
    std::optional<EditorEvent> press_left(bool extend = false) {
        return editor.handle_action(LeftPressed{extend});
    }
    std::optional<EditorEvent> release_left() { return editor.handle_action(LeftReleased{hw}); }
    std::optional<EditorEvent> press_right() { return editor.handle_action(RightPressed{hw}); }
    std::optional<EditorEvent> drag(graph::Vec2f from, graph::Vec2f to) {
        move_to(from);
        press_left();
        move_to(to);
        return release_left();
    }
    // A press and release at the world point; `extend` as with Shift held.
    std::optional<EditorEvent> click(graph::Vec2f world, bool extend = false) {
        move_to(world);
        press_left(extend);
        return release_left();
    }
    // A node of `kind` (Add, Mult or Step) from the radial menu at the world point.
    std::optional<EditorEvent> add_from_menu(graph::Vec2f at, graph::NodeKind kind) {
        move_to(at);
        press_right();
        const graph::Vec2f entry = std::holds_alternative<graph::Step>(kind)   ? graph::Vec2f{-1, 0}
                                   : std::holds_alternative<graph::Mult>(kind) ? graph::Vec2f{0, 1}
                                                                               : graph::Vec2f{1, 0};
        move_to(at + entry);
        press_left();
        return release_left();
    }
    std::optional<EditorEvent> act(const EditorAction& action) {
        return editor.handle_action(action);
    }

    NodeEditor editor;
    float hw;
};

}  // namespace glintvale::nodes::testing
