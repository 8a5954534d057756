// Building the palette and finding a colour's entry.
#include "record/palette.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace glintvale::record {

namespace {

// 255 is 5 * 51, so the levels 0, 51, 102, 153, 204 and 255 reach both ends of a channel exactly.
constexpr std::uint8_t k_cube_step = 51;
// Must stay a power of two, because index uses the size minus one as a bit mask.
constexpr std::size_t k_cache_size = std::size_t{1} << 16;

std::uint32_t packed(Rgb colour) {
    return (std::uint32_t{colour[0]} << 16) | (std::uint32_t{colour[1]} << 8) | colour[2];
}

// The squared distance is enough for comparing and avoids a root. Its maximum, 3 * 255 * 255 =
// 195075, fits easily.
std::uint32_t distance(Rgb a, Rgb b) {
    std::uint32_t sum = 0;
    for (int c = 0; c < 3; ++c) {
        const int d = int{a[c]} - int{b[c]};
        sum += static_cast<std::uint32_t>(d * d);
    }
    return sum;
}

// Rounds to the nearest level: 76 gives (76 + 25) / 51 = 1, and 77 gives 2.
std::size_t cube_level(std::uint8_t value) {
    return (std::size_t{value} + k_cube_step / 2) / k_cube_step;
}

// The cube entry nearest to `colour`: each channel to its nearest level.
std::size_t cube_index(Rgb colour) {
    return cube_level(colour[0]) * k_cube_levels * k_cube_levels +
           cube_level(colour[1]) * k_cube_levels + cube_level(colour[2]);
}

bool in_cube(Rgb colour) {
    return std::all_of(colour.begin(), colour.end(),
                       [](std::uint8_t value) { return value % k_cube_step == 0; });
}

}  // namespace

// Puts the colour cube at the front, red changing slowest, in the order cube_index computes. The
// zeroed cache keys mark empty slots.
Palette::Palette()
    : colours_(k_palette_size, Rgb{0, 0, 0}),
      cache_keys_(k_cache_size, 0),
      cache_values_(k_cache_size, 0) {
    for (std::size_t r = 0; r < k_cube_levels; ++r) {
        for (std::size_t g = 0; g < k_cube_levels; ++g) {
            for (std::size_t b = 0; b < k_cube_levels; ++b) {
                colours_[(r * k_cube_levels + g) * k_cube_levels + b] = {
                    static_cast<std::uint8_t>(r * k_cube_step),
                    static_cast<std::uint8_t>(g * k_cube_step),
                    static_cast<std::uint8_t>(b * k_cube_step)};
            }
        }
    }
}

// False means only that no slot is left. A colour already present returns true without using a
// slot, even when the palette is full, because that is tested first.
bool Palette::add(Rgb colour) {
    if (in_cube(colour)) return true;
    const auto end = colours_.begin() + static_cast<std::ptrdiff_t>(used_);
    if (std::find(colours_.begin() + k_cube_size, end, colour) != end) return true;
    if (used_ >= k_palette_size - 1) return false;  // the last slot is transparency's
    colours_[used_++] = colour;
    return true;
}

// The fixed colours go in first so that the image's colours can't take their slots. All adding
// happens before any call to index; a colour added later could be missed by answers already
// cached.
Palette Palette::build(const RgbaImage& first, std::span<const Rgb> fixed) {
    Palette palette;
    for (const Rgb& colour : fixed) palette.add(colour);

    std::unordered_map<std::uint32_t, std::size_t> counts;
    const std::size_t pixels = std::size_t{first.width} * first.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &first.pixels[i * 4];
        ++counts[packed({p[0], p[1], p[2]})];
    }
    std::vector<std::pair<std::size_t, std::uint32_t>> common;
    // The lower limit of 1 matters for small images, where the division gives 0.
    const std::size_t least = std::max<std::size_t>(1, pixels / k_share_denominator);
    for (const auto& [colour, count] : counts) {
        if (count >= least) common.emplace_back(count, colour);
    }
    // Most common first; equal counts in colour order, so the palette does
    // not depend on the map's order.
    std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [count, colour] : common) {
        const Rgb rgb{static_cast<std::uint8_t>(colour >> 16),
                      static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)};
        if (!palette.add(rgb)) break;
    }
    return palette;
}

// Looks in the cache, then searches. It writes the cache although it is const, so threads sharing
// one palette need a lock of their own.
std::uint8_t Palette::index(Rgb colour) const {
    // The added 1 keeps black, packed as 0, from matching an empty slot.
    const std::uint32_t key = packed(colour) + 1;
    // The product wraps at 32 bits and its upper half picks the slot. Colours that share a slot
    // overwrite each other, which costs a new search but never a wrong answer, since the whole key
    // is compared.
    const std::size_t slot = (key * 2654435761U) >> 16 & (k_cache_size - 1);
    if (cache_keys_[slot] == key) return cache_values_[slot];

    std::size_t best = cube_index(colour);
    std::uint32_t best_distance = distance(colour, colours_[best]);
    // The best cube entry is known by rounding, so only the added colours are scanned. An exact
    // match ends the search, and a tie keeps the earlier entry.
    for (std::size_t i = k_cube_size; i < used_ && best_distance > 0; ++i) {
        const std::uint32_t d = distance(colour, colours_[i]);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    cache_keys_[slot] = key;
    cache_values_[slot] = static_cast<std::uint8_t>(best);
    return static_cast<std::uint8_t>(best);
}

}  // namespace glintvale::record
