// A small directed acyclic graph with slot indices: a node index stays valid
// until a node is removed, which takes its links with it and moves every
// later node down by one (like erasing from a vector); a removed link frees
// its slot for a later link. Every added link goes through a cycle check.
// Each node keeps its incoming links, most recently added first.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
        return insert_link(LinkSlot{source, target, std::move(weight)});
    }

    // Adds the links in order, as add_link would one after another, when
    // together they close no cycle; otherwise adds none and returns the
    // position of the first one that closes a cycle. Their nodes must exist.
    // One check covers them all, where add_link walks the graph for each:
    // reading a graph of any size costs what its size does.
    std::optional<std::size_t> add_links(std::span<const LinkSlot> links) {
        if (!acyclic_with(links)) {
            // The first n links close a cycle and the first n - 1 do not.
            std::size_t closed = links.size();
            std::size_t open = 0;
            while (closed - open > 1) {
                const std::size_t middle = open + (closed - open) / 2;
                (acyclic_with(links.first(middle)) ? open : closed) = middle;
            }
            return closed - 1;
        }
        for (const LinkSlot& link : links) insert_link(link);
        return std::nullopt;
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

    // Occupied link slots in slot order, for a range-for.
    class LinkIndices {
      public:
        struct iterator {
            const StableDag* dag;
            LinkIndex at;
            LinkIndex operator*() const { return at; }
            iterator& operator++() {
                do ++at;
                while (at < dag->link_slot_count() && !dag->contains_link(at));
                return *this;
            }
            bool operator==(const iterator&) const = default;
        };
        explicit LinkIndices(const StableDag* dag) : dag_(dag) {}
        iterator begin() const {
            iterator first{dag_, 0};
            if (!dag_->contains_link(0)) ++first;
            return first.at < dag_->link_slot_count() ? first : end();
        }
        iterator end() const { return {dag_, dag_->link_slot_count()}; }

      private:
        const StableDag* dag_;
    };
    LinkIndices link_indices() const { return LinkIndices{this}; }

    // A node's incoming links, most recently added first, for a range-for.
    class Incoming {
      public:
        struct iterator {
            const StableDag* dag;
            const LinkIndex* after;  // just past the link it stands for
            IncomingLink operator*() const {
                const LinkIndex link = *(after - 1);
                return IncomingLink{link, dag->links_[link]->source};
            }
            iterator& operator++() {
                --after;
                return *this;
            }
            bool operator==(const iterator&) const = default;
        };
        Incoming(const StableDag* dag, std::span<const LinkIndex> links)
            : dag_(dag), links_(links) {}
        iterator begin() const { return {dag_, links_.data() + links_.size()}; }
        iterator end() const { return {dag_, links_.data()}; }

      private:
        const StableDag* dag_;
        std::span<const LinkIndex> links_;
    };
    // Precondition: the node exists.
    Incoming incoming(NodeIndex node) const { return Incoming{this, nodes_[node].incoming}; }

    // Equal nodes, links, slots and orders: the one graph, index for index.
    bool operator==(const StableDag&) const = default;

  private:
    LinkIndex insert_link(LinkSlot slot) {
        const LinkIndex link = take_link_slot();
        nodes_[slot.source].outgoing.push_back(link);
        nodes_[slot.target].incoming.push_back(link);
        links_[link] = std::move(slot);
        return link;
    }

    // Whether the links here and `extra` together form no cycle: every node
    // can be taken away once all the links into it are (Kahn's order).
    bool acyclic_with(std::span<const LinkSlot> extra) const {
        const std::size_t count = nodes_.size();
        std::vector<std::uint32_t> waiting(count, 0);
        for (const auto& slot : links_) {
            if (slot) ++waiting[slot->target];
        }
        // The extra links grouped by source: those of node n are
        // targets[first[n]] to targets[first[n + 1] - 1].
        std::vector<std::uint32_t> first(count + 1, 0);
        for (const LinkSlot& link : extra) {
            ++waiting[link.target];
            ++first[link.source + 1];
        }
        for (std::size_t node = 0; node < count; ++node) first[node + 1] += first[node];
        std::vector<NodeIndex> targets(extra.size());
        std::vector<std::uint32_t> filled(first.begin(), first.end() - 1);
        for (const LinkSlot& link : extra) targets[filled[link.source]++] = link.target;

        std::vector<NodeIndex> free;
        for (NodeIndex node = 0; node < count; ++node) {
            if (waiting[node] == 0) free.push_back(node);
        }
        std::size_t taken = 0;
        const auto release = [&](NodeIndex target) {
            if (--waiting[target] == 0) free.push_back(target);
        };
        while (!free.empty()) {
            const NodeIndex node = free.back();
            free.pop_back();
            ++taken;
            for (const LinkIndex link : nodes_[node].outgoing) release(links_[link]->target);
            for (std::uint32_t i = first[node]; i < first[node + 1]; ++i) release(targets[i]);
        }
        return taken == count;
    }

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
