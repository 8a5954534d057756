// The 256 colours of a recording. A fixed 6 x 6 x 6 cube (levels 0, 51,
// ..., 255: it holds the red and the green of the goal rings and the
// sprite's black exactly) covers any colour within 26 per channel; the
// colours the recording must show exactly (the caption's) and the colours
// that cover most of the first frame (the level's own flat colours) take
// the slots after it, so a flat level keeps its colours exactly. The last
// slot is left for transparency. Depends on the standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "record/image.hpp"

namespace glintvale::record {

inline constexpr std::size_t k_palette_size = 256;
inline constexpr std::size_t k_cube_levels = 6;
inline constexpr std::size_t k_cube_size = k_cube_levels * k_cube_levels * k_cube_levels;
// A colour of the first frame takes a slot of its own when it covers at
// least this share of the frame (1 / 2000 of it).
inline constexpr std::size_t k_share_denominator = 2000;

class Palette {
  public:
    // The cube, then `fixed` (those not in the cube), then the most common
    // colours of `first` that cover enough of it, most common first, while
    // slots are left.
    static Palette build(const RgbaImage& first, std::span<const Rgb> fixed);

    // The entry nearest to `colour` (squared distance; the first of equals).
    [[nodiscard]] std::uint8_t index(Rgb colour) const;

    [[nodiscard]] const std::vector<Rgb>& colours() const { return colours_; }
    // The slot a frame leaves unchanged pixels transparent with.
    [[nodiscard]] std::uint8_t transparent() const {
        return static_cast<std::uint8_t>(k_palette_size - 1);
    }

  private:
    Palette();
    bool add(Rgb colour);

    // Entries after the cube; all 256 entries, the unused ones black.
    std::vector<Rgb> colours_;
    std::size_t used_ = k_cube_size;
    // A small cache of looked-up colours: key 0 means empty, else rgb + 1.
    mutable std::vector<std::uint32_t> cache_keys_;
    mutable std::vector<std::uint8_t> cache_values_;
};

}  // namespace glintvale::record
