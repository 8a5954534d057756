// The node editor's undo history: the graph (with the selection) as it was
// before each edit, newest last, at most k_limit of them, and the states
// undone, newest last, for redo. A new edit drops what could be redone.
// Depends only on the node graph library.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes {

// What an undo step brings back.
struct EditorSnapshot {
    graph::ShaderNodeGraph graph;
    std::vector<graph::NodeIndex> selection;  // ascending
};

class History {
  public:
    static constexpr std::size_t k_limit = 200;

    // Records the state before an edit: the redo branch goes, and past the
    // limit the oldest step.
    void record(EditorSnapshot before) {
        redo_.clear();
        undo_.push_back(std::move(before));
        if (undo_.size() > k_limit) undo_.pop_front();
    }

    // The state before the last edit, keeping `current` for redo; none (and
    // `current` is dropped) when there is nothing to undo.
    std::optional<EditorSnapshot> undo(EditorSnapshot current) {
        return step(undo_, redo_, std::move(current));
    }
    // The state the last undo left, keeping `current` for undo again.
    std::optional<EditorSnapshot> redo(EditorSnapshot current) {
        return step(redo_, undo_, std::move(current));
    }

    std::size_t undo_depth() const { return undo_.size(); }
    std::size_t redo_depth() const { return redo_.size(); }

  private:
    static std::optional<EditorSnapshot> step(std::deque<EditorSnapshot>& from,
                                              std::deque<EditorSnapshot>& to,
                                              EditorSnapshot current) {
        if (from.empty()) return std::nullopt;
        EditorSnapshot back = std::move(from.back());
        from.pop_back();
        to.push_back(std::move(current));
        return back;
    }

    std::deque<EditorSnapshot> undo_;
    std::deque<EditorSnapshot> redo_;
};

}  // namespace glintvale::nodes
