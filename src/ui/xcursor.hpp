// Pointer images from the X cursor theme, for the shapes GLFW 3.3 has no
// standard cursor for (the closed hand). Reads the theme's cursor files
// directly (the Xcursor file format: a table of contents and 32-bit ARGB
// image chunks), so no cursor library is needed. Depends on nothing but the
// standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glintvale::ui {

// One pointer image: non-premultiplied RGBA, row by row, with its hot spot.
struct CursorImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t hot_x = 0;
    std::uint32_t hot_y = 0;
    std::vector<std::uint8_t> rgba;
};

// The image of the file's nominal size nearest to `size`; none when the bytes
// are no cursor file or hold no whole image.
std::optional<CursorImage> parse_xcursor(std::span<const std::uint8_t> bytes, std::uint32_t size);

// The first of `names` that the cursor theme `theme` (or a theme it inherits)
// holds under one of `folders`, at the nominal size nearest to `size`.
std::optional<CursorImage> load_theme_cursor(std::span<const std::filesystem::path> folders,
                                             std::string_view theme,
                                             std::span<const std::string_view> names,
                                             std::uint32_t size);

// The theme the X server's clients use: $XCURSOR_THEME or "default", its size
// $XCURSOR_SIZE or 24, searched in ~/.icons, /usr/share/icons and
// /usr/share/pixmaps.
std::optional<CursorImage> load_system_cursor(std::span<const std::string_view> names);

// A closed hand drawn here, for systems without a cursor theme.
CursorImage drawn_closed_hand();

}  // namespace glintvale::ui
