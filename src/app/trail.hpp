// The pixels the character stood on during a run, each kept once in the
// order first reached. Only pixels of the level count: the character may
// stand beyond it, where nothing is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/level/level.hpp"

namespace glintvale::app {

class Trail {
  public:
    // Adds the pixel unless it is already on the trail or beyond the level.
    void add(std::uint32_t x, std::uint32_t y) {
        using level::k_side;
        if (x >= k_side || y >= k_side) return;
        if (seen_.empty()) seen_.assign(std::size_t{k_side} * k_side, false);
        const std::size_t at = std::size_t{y} * k_side + x;
        if (seen_[at]) return;
        seen_[at] = true;
        points_.push_back({x, y});
    }

    void clear() {
        points_.clear();
        seen_.clear();
    }

    [[nodiscard]] const std::vector<level::PixelPosition>& points() const { return points_; }

  private:
    std::vector<level::PixelPosition> points_;
    std::vector<bool> seen_;  // one bit per level pixel, once the first is added
};

}  // namespace glintvale::app
