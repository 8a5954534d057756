// Reading cursor images out of X cursor theme files.
#include "ui/xcursor.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace glintvale::ui {

namespace {

// Finds a named cursor in the theme folders and decodes the image nearest the wanted size into
// RGBA bytes. load_system_cursor takes folders, theme and size from the environment;
// load_theme_cursor tries files theme by theme; parse_xcursor picks an entry from a file's table
// and read_image decodes it. A file that is absent or malformed gives an empty result and the
// search moves on. drawn_closed_hand needs no file and builds its image from a pattern in the
// code.
constexpr std::uint32_t k_image_chunk = 0xfffd0002U;
// With both sides at most 32767, the pixel count times 4 still fits in 32 bits.
constexpr std::uint32_t k_largest_side = 0x7fffU;
// Counts themes visited, the first included, so themes that inherit each other cannot loop
// forever.
constexpr int k_max_inherited = 8;

std::optional<std::uint32_t> read_u32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    // The first test keeps the unsigned subtraction from wrapping. With 10 bytes, offset 6 can be
    // read and 7 cannot.
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The larger comes first because an unsigned difference below zero would wrap to a huge value.
std::uint32_t distance(std::uint32_t a, std::uint32_t b) {
    return a > b ? a - b : b - a;
}

std::optional<CursorImage> read_image(std::span<const std::uint8_t> bytes, std::uint32_t at) {
    const auto header = read_u32(bytes, at);
    // Widened to 64 bits so that a large `at` from the file cannot wrap round to a low offset.
    const auto width = read_u32(bytes, std::uint64_t{at} + 16);
    const auto height = read_u32(bytes, std::uint64_t{at} + 20);
    const auto hot_x = read_u32(bytes, std::uint64_t{at} + 24);
    const auto hot_y = read_u32(bytes, std::uint64_t{at} + 28);
    if (!header || !width || !height || !hot_x || !hot_y) return std::nullopt;
    // The hot spot may equal the width or height, one past the last pixel.
    if (*width == 0 || *height == 0 || *width > k_largest_side || *height > k_largest_side ||
        *hot_x > *width || *hot_y > *height) {
        return std::nullopt;
    }
    const std::uint64_t pixels = std::uint64_t{*width} * *height;
    const std::uint64_t start = std::uint64_t{at} + *header;
    // Dividing the bytes left avoids a product. This check also bounds the resize below by the
    // file's size and guarantees that each pixel read in the loop has a value.
    if (start > bytes.size() || (bytes.size() - start) / 4 < pixels) return std::nullopt;
    CursorImage image{*width, *height, *hot_x, *hot_y, {}};
    image.rgba.resize(pixels * 4);
    for (std::uint64_t i = 0; i < pixels; ++i) {
        const std::uint32_t argb = *read_u32(bytes, start + i * 4);
        const std::uint32_t alpha = argb >> 24;
        // The file's colours are premultiplied; GLFW's are not.
        const auto channel = [&](int shift) {
            const std::uint32_t value = (argb >> shift) & 0xffU;
            // Alpha 128 with a stored 64 gives 64 * 255 / 128 = 127. Zero alpha would divide by
            // zero, and a channel above its alpha is capped at 255.
            return static_cast<std::uint8_t>(alpha == 0 ? 0 : std::min(value * 255 / alpha, 255U));
        };
        image.rgba[i * 4 + 0] = channel(16);
        image.rgba[i * 4 + 1] = channel(8);
        image.rgba[i * 4 + 2] = channel(0);
        image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
    }
    return image;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An empty result is too short for parse_xcursor, so a missing file is handled like a
    // malformed one.
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The themes named by "Inherits=" in the theme's index.theme.
std::vector<std::string> inherited(std::span<const std::filesystem::path> folders,
                                   std::string_view theme) {
    std::vector<std::string> out;
    for (const auto& folder : folders) {
        // A folder without this file yields no lines. Every folder is read, so a name can appear
        // twice.
        std::ifstream in(folder / theme / "index.theme");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("Inherits")) continue;
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string list = line.substr(equals + 1);
            std::size_t begin = 0;
            while (begin <= list.size()) {
                // Without a further separator, find_first_of gives npos and min turns it into the
                // list's end. "a, b;" yields "a", "b" and an empty name that is dropped; begin is
                // then 6, past the size of 5, and the loop stops.
                const std::size_t end = std::min(list.find_first_of(",;", begin), list.size());
                std::string name = list.substr(begin, end - begin);
                while (!name.empty() && name.front() == ' ') name.erase(0, 1);
                while (!name.empty() && name.back() == ' ') name.pop_back();
                if (!name.empty()) out.push_back(name);
                begin = end + 1;
            }
        }
    }
    return out;
}

}  // namespace

