// The game's one window: a GLFW window without a client API, a Dawn surface
// on its X11 window, a Vulkan device that can present to it, and the surface
// configuration that follows the framebuffer size.
//
// Failures that a player's machine can cause (no display, no Vulkan adapter)
// come back as error texts. Depends on gpu and GLFW; knows nothing of ImGui
// or of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/geometry.hpp"
#include "base/result.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

struct GLFWwindow;
struct _XDisplay;

namespace glintvale::ui {

struct WindowSettings {
    std::string title = "Glintvale";
    int width = 1920;
    int height = 1080;
    int min_width = 1920;
    int min_height = 1080;
    bool resizable = true;
};

// The texture to draw one frame into, valid until the window presents it.
struct SurfaceFrame {
    gpu::Texture texture;
    gpu::TextureView view;
    Extent size;
};

// Ends GLFW when the last window that started it is gone.
struct GlfwSession {
    GlfwSession() = default;
    GlfwSession(const GlfwSession&) = delete;
    GlfwSession& operator=(const GlfwSession&) = delete;
    ~GlfwSession();
    bool started = false;
};

struct GlfwWindowDeleter {
    void operator()(GLFWwindow* window) const;
};

// Closes an Xlib connection.
struct DisplayCloser {
    void operator()(_XDisplay* display) const;
};

class Window {
  public:
    // Opens the window and its device; an error text when there is no display
    // or no Vulkan adapter that can present to it.
    static Result<std::unique_ptr<Window>> open(const WindowSettings& settings);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() = default;

    GLFWwindow* glfw() const { return window_.get(); }
    WGPUInstance instance() const { return instance_.get(); }
    WGPUDevice device() const { return device_.get(); }
    WGPUQueue queue() const { return queue_.get(); }
    WGPUTextureFormat format() const { return format_; }
    // Whether the surface's textures take copies into them (CopyDst) as
    // well as drawing.
    bool takes_copies() const { return takes_copies_; }

    // The framebuffer in physical pixels, as GLFW reports it now.
    Extent framebuffer_size() const;
    // The size the surface is configured for; zero before the first frame.
    Extent configured_size() const { return configured_; }
    // How many times the surface was configured, the first time included.
    std::uint32_t configure_count() const { return configure_count_; }

    bool should_close() const;

    // Why the window's device was lost, if it was: nothing can be drawn on
    // it any more.
    std::optional<std::string> device_lost() const { return health_->lost(); }

    // The next texture to draw into, after reconfiguring the surface if the
    // framebuffer changed size or the surface went out of date. None when
    // there is nothing to draw this time: the window is minimised, the
    // surface timed out or was lost and is reconfigured for the next try, or
    // the device is lost (see `device_lost`).
    std::optional<SurfaceFrame> acquire();
    void present();
    // Returns once the X server has handled every present sent so far: the
    // swap chain has a connection of its own (see window.cpp), so a request
    // on GLFW's may overtake them.
    void sync_presents() const;

  private:
    Window() = default;
    void configure(Extent size);
    // Grows the window back to the minimum size it was opened with.
    void keep_minimum_size();

    // In creation order: destruction releases the surface before the device
    // (the other order crashes in Dawn's swap chain teardown), closes the
    // swap chain's connection after the instance whose Vulkan driver used it,
    // and everything before the GLFW window it draws into.
    GlfwSession glfw_session_;
    std::unique_ptr<GLFWwindow, GlfwWindowDeleter> window_;
    std::unique_ptr<_XDisplay, DisplayCloser> presenter_;  // the swap chain's X connection
    gpu::Instance instance_;
    gpu::Adapter adapter_;
    std::shared_ptr<gpu::DeviceHealth> health_ = std::make_shared<gpu::DeviceHealth>();
    gpu::Device device_;
    gpu::Queue queue_;
    gpu::Surface surface_;

    WGPUTextureFormat format_ = WGPUTextureFormat_Undefined;
    bool takes_copies_ = false;
    Extent configured_;
    int min_width_ = 0;
    int min_height_ = 0;
    std::uint32_t configure_count_ = 0;
};

}  // namespace glintvale::ui
