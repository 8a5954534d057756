// A small directed acyclic graph with slot indices: a node index stays valid
// until a node is removed, which takes its links with it and moves every
// later node down by one (like erasing from a vector); a removed link frees
// its slot for a later link. Every added link goes through a cycle check.
// Each node keeps its incoming links, most recently added first.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "nodes/graph/elements/link.hpp"

namespace glintvale::nodes::graph {

template <class N, class E>
class StableDag {
  public:
    struct LinkSlot {
        NodeIndex source = 0;
        NodeIndex target = 0;
        E weight{};
        bool operator==(const LinkSlot&) const = default;
    };

    NodeIndex add_node(N weight) {
        nodes_.push_back(NodeSlot{std::move(weight), {}, {}});
        return static_cast<NodeIndex>(nodes_.size() - 1);
    }

    std::uint32_t node_count() const { return static_cast<std::uint32_t>(nodes_.size()); }
    bool contains_node(NodeIndex node) const { return node < nodes_.size(); }
    const N* node(NodeIndex node) const {
        return contains_node(node) ? &nodes_[node].weight : nullptr;
    }
    N* node(NodeIndex node) { return contains_node(node) ? &nodes_[node].weight : nullptr; }

    // Whether a path of one or more links leads from `from` to `to`, or from == to.
    bool reaches(NodeIndex from, NodeIndex to) const {
        if (from == to) return true;
        std::vector<bool> seen(nodes_.size(), false);
        std::vector<NodeIndex> pending{from};
        seen[from] = true;
        while (!pending.empty()) {
            const NodeIndex current = pending.back();
            pending.pop_back();
            for (LinkIndex link : nodes_[current].outgoing) {
                const NodeIndex next = links_[link]->target;
                if (next == to) return true;
                if (!seen[next]) {
                    seen[next] = true;
                    pending.push_back(next);
                }
            }
        }
        return false;
    }

    // The new link's index, or none when either node is missing or the link
    // would close a cycle (source == target, or target already reaches source).
    std::optional<LinkIndex> add_link(NodeIndex source, NodeIndex target, E weight) {
        if (!contains_node(source) || !contains_node(target)) return std::nullopt;
        if (reaches(target, source)) return std::nullopt;
        const LinkIndex link = take_link_slot();
        links_[link] = LinkSlot{source, target, std::move(weight)};
        nodes_[source].outgoing.push_back(link);
        nodes_[target].incoming.push_back(link);
        return link;
    }

    // Removes the node and every link into or out of it; the nodes after it
    // move down one slot, and the links keep their slots. False when there is
    // no such node.
    bool remove_node(NodeIndex node) {
        if (!contains_node(node)) return false;
        while (!nodes_[node].incoming.empty()) remove_link(nodes_[node].incoming.back());
        while (!nodes_[node].outgoing.empty()) remove_link(nodes_[node].outgoing.back());
        nodes_.erase(nodes_.begin() + node);
        for (auto& slot : links_) {
            if (!slot) continue;
            if (slot->source > node) --slot->source;
            if (slot->target > node) --slot->target;
        }
        return true;
    }

    // Removes the link if that slot holds one.
    void remove_link(LinkIndex link) {
        if (!contains_link(link)) return;
        const LinkSlot& slot = *links_[link];
        erase_value(nodes_[slot.source].outgoing, link);
        erase_value(nodes_[slot.target].incoming, link);
        links_[link].reset();
        free_links_.push_back(link);
    }

    bool contains_link(LinkIndex link) const {
        return link < links_.size() && links_[link].has_value();
    }
    const LinkSlot* link(LinkIndex link) const {
        return contains_link(link) ? &*links_[link] : nullptr;
    }
    // Number of link slots, occupied or free.
    std::uint32_t link_slot_count() const { return static_cast<std::uint32_t>(links_.size()); }

    // Occupied link slots in slot order.
    auto link_indices() const {
        return std::views::iota(LinkIndex{0}, link_slot_count()) |
               std::views::filter([this](LinkIndex link) { return contains_link(link); });
    }

    // The node's incoming links, most recently added first. Precondition: the node exists.
    auto incoming(NodeIndex node) const {
        return nodes_[node].incoming | std::views::reverse |
               std::views::transform([this](LinkIndex link) {
                   return IncomingLink{link, links_[link]->source};
               });
    }

    // Equal nodes, links, slots and orders: the one graph, index for index.
    bool operator==(const StableDag&) const = default;

  private:
    struct NodeSlot {
        N weight;
        std::vector<LinkIndex> incoming;  // in the order added
        std::vector<LinkIndex> outgoing;
        bool operator==(const NodeSlot&) const = default;
    };

    LinkIndex take_link_slot() {
        if (free_links_.empty()) {
            links_.emplace_back();
            return static_cast<LinkIndex>(links_.size() - 1);
        }
        const LinkIndex link = free_links_.back();
        free_links_.pop_back();
        return link;
    }

    static void erase_value(std::vector<LinkIndex>& links, LinkIndex link) {
        std::erase(links, link);
    }

    std::vector<NodeSlot> nodes_;
    std::vector<std::optional<LinkSlot>> links_;
    std::vector<LinkIndex> free_links_;  // most recently freed last
};

}  // namespace glintvale::nodes::graph