std::optional<CursorImage> parse_xcursor(std::span<const std::uint8_t> bytes, std::uint32_t size) {
    if (bytes.size() < 16 || bytes[0] != 'X' || bytes[1] != 'c' || bytes[2] != 'u' ||
        bytes[3] != 'r') {
        return std::nullopt;
    }
    const auto header = read_u32(bytes, 4);
    const auto entries = read_u32(bytes, 12);
    if (!header || !entries) return std::nullopt;
    std::optional<std::uint32_t> best_position;
    std::uint32_t best_size = 0;
    for (std::uint64_t i = 0; i < *entries; ++i) {
        const std::uint64_t at = std::uint64_t{*header} + i * 12;
        const auto type = read_u32(bytes, at);
        const auto nominal = read_u32(bytes, at + 4);
        const auto position = read_u32(bytes, at + 8);
        // The entry count comes from the file and may be too large; the first entry past the end
        // stops the loop, and an image already found is still used.
        if (!type || !nominal || !position) break;
        if (*type != k_image_chunk) continue;
        // The strict comparison keeps the earlier entry on a tie: for size 24, a 16 listed before
        // a 32 wins, both being 8 away.
        if (!best_position || distance(*nominal, size) < distance(best_size, size)) {
            best_position = *position;
            best_size = *nominal;
        }
    }
    if (!best_position) return std::nullopt;
    return read_image(bytes, *best_position);
}

std::optional<CursorImage> load_theme_cursor(std::span<const std::filesystem::path> folders,
                                             std::string_view theme,
                                             std::span<const std::string_view> names,
                                             std::uint32_t size) {
    // The list grows while the loop walks it, so it is read by index; push_back may move the
    // elements.
    std::vector<std::string> themes{std::string(theme)};
    // Breadth first through the inherited themes, a few levels deep.
    for (std::size_t i = 0; i < themes.size() && i < k_max_inherited; ++i) {
        // An earlier name in any folder beats a later name, and both beat whatever a parent theme
        // offers.
        for (const std::string_view name : names) {
            for (const auto& folder : folders) {
                const auto bytes = read_file(folder / themes[i] / "cursors" / name);
                if (auto image = parse_xcursor(bytes, size)) return image;
            }
        }
        for (std::string& parent : inherited(folders, themes[i])) themes.push_back(parent);
    }
    return std::nullopt;
}

std::optional<CursorImage> load_system_cursor(std::span<const std::string_view> names) {
    std::vector<std::filesystem::path> folders;
    // The user's own icons are searched before the system's.
    if (const char* home = std::getenv("HOME"))
        folders.emplace_back(std::filesystem::path(home) / ".icons");
    folders.emplace_back("/usr/share/icons");
    folders.emplace_back("/usr/share/pixmaps");
    const char* theme = std::getenv("XCURSOR_THEME");
    std::uint32_t size = 24;
    if (const char* wanted = std::getenv("XCURSOR_SIZE")) {
        // Text that is no number parses as 0, fails the range test and leaves the size at 24.
        const long parsed = std::strtol(wanted, nullptr, 10);
        if (parsed > 0 && parsed < 256) size = static_cast<std::uint32_t>(parsed);
    }
    // A theme variable that is set but empty counts as unset.
    return load_theme_cursor(folders, theme != nullptr && *theme != 0 ? theme : "default", names,
                             size);
}

CursorImage drawn_closed_hand() {
    // A fist seen from the back: a rounded block with four knuckle bumps,
    // white with a black outline.
    constexpr int k_side = 16;
    // Each row must be 16 characters long, as the loops read every column. 'X' is black, 'o' white
    // and '.' transparent.
    const char* rows[k_side] = {
        "................", "................", "................", "................",
        "....XX.XX.XX....", "...XooXooXooXX..", "..XXooooooooooX.", ".XooXoooooooooX.",
        ".XoooooooooooooX", "..XooooooooooooX", "...XoooooooooooX", "...XooooooooooX.",
        "....XooooooooX..", ".....XoooooooX..", "......XooooooX..", "......XXXXXXXX..",
    };
    // The hot spot is the middle, (8, 8). The bytes start at zero, so skipped pixels stay fully
    // transparent.
    CursorImage image{k_side, k_side, 8, 8, std::vector<std::uint8_t>(k_side * k_side * 4)};
    for (int y = 0; y < k_side; ++y) {
        for (int x = 0; x < k_side; ++x) {
            const char c = rows[y][x];
            if (c == '.') continue;
            const std::uint8_t value = c == 'o' ? 255 : 0;
            // Rows follow one another at 4 bytes a pixel: x = 4, y = 4 starts at byte (4 * 16 + 4)
            // * 4 = 272.
            std::uint8_t* pixel = &image.rgba[static_cast<std::size_t>(y * k_side + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 255;
        }
    }
    return image;
}

}  // namespace glintvale::ui
