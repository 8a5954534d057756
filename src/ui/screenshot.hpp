// The window's image as the X server shows it, written as a PNG file.
// Depends on GLFW's X11 window and stb_image_write.
#pragma once

#include <string>

#include "base/result.hpp"

#include "ui/window.hpp"

namespace glintvale::ui {

// Writes what `window` shows now to `path`; why not, when it could not.
Status<> save_window_png(const Window& window, const std::string& path);

}  // namespace glintvale::ui
