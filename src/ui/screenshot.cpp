// Reads the window back from the X server and encodes it.
#include "ui/screenshot.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>
// Xlib's macro of that name would hide base's Status.
#undef Status

#include <stb/stb_image_write.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace glintvale::ui {

namespace {

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The channel of `pixel` under `mask`, scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255UL / maximum);
}

// True when the image holds 32-bit pixels in the server's usual order
// (blue, green, red, unused from the lowest byte): read those bytes directly.
bool is_xrgb8888(const XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
           image.red_mask == 0xff0000UL && image.green_mask == 0xff00UL &&
           image.blue_mask == 0xffUL;
}

}  // namespace

Status<> save_window_png(const Window& window, const std::string& path) {
    Display* display = glfwGetX11Display();
    const ::Window x_window = glfwGetX11Window(window.glfw());
    if (display == nullptr || x_window == 0) return Error{"the window is not an X11 window"};
    window.sync_presents();
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, x_window, &attributes) == 0) {
        return Error{"the X server does not describe the window"};
    }
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, x_window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    if (!image) return Error{"the X server returned no image of the window"};

    const int width = image->width;
    const int height = image->height;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    const bool direct = is_xrgb8888(*image);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) +
                          static_cast<std::size_t>(y) * image->bytes_per_line;
        std::uint8_t* out = &rgb[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x, out += 3) {
            if (direct) {
                const std::uint8_t* bgrx = row + static_cast<std::size_t>(x) * 4;
                out[0] = bgrx[2];
                out[1] = bgrx[1];
                out[2] = bgrx[0];
                continue;
            }
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    }
    // The window is mostly flat colour: rows compress as well unfiltered, and
    // trying every filter on every row, at a higher level, takes three times
    // as long (some 250 ms against 90 at 1920 x 1080).
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 0;
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        return Error{"cannot write '" + path + "'"};
    }
    return Ok{};
}

}  // namespace glintvale::ui
