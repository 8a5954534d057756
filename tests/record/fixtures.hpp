// Fixtures of the recording tests: the editor's TrueType face (read from
// the file the build embeds) and images of flat colour.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "record/image.hpp"

namespace glintvale::record::testing {

inline const std::string& font() {
    static const std::string bytes = [] {
        std::ifstream file(GLINTVALE_FONT_FILE, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

// A width x height image of one colour.
inline RgbaImage filled(std::uint32_t width, std::uint32_t height, Rgb colour) {
    RgbaImage image{width, height, {}};
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        image.pixels.insert(image.pixels.end(), {colour[0], colour[1], colour[2], 255});
    }
    return image;
}

inline void set(RgbaImage& image, std::uint32_t x, std::uint32_t y, Rgb colour) {
    std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    p[0] = colour[0];
    p[1] = colour[1];
    p[2] = colour[2];
}

}  // namespace glintvale::record::testing
