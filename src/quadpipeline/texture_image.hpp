// The decoded image a quad pipeline uploads as its texture: CPU pixels kept
// apart from the GPU texture made from them. Plain data: depends on nothing
// but the standard library.
#pragma once

#include <cstdint>
#include <vector>

namespace glintvale::quadpipeline {

// An RGBA image with 8 bits per channel, rows top first, no padding.
struct TextureImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace glintvale::quadpipeline
