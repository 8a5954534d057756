// Reads the window back from the X server and encodes it.
#include "ui/screenshot.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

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

}  // namespace

std::optional<std::string> save_window_png(const Window& window, const std::string& path) {
    Display* display = glfwGetX11Display();
    const ::Window x_window = glfwGetX11Window(window.glfw());
    if (display == nullptr || x_window == 0) return "the window is not an X11 window";
    window.sync_presents();
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, x_window, &attributes) == 0) {
        return "the X server does not describe the window";
    }
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, x_window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    if (!image) return "the X server returned no image of the window";

    const int width = image->width;
    const int height = image->height;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    }
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        return "cannot write '" + path + "'";
    }
    return std::nullopt;
}

}  // namespace glintvale::ui
