// Plain sizes and rectangles in pixels, shared by everything that draws into
// part of a target: one size type and one rectangle type (in whole pixels or
// in fractional ones). Plain data: depends on nothing but the standard
// library.
#pragma once

#include <cstdint>

namespace glintvale {

// A target's or a region's size in physical pixels.
struct Extent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// A rectangle, top-left corner first, y down.
template <typename T>
struct BasicRect {
    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;
    friend bool operator==(const BasicRect&, const BasicRect&) = default;
};

// In pixels that may be fractional or lie past a target's edges (viewports,
// widget bounds).
using Rect = BasicRect<float>;
// In whole pixels inside a target (scissors, the visible part of a widget).
using PixelRect = BasicRect<std::uint32_t>;

// The same rectangle in fractional pixels.
constexpr Rect to_rect(const PixelRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

}  // namespace glintvale
