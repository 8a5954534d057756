// GLFW window, X11 surface, presenting device and surface configuration.
#include "ui/window.hpp"

#define GLFW_INCLUDE_NONE
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"

namespace glintvale::ui {

namespace {

constexpr std::string_view k_device_label = "Window device";

// GLFW reports errors through a callback; the last one explains a failure.
std::string& last_glfw_error() {
    static std::string error;
    return error;
}

void on_glfw_error(int, const char* description) {
    last_glfw_error() = description != nullptr ? description : "unknown GLFW error";
}

Error glfw_failure(std::string_view what) {
    std::string message(what);
    if (!last_glfw_error().empty()) message += ": " + last_glfw_error();
    return Error{message};
}

// The swap chain presents on an X connection of its own, not on GLFW's.
//
// Without DRI3 (Xvfb, Xvnc and other servers without a GPU) Mesa's X11 WSI
// sends every frame as one PutImage of the whole window: 8 MB at 1920 x 1080.
// The server reads a request into its client's input buffer, growing the
// buffer to the request's size, and shrinks it back to 16 KB once a read
// brings less than that. On GLFW's connection a frame's image is followed by
// small requests only (window size, pointer), so the buffer shrank and grew
// again every frame; the server's malloc serves 8 MB above its mmap threshold
// and resizes such a block with mremap, so each frame landed in fresh pages:
// about 2,000 page faults and some 40 ms of server time per frame, for as
// long as the server ran. malloc raises that threshold (and keeps the heap's
// pages) only after it frees such a block, which resizing never does; the
// server frees a big input buffer when another client's request comes while
// the buffer is empty. Here that client is GLFW's connection, which asks
// something every frame, so from the first frame on the image goes through
// memory the server already has.
Result<std::unique_ptr<_XDisplay, DisplayCloser>> open_presenting_connection() {
    const char* name = DisplayString(glfwGetX11Display());
    std::unique_ptr<_XDisplay, DisplayCloser> display(XOpenDisplay(name));
    if (!display) {
        return Error{"Cannot open a window: the display '" + std::string(name) +
                     "' refused a second connection"};
    }
    return display;
}

Result<gpu::Surface> create_surface(WGPUInstance instance, Display* display, GLFWwindow* window) {
    WGPUSurfaceSourceXlibWindow source{};
    source.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
    source.display = display;
    source.window = static_cast<std::uint64_t>(glfwGetX11Window(window));
    WGPUSurfaceDescriptor descriptor{};
    descriptor.nextInChain = &source.chain;
    descriptor.label = gpu::view("Window surface");
    WGPUSurface surface = wgpuInstanceCreateSurface(instance, &descriptor);
    if (surface == nullptr) return Error{"Could not create a GPU surface for the window"};
    return gpu::Surface::adopt(surface);
}

bool is_srgb(WGPUTextureFormat format) {
    return format == WGPUTextureFormat_BGRA8UnormSrgb || format == WGPUTextureFormat_RGBA8UnormSrgb;
}

// The surface's preferred format, unless it stores sRGB and a plain format is
// also offered: the ImGui palette is given in sRGB values.
// The surface's format, and whether its textures can take copies as well.
struct SurfaceChoice {
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    bool takes_copies = false;
};

Result<SurfaceChoice> choose_format(WGPUSurface surface, WGPUAdapter adapter) {
    WGPUSurfaceCapabilities capabilities{};
    if (wgpuSurfaceGetCapabilities(surface, adapter, &capabilities) != WGPUStatus_Success ||
        capabilities.formatCount == 0) {
        wgpuSurfaceCapabilitiesFreeMembers(capabilities);
        return Error{"The GPU adapter cannot present to this window"};
    }
    const auto* begin = capabilities.formats;
    const auto* end = begin + capabilities.formatCount;
    const auto* plain = std::find_if(begin, end, [](auto format) { return !is_srgb(format); });
    const SurfaceChoice choice{plain != end ? *plain : *begin,
                               (capabilities.usages & WGPUTextureUsage_CopyDst) != 0};
    wgpuSurfaceCapabilitiesFreeMembers(capabilities);
    return choice;
}

}  // namespace

GlfwSession::~GlfwSession() {
    if (started) glfwTerminate();
}

void GlfwWindowDeleter::operator()(GLFWwindow* window) const {
    glfwDestroyWindow(window);
}

void DisplayCloser::operator()(_XDisplay* display) const {
    XCloseDisplay(display);
}

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
    std::unique_ptr<Window> window(new Window());

