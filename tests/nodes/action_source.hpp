// Random editor actions for property tests: mostly pointer moves aimed at
// the parts of random nodes (or at the radial menu's entries), presses,
// releases, pans, zooms, and, when asked, the editor's keyboard actions.
#pragma once

#include <random>
#include <variant>

#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"

namespace glintvale::nodes::testing {

class ActionSource {
  public:
    explicit ActionSource(unsigned seed) : rng_(seed) {}

    float height_over_width() {
        static constexpr float k_ratios[] = {0.5f, 0.5625f, 1.0f, 1.25f};
        return k_ratios[below(4)];
    }

    // One in `key_odds` actions (none when zero) is a key: undo, redo, copy,
    // paste, duplicate or delete.
    EditorAction next_with_keys(const EditorDriver& driver, int key_odds) {
        if (key_odds == 0 || below(key_odds) != 0) return next(driver);
        switch (below(6)) {
            case 0:
                return Undo{};
            case 1:
                return Redo{};
            case 2:
                return CopySelection{};
            case 3:
                return Paste{driver.hw};
            case 4:
                return Duplicate{};
            default:
                return DeleteSelection{};
        }
    }

    EditorAction next(const EditorDriver& driver) {
        const int roll = below(100);
        if (roll < 50) return aimed_move(driver);
        if (roll < 55) {
            return MouseMoved{below(10) != 0, uniform(-1.0f, 5.0f), uniform(-3.0f, 1.0f),
                              driver.hw};
        }
        if (roll < 70) return LeftPressed{below(4) == 0};
        if (roll < 85) return LeftReleased{driver.hw};
        // Short pans: while the middle button is held, moves shift the view.
        if (roll < 86) return MiddlePressed{};
        if (roll < 90) return MiddleReleased{};
        if (roll < 95) return RightPressed{driver.hw};
        return Scrolled{below(2) == 0, 0.0f, uniform(-2.0f, 2.0f)};
    }

  private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }

    // A move onto a part of a random node, or onto a radial menu entry.
    MouseMoved aimed_move(const EditorDriver& driver) {
        const EditorState& state = driver.editor.state();
        const auto* menu = std::get_if<RadialMenu>(&state);
        int part = below(menu ? 5 : 4);
        // While a link is drawn, mostly aim at the sockets it can be dropped on.
        if (below(3) != 0) {
            if (std::holds_alternative<LinkingFromInput>(state)) part = 1;
            if (std::holds_alternative<LinkingFromOutput>(state) ||
                std::holds_alternative<MovingLink>(state)) {
                part = 2;
            }
        }
        graph::Vec2f world =
            menu && part == 4 ? menu_entry(*menu) : node_part(driver.editor.graph(), part);
        world = world + graph::Vec2f{uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f)};
        const graph::Vec2f mouse = driver.mouse_for(world);
        return MouseMoved{below(20) != 0, mouse.x, mouse.y, driver.hw};
    }

    graph::Vec2f menu_entry(const RadialMenu& menu) {
        static constexpr graph::Vec2f k_entries[] = {{-1, 0}, {0, 1}, {1, 0}};
        return menu.position + k_entries[below(3)];
    }

    // `part` 0: the grab strip, 1: the output socket, 2: an input socket,
    // 3: a handle, of a random node that has such a part where possible.
    graph::Vec2f node_part(const graph::ShaderNodeGraph& graph, int part) {
        const graph::Node* node = nullptr;
        for (int attempt = 0; attempt < 8; ++attempt) {
            node = graph.node(
                static_cast<graph::NodeIndex>(below(static_cast<int>(graph.node_count()))));
            const bool has_part =
                part == 1 ? !node->is_output() : part < 2 || !node->fields.empty();
            if (has_part) break;
        }
        if (part == 0) return node->position + graph::Vec2f{uniform(-0.9f, 0.9f), 0.8f};
        if (part == 1) return node->position + graph::Vec2f{1.1f, 0.3f};
        if (node->fields.empty()) return node->position;
        const auto field =
            static_cast<graph::FieldIndex>(below(static_cast<int>(node->fields.size())));
        if (part == 3) return node->handle_position(field).value_or(node->position);
        return node->input_position(field);
    }

    std::mt19937 rng_;
};

}  // namespace glintvale::nodes::testing
