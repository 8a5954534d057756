// The node editor's interaction state machine.
#include "nodes/editor.hpp"
#include "base/overloaded.hpp"

#include <algorithm>
#include <utility>

#include "base/fatal.hpp"
#include "nodes/graph/elements/layout.hpp"

namespace glintvale::nodes {

using graph::Vec2f;

namespace {

// Slider literals stay in [-1, 1], which keeps the handle on its node.
constexpr float k_handle_min = -1.0f;
constexpr float k_handle_max = 1.0f;
constexpr float k_zoom_per_line = 0.5f;
// Radial menu entries: discs of radius 0.4 one world unit left, above and
// right of the menu centre.
constexpr float k_menu_entry_radius_squared = 0.16f;

}  // namespace

graph::ShaderNodeGraph NodeEditor::starting_graph() {
    using namespace graph;
    ShaderNodeGraph graph{ValueType::Float};
    graph.insert_node(Node::create(-2.0f, 2.0f, ValueType::Float, Input{"in.xy.x"}));
    const NodeIndex y =
        graph.insert_node(Node::create(-2.0f, 0.0f, ValueType::Float, Input{"in.xy.y"}));
    graph.insert_node(Node::create(-2.0f, -2.0f, ValueType::Float, Input{"uniforms.time"}));
    const NodeIndex step = graph.insert_node(Node::create(1.0f, 0.0f, ValueType::Float, Step{}));
    if (!graph.set_literal(step, 1, Literal::scalar(0.5f))) fatal("Where did my node go?");
    if (!graph.add_link(y, step, 0) || !graph.add_link(step, graph.output(), 0)) {
        fatal("Where did my node go?");
    }
    return graph;
}

namespace {

bool in_menu_entry(Vec2f r, Vec2f entry) {
    const Vec2f d = r - entry;
    return graph::dot(d, d) < k_menu_entry_radius_squared;
}

std::optional<graph::NodeKind> menu_choice(Vec2f r) {
    if (in_menu_entry(r, {-1.0f, 0.0f})) return graph::Step{};
    if (in_menu_entry(r, {0.0f, 1.0f})) return graph::Mult{};
    if (in_menu_entry(r, {1.0f, 0.0f})) return graph::Add{};
    return std::nullopt;
}

}  // namespace

NodeEditor::NodeEditor() : NodeEditor(starting_graph()) {}

NodeEditor::NodeEditor(graph::ShaderNodeGraph graph) : graph_(std::move(graph)) {}

Vec2f NodeEditor::world_mouse_position(float height_over_width) const {
    return {zoom_ * (height_over_width * mouse_.x - 1.0f - pan_.x),
            zoom_ * height_over_width * (1.0f + mouse_.y - pan_.y)};
}

void NodeEditor::update_mouse(float x, float y, float height_over_width) {
    mouse_ = Vec2f{x, y};
    if (panning_) pan_ = mouse_ - *panning_;
    drag(height_over_width);
}

void NodeEditor::drag(float height_over_width) {
    if (const auto* moving = std::get_if<MovingNode>(&state_)) {
        const Vec2f shift = (height_over_width * zoom_) * (mouse_ - moving->grab);
        const Vec2f to = moving->node_start + shift;
        const graph::NodeIndex grabbed = moving->node;
        if (!graph_.move_node(grabbed, to.x, to.y)) {
            state_ = Idle{};
            return;
        }
        // A selected node takes the rest of the selection along.
        if (!drag_before_ || !selected(grabbed)) return;
        for (const graph::NodeIndex node : selection_) {
            const graph::Node* start = drag_before_->graph.node(node);
            if (node == grabbed || start == nullptr) continue;
            const Vec2f moved = start->position + shift;
            (void)graph_.move_node(node, moved.x, moved.y);
        }
    } else if (const auto* dragging = std::get_if<DraggingHandle>(&state_)) {
        const float moved = height_over_width * ((mouse_.x - dragging->grab.x) * zoom_);
        const float v = std::clamp(moved / graph::k_handle_travel + dragging->start_value,
                                   k_handle_min, k_handle_max);
        // Cannot fail: the node exists and its value type is Float.
        (void)graph_.set_literal(dragging->node, dragging->field, graph::Literal::scalar(v));
    }
}

void NodeEditor::hover(float height_over_width) {
    const Vec2f world = world_mouse_position(height_over_width);
    if (std::holds_alternative<Idle>(state_) || std::holds_alternative<Hovering>(state_)) {
        if (const auto hit = graph_.hit(world.x, world.y)) {
            state_ = Hovering{hit->node, hit->position, hit->target};
        } else {
            state_ = Idle{};
        }
    } else if (auto* menu = std::get_if<RadialMenu>(&state_)) {
        menu->choice = menu_choice(world - menu->position);
    }
}

std::optional<EditorEvent> NodeEditor::handle_action(const EditorAction& action) {
    return std::visit([this](const auto& a) { return on(a); }, action);
}

std::optional<EditorEvent> NodeEditor::on(const MouseMoved& action) {
    update_mouse(action.x, action.y, action.height_over_width);
    mouse_in_bounds_ = action.in_bounds;
    if (action.in_bounds) hover(action.height_over_width);
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const LeftPressed& action) {
    if (const auto* menu = std::get_if<RadialMenu>(&state_)) {
        // The menu stays open until the button is released. A new node feeds
        // nothing yet, so the shader stays as it is. A graph holds no more
        // nodes than a saved one may.
        if (menu->choice && graph_.node_count() < k_max_nodes) {
            EditorSnapshot before = snapshot();
            selection_ = {graph_.add_node(menu->position.x, menu->position.y, *menu->choice)};
            history_.record(std::move(before));
        }
    } else if (const auto* hovering = std::get_if<Hovering>(&state_)) {
        press_on_node(*hovering, action.extend);
    } else if (std::holds_alternative<Idle>(state_) && !action.extend) {
        selection_.clear();  // a press on empty space
    }
    return std::nullopt;
}

bool NodeEditor::selected(graph::NodeIndex node) const {
    return std::binary_search(selection_.begin(), selection_.end(), node);
}

// A press on a grab strip selects that node alone, unless it is selected
// already (so that a drag takes the whole selection); with `extend` it joins
// the selection or leaves it.
void NodeEditor::select_for_press(graph::NodeIndex node, bool extend) {
    const auto at = std::lower_bound(selection_.begin(), selection_.end(), node);
    const bool found = at != selection_.end() && *at == node;
    if (!extend) {
        // A click without a drag on a node of a larger selection keeps that
        // node alone, once the release shows that nothing moved.
        if (found && selection_.size() > 1) click_selects_ = node;
        if (!found) selection_ = {node};
    } else if (found) {
        selection_.erase(at);
    } else {
        selection_.insert(at, node);
    }
}

// Takes the hover by value: the visit below replaces the state it came from.
void NodeEditor::press_on_node(const Hovering hovering, bool extend) {
    const graph::NodeIndex node = hovering.node;
    std::visit(Overloaded{
                   [&](const graph::Grab&) {
                       select_for_press(node, extend);
                       drag_before_ = snapshot();
                       state_ = MovingNode{mouse_, hovering.node_position, node};
                   },
                   [&](const graph::InputSocket& socket) {
                       if (const auto fed = graph_.incoming_link(node, socket.input)) {
                           state_ = MovingLink{fed->link, fed->source};
                       } else {
                           state_ = LinkingFromInput{node, socket.input};
                       }
                   },
                   [&](const graph::OutputSocket&) { state_ = LinkingFromOutput{node}; },
                   [&](const graph::Handle& handle) {
                       const graph::Literal& literal = graph_.field_literal(node, handle.field);
                       if (literal.type != graph::ValueType::Float) {
                           fatal("not yet implemented");
                       }
                       drag_before_ = snapshot();
                       state_ = DraggingHandle{mouse_, node, literal.values[0], handle.field};
                   },
               },
               hovering.target);
}

std::optional<EditorEvent> NodeEditor::on(const LeftReleased& action) {
    const EditorState released = state_;
    state_ = Idle{};
    update_mouse(mouse_.x, mouse_.y, action.height_over_width);
    end_drag();
    hover(action.height_over_width);
    const bool linking = std::holds_alternative<MovingLink>(released) ||
                         std::holds_alternative<LinkingFromOutput>(released) ||
                         std::holds_alternative<LinkingFromInput>(released);
    if (!linking) return drop(released, world_mouse_position(action.height_over_width));
    EditorSnapshot before = snapshot();
    auto event = drop(released, world_mouse_position(action.height_over_width));
    record_if_changed(std::move(before));
    return event;
}

std::optional<EditorEvent> NodeEditor::drop(const EditorState& released, Vec2f world) {
    const std::optional<graph::GraphHit> hit = graph_.hit(world.x, world.y);
    const auto* socket = hit ? std::get_if<graph::InputSocket>(&hit->target) : nullptr;
    if (const auto* moving = std::get_if<MovingLink>(&released)) {
        graph_.remove_link(moving->link);
        // The picked-up link is gone whether or not the new one is accepted, so
        // the text is regenerated either way and always matches the graph.
        if (socket) (void)graph_.add_link(moving->source, hit->node, socket->input);
        return regenerated();
    }
    if (const auto* linking = std::get_if<LinkingFromOutput>(&released)) {
        if (!socket) return std::nullopt;
        return link_result(graph_.add_link(linking->node, hit->node, socket->input));
    }
    if (const auto* linking = std::get_if<LinkingFromInput>(&released)) {
        if (!hit || !std::holds_alternative<graph::OutputSocket>(hit->target)) return std::nullopt;
        return link_result(graph_.add_link(hit->node, linking->node, linking->input));
    }
    if (std::holds_alternative<DraggingHandle>(released)) return regenerated();
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::link_result(
    const Result<graph::LinkIndex, graph::AddLinkError>& added) const {
    if (!added) return LinkRefused{added.error()};
    return regenerated();
}

std::optional<EditorEvent> NodeEditor::on(const MiddlePressed&) {
    panning_ = mouse_ - pan_;
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const MiddleReleased&) {
    panning_.reset();
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const RightPressed& action) {
    if (std::holds_alternative<RadialMenu>(state_)) {
        state_ = Idle{};
        update_mouse(mouse_.x, mouse_.y, action.height_over_width);
        hover(action.height_over_width);
        return std::nullopt;
    }
    // Opening the menu ends any drag. A handle drag may already have changed
    // its literal, and its release will no longer report it: report it now.
    const bool literal_dragged = std::holds_alternative<DraggingHandle>(state_);
    end_drag();
    state_ = RadialMenu{std::nullopt, world_mouse_position(action.height_over_width)};
    if (literal_dragged) return regenerated();
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const Scrolled& action) {
    // Touchpad pixel deltas leave the zoom alone.
    if (action.lines) zoom_ = std::max(zoom_ - k_zoom_per_line * action.dy, k_min_zoom);
    return std::nullopt;
}

// --- History, selection and copies ------------------------------------------

void NodeEditor::record_if_changed(EditorSnapshot before) {
    if (before.graph != graph_) history_.record(std::move(before));
}

void NodeEditor::end_drag() {
    const std::optional<graph::NodeIndex> clicked = std::exchange(click_selects_, std::nullopt);
    if (!drag_before_) return;
    EditorSnapshot before = std::move(*drag_before_);
    drag_before_.reset();
    if (clicked && before.graph == graph_) selection_ = {*clicked};
    record_if_changed(std::move(before));
}

bool NodeEditor::dragging() const {
    return !std::holds_alternative<Idle>(state_) && !std::holds_alternative<Hovering>(state_) &&
           !std::holds_alternative<RadialMenu>(state_);
}

std::optional<EditorEvent> NodeEditor::changed_shader(const std::string& before) const {
    std::string text = graph_.shader();
    if (text == before) return std::nullopt;
    return ShaderChanged{std::move(text)};
}

// The node indices of the hover or the menu may name other nodes now.
std::optional<EditorEvent> NodeEditor::restore(EditorSnapshot snapshot) {
    const std::string before = graph_.shader();
    graph_ = std::move(snapshot.graph);
    selection_ = std::move(snapshot.selection);
    state_ = Idle{};
    return changed_shader(before);
}

std::optional<EditorEvent> NodeEditor::on(const Undo&) {
    if (dragging()) return std::nullopt;
    auto back = history_.undo(snapshot());
    if (!back) return std::nullopt;
    return restore(std::move(*back));
}

std::optional<EditorEvent> NodeEditor::on(const Redo&) {
    if (dragging()) return std::nullopt;
    auto again = history_.redo(snapshot());
    if (!again) return std::nullopt;
    return restore(std::move(*again));
}

std::optional<EditorEvent> NodeEditor::on(const CopySelection&) {
    Fragment copied = copy_fragment(graph_, selection_);
    // Copying nothing keeps what was copied before.
    if (!copied.empty()) clipboard_ = std::move(copied);
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const Paste& action) {
    return paste(clipboard_, world_mouse_position(action.height_over_width) - clipboard_.centre());
}

std::optional<EditorEvent> NodeEditor::on(const Duplicate&) {
    return paste(copy_fragment(graph_, selection_), k_duplicate_offset);
}

// The pasted nodes feed none of the graph's own, so the shader stays as it is.
std::optional<EditorEvent> NodeEditor::paste(const Fragment& fragment, Vec2f offset) {
    if (dragging() || fragment.empty()) return std::nullopt;
    if (graph_.node_count() + fragment.nodes.size() > k_max_nodes) return std::nullopt;
    EditorSnapshot before = snapshot();
    selection_ = paste_fragment(graph_, fragment, offset);
    history_.record(std::move(before));
    return std::nullopt;
}

std::optional<EditorEvent> NodeEditor::on(const DeleteSelection&) {
    if (dragging()) return std::nullopt;
    std::vector<graph::NodeIndex> doomed;
    for (const graph::NodeIndex node : selection_) {
        const graph::Node* chosen = graph_.node(node);
        if (chosen != nullptr && !is_fixed(*chosen)) doomed.push_back(node);
    }
    if (doomed.empty()) return std::nullopt;
    EditorSnapshot before = snapshot();
    const std::string text_before = graph_.shader();
    // From the last: removing a node moves only the nodes after it.
    for (auto node = doomed.rbegin(); node != doomed.rend(); ++node) {
        (void)graph_.remove_node(*node);
    }
    selection_.clear();
    state_ = Idle{};
    history_.record(std::move(before));
    return changed_shader(text_before);
}

void NodeEditor::replace_graph(graph::ShaderNodeGraph graph) {
    EditorSnapshot before = snapshot();
    graph_ = std::move(graph);
    selection_.clear();
    drag_before_.reset();
    state_ = Idle{};
    pan_ = {};
    panning_.reset();
    zoom_ = k_start_zoom;
    record_if_changed(std::move(before));
}

}  // namespace glintvale::nodes
