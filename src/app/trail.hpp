// The pixels the character stood on during a run, each kept once in the
// order first reached. Only pixels of the level count: the character may
// stand beyond it, where nothing is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/level/level.hpp"

namespace glintvale::app {

// A level pixel, x right and y up.
struct LevelPoint {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const LevelPoint&) const = default;
};

class Trail {
  public:
    static constexpr std::uint32_t k_side = level::k_side;

    // Adds the pixel unless it is already on the trail or beyond the level.
    void add(std::uint32_t x, std::uint32_t y) {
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

    [[nodiscard]] const std::vector<LevelPoint>& points() const { return points_; }

  private:
    std::vector<LevelPoint> points_;
    std::vector<bool> seen_;  // one bit per level pixel, once the first is added
};

}  // namespace glintvale::app
