// Reads an animated GIF back with giflib, for the tests of recordings: each
// frame's rectangle, delay and disposal, and the whole screen as a viewer
// shows it after that frame. Knows nothing of the game.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace glintvale::test_support {

struct GifFrame {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int delay = 0;  // hundredths of a second
    int disposal = 0;
    int transparent = -1;  // the transparent index; -1 for none
    // The screen after this frame, RGB, rows top first.
    std::vector<std::array<std::uint8_t, 3>> screen;

    [[nodiscard]] std::array<std::uint8_t, 3> at(std::uint32_t x, std::uint32_t y,
                                                 std::uint32_t screen_width) const {
        return screen[std::size_t{y} * screen_width + x];
    }
};

struct DecodedGif {
    std::string error;  // empty when giflib read the whole file
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool repeats_forever = false;  // the NETSCAPE2.0 extension with count 0
    std::vector<GifFrame> frames;

    [[nodiscard]] std::array<std::uint8_t, 3> at(std::size_t frame, std::uint32_t x,
                                                 std::uint32_t y) const {
        return frames[frame].at(x, y, width);
    }
};

DecodedGif decode_gif(const std::string& bytes);
DecodedGif read_gif(const std::filesystem::path& path);

}  // namespace glintvale::test_support