    // The window.
    last_glfw_error().clear();
    glfwSetErrorCallback(on_glfw_error);
    if (glfwInit() != GLFW_TRUE) {
        return glfw_failure("Cannot open a window: no display is available (is DISPLAY set?)");
    }
    window->glfw_session_.started = true;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
    window->window_.reset(glfwCreateWindow(settings.width, settings.height, settings.title.c_str(),
                                           nullptr, nullptr));
    if (!window->window_) return glfw_failure("Cannot open a window");
    glfwSetWindowSizeLimits(window->glfw(), settings.min_width, settings.min_height, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
    window->min_width_ = settings.min_width;
    window->min_height_ = settings.min_height;

    // The surface, then an adapter and a device that can present to it.
    auto instance = gpu::create_instance();
    if (!instance) return Error{instance.error()};
    window->instance_ = std::move(instance).value();
    auto presenter = open_presenting_connection();
    if (!presenter) return Error{presenter.error()};
    window->presenter_ = std::move(presenter).value();
    auto surface = create_surface(window->instance(), window->presenter_.get(), window->glfw());
    if (!surface) return Error{surface.error()};
    auto adapter =
        gpu::request_adapter(window->instance(), gpu::Backend::Vulkan, surface.value().get());
    if (!adapter) return Error{adapter.error()};
    window->adapter_ = std::move(adapter).value();
    auto device = gpu::request_device(window->instance(), window->adapter_.get(), k_device_label,
                                      window->health_);
    if (!device) return Error{device.error()};
    window->device_ = std::move(device).value();
    window->queue_ = gpu::Queue::adopt(wgpuDeviceGetQueue(window->device()));

    auto format = choose_format(surface.value().get(), window->adapter_.get());
    if (!format) return Error{format.error()};
    window->format_ = format.value().format;
    window->takes_copies_ = format.value().takes_copies;
    window->surface_ = std::move(surface).value();
    return window;
}

Extent Window::framebuffer_size() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(glfw(), &width, &height);
    return {static_cast<std::uint32_t>(std::max(width, 0)),
            static_cast<std::uint32_t>(std::max(height, 0))};
}

bool Window::should_close() const {
    return glfwWindowShouldClose(glfw()) == GLFW_TRUE;
}

void Window::configure(Extent size) {
    WGPUSurfaceConfiguration configuration{};
    configuration.device = device();
    configuration.format = format_;
    configuration.usage = WGPUTextureUsage_RenderAttachment;
    if (takes_copies_) configuration.usage |= WGPUTextureUsage_CopyDst;
    configuration.width = size.width;
    configuration.height = size.height;
    configuration.alphaMode = WGPUCompositeAlphaMode_Auto;
    configuration.presentMode = WGPUPresentMode_Fifo;
    wgpuSurfaceConfigure(surface_.get(), &configuration);
    configured_ = size;
    ++configure_count_;
}

std::optional<SurfaceFrame> Window::acquire() {
    if (device_lost()) return std::nullopt;
    const Extent size = framebuffer_size();
    if (size.width == 0 || size.height == 0) return std::nullopt;  // minimised
    keep_minimum_size();
    if (size != configured_) configure(size);

    WGPUSurfaceTexture current{};
    wgpuSurfaceGetCurrentTexture(surface_.get(), &current);
    gpu::Texture texture = gpu::Texture::adopt(current.texture);
    switch (current.status) {
        case WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal:
        case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
            break;
        case WGPUSurfaceGetCurrentTextureStatus_Outdated:
        case WGPUSurfaceGetCurrentTextureStatus_Lost:
            configure(size);
            return std::nullopt;
        default:  // a timeout or an error: try again next frame
            return std::nullopt;
    }
    auto frame_view = gpu::create_texture_view(texture.get(), "Window frame view", format_);
    return SurfaceFrame{std::move(texture), std::move(frame_view), size};
}

void Window::keep_minimum_size() {
    // The size limits are a hint to the window manager; without one (or with
    // one that ignores the hint) a resize request can shrink the window past
    // them, so the window grows back to its minimum itself.
    int width = 0;
    int height = 0;
    glfwGetWindowSize(glfw(), &width, &height);
    if (width >= min_width_ && height >= min_height_) return;
    glfwSetWindowSize(glfw(), std::max(width, min_width_), std::max(height, min_height_));
}

void Window::present() {
    wgpuSurfacePresent(surface_.get());
}

void Window::sync_presents() const {
    XSync(presenter_.get(), False);
}

}  // namespace glintvale::ui
