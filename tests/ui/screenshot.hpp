// Screenshots of the X server's root window for window tests, taken with
// ImageMagick's `import` and read as binary PPM.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace glintvale::ui::testing {

using Rgb8 = std::array<std::uint8_t, 3>;

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels;
    Rgb8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Writes the root window to `path` in the format its extension names.
inline bool save_screen(const std::string& path) {
    const std::string command = "import -window root -depth 8 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// The root window, through a PPM file at `path`.
inline std::optional<Screenshot> take_screenshot(const std::string& path) {
    if (!save_screen(path)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int max_value = 0;
    Screenshot shot;
    file >> magic >> shot.width >> shot.height >> max_value;
    file.get();  // the single whitespace before the samples
    if (!file || magic != "P6" || max_value != 255) return std::nullopt;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    file.read(reinterpret_cast<char*>(shot.pixels.data()),
              static_cast<std::streamsize>(shot.pixels.size() * 3));
    if (!file) return std::nullopt;
    return shot;
}

}  // namespace glintvale::ui::testing
