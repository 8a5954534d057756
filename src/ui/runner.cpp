// The frame loop: input polling, ImGui frames, the clear pass, the
// application's GPU work, ImGui on top, present.
#include "ui/runner.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "gpu/handle.hpp"
#include "gpu/pass.hpp"
#include "gpu/strings.hpp"
#include "ui/screenshot.hpp"
#include "ui/theme.hpp"
#include "ui/xcursor.hpp"

namespace glintvale::ui {

namespace {

// Opens a window with its ImGui context and renderer, then draws frames until the window closes, a
// frame limit is reached or something fails. GLFW callbacks find the Ui through the window's user
// pointer and add to its event queues, which the next frame empties and hands to the application's
// callback. All of a frame's drawing goes into one command encoder, so the clear, the
// application's work and ImGui's pass reach the GPU in that order. The callback may ask for one
// more build within the same frame, which starts over with a new encoder.
void clear(WGPUCommandEncoder encoder, WGPUTextureView target, WGPUColor colour) {
    auto pass = gpu::begin_clear_pass(encoder, "Window clear pass", target, colour);
    wgpuRenderPassEncoderEnd(pass.get());
}

// Finishing closes the encoder, so nothing can be recorded into it afterwards. The local handle
// may be released on return because submitted work no longer depends on it.
void submit(WGPUQueue queue, WGPUCommandEncoder encoder) {
    WGPUCommandBufferDescriptor descriptor{};
    descriptor.label = gpu::view("Window frame commands");
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder, &descriptor));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue, 1, submitted);
}

}  // namespace

std::string_view to_string(Cursor cursor) {
    switch (cursor) {
        case Cursor::Crosshair:
            return "crosshair";
        case Cursor::Grab:
            return "grab";
        case Cursor::Grabbing:
            return "grabbing";
        case Cursor::ResizeHorizontal:
            return "horizontal resize";
    }
    return "unknown";
}

// Repeats are ignored, so only a fresh press counts. Typed characters give a null pointer from
// get_if and are passed over.
bool Frame::escape_pressed() const {
    return std::any_of(key_events.begin(), key_events.end(), [](const KeyEvent& event) {
        const auto* press = std::get_if<KeyPress>(&event);
        return press != nullptr && press->key == GLFW_KEY_ESCAPE && !press->repeat;
    });
}

// Builds in the order of dependence: window, ImGui context, callbacks, renderer. An early return
// destroys the partly built Ui, and its destructor uses glfw_backend_ and imgui_ to tell how far
// this got.
Result<std::unique_ptr<Ui>> Ui::open(const WindowSettings& settings) {
    std::unique_ptr<Ui> ui(new Ui());
    auto window = Window::open(settings);
    if (!window) return Error{window.error()};
    ui->window_ = std::move(window).value();

    ui->imgui_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the game keeps no files of its own
    apply_dark_theme(ImGui::GetStyle());
    const auto& background = palette::k_background;
    ui->clear_colour = {background.r, background.g, background.b, 1.0};

    // Our callbacks go in first; ImGui's backend chains to those it replaces.
    glfwSetWindowUserPointer(ui->window_->glfw(), ui.get());
    glfwSetKeyCallback(ui->window_->glfw(), on_key);
    ui->install_activity_callbacks();
    // The variant for other APIs sets up input only, as ImGuiRenderer does the drawing. `true`
    // makes the backend install its own callbacks.
    ui->glfw_backend_ = ImGui_ImplGlfw_InitForOther(ui->window_->glfw(), true);

    auto renderer = ImGuiRenderer::create(ui->window_->instance(), ui->window_->device(),
                                          ui->window_->queue(), ui->window_->format());
    if (!renderer) return Error{renderer.error()};
    ui->renderer_.emplace(std::move(renderer).value());
    return ui;
}

// The backend keeps its data in the ImGui context, so it is shut down before the context goes.
// Both steps and the cursors come before the members are destroyed, while the window still exists.
Ui::~Ui() {
    for (GLFWcursor* cursor : cursors_) {
        if (cursor != nullptr) glfwDestroyCursor(cursor);
    }
    if (glfw_backend_) ImGui_ImplGlfw_Shutdown();
    if (imgui_ != nullptr) ImGui::DestroyContext(imgui_);
}

void Ui::on_key(GLFWwindow* window, int key, int, int action, int mods) {
    auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(window));
    if (ui == nullptr) return;
    // A release updates the time of the last input but queues no event, since KeyEvent has no form
    // for it.
    if (action == GLFW_RELEASE) {
        ui->last_input_ = std::chrono::steady_clock::now();
        return;
    }
    ui->note_input();
    ui->key_events_.emplace_back(KeyPress{key, mods, action == GLFW_REPEAT});
}

namespace {

// For window events that count as activity but bring the application no data.
void mark_input(GLFWwindow* window) {
    auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(window));
    if (ui != nullptr) ui->note_input();
}

void queue_mouse(GLFWwindow* window, MouseEvent event) {
    auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(window));
    if (ui != nullptr) ui->note_mouse(event);
}

MouseButton mouse_button(int button) {
    switch (button) {
        case GLFW_MOUSE_BUTTON_LEFT:
            return MouseButton::Left;
        case GLFW_MOUSE_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case GLFW_MOUSE_BUTTON_RIGHT:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

// The closed hand is no standard GLFW 3.3 cursor: the theme's "grabbing"
// image (or its older names), else one drawn here.
GLFWcursor* create_closed_hand() {
    constexpr std::array<std::string_view, 3> k_names = {"grabbing", "closedhand", "dnd-move"};
    CursorImage image = load_system_cursor(k_names).value_or(drawn_closed_hand());
    // GLFWimage only borrows the pixels; GLFW copies them while creating the cursor, so the local
    // image may then go.
    GLFWimage glfw_image{static_cast<int>(image.width), static_cast<int>(image.height),
                         image.rgba.data()};
    return glfwCreateCursor(&glfw_image, static_cast<int>(image.hot_x),
                            static_cast<int>(image.hot_y));
}

// The caller owns the result. It can be null when the platform cannot supply the shape.
GLFWcursor* create_cursor(Cursor cursor) {
    switch (cursor) {
        case Cursor::Crosshair:
            return glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
        case Cursor::Grab:
            return glfwCreateStandardCursor(GLFW_HAND_CURSOR);
        case Cursor::Grabbing:
            return create_closed_hand();
        case Cursor::ResizeHorizontal:
            return glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    }
    return nullptr;
}

}  // namespace

// Must run before ImGui's backend is initialised, because a callback set later would replace the
// backend's own. The lambdas capture nothing, as GLFW takes plain function pointers.
void Ui::install_activity_callbacks() {
    GLFWwindow* window = window_->glfw();
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        queue_mouse(w, PointerMoved{static_cast<float>(x), static_cast<float>(y)});
    });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
        if (action == GLFW_PRESS) queue_mouse(w, ButtonPressed{mouse_button(button), mods});
        if (action == GLFW_RELEASE) queue_mouse(w, ButtonReleased{mouse_button(button)});
    });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double dx, double dy) {
        queue_mouse(w, WheelScrolled{true, static_cast<float>(dx), static_cast<float>(dy)});
    });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int code) {
        auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(w));
        if (ui != nullptr) ui->note_character(code);
    });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { mark_input(w); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { mark_input(w); });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { mark_input(w); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { mark_input(w); });
}

// Runs once per frame with the last build's request; an empty one hands control of the shape back
// to ImGui.
void Ui::apply_cursor(std::optional<Cursor> cursor) {
    ImGuiIO& io = ImGui::GetIO();
    if (!cursor) {
        // ImGui's backend sets the shape again from its next frame on.
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
        if (cursor_) spdlog::debug("cursor: none requested");
        cursor_.reset();
        return;
    }
    // Without this flag ImGui's backend would put its own shape back in its next frame.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // A reference into the cache, so that a cursor created on the next line is kept for reuse and
    // freed by the destructor.
    GLFWcursor*& shape = cursors_.at(static_cast<std::size_t>(*cursor));
    if (shape == nullptr) shape = create_cursor(*cursor);
    // A null shape, left by a failed creation, makes GLFW show the default arrow; creation is
    // tried again at the next request.
    glfwSetCursor(window_->glfw(), shape);
    if (cursor_ != cursor) spdlog::debug("cursor: {}", to_string(*cursor));
    cursor_ = cursor;
}

// GLFW takes seconds, so 250 ms is passed as 0.25. An event or a call to wake ends the wait early.
void Ui::wait_for_input(std::chrono::milliseconds timeout) {
    glfwWaitEventsTimeout(std::chrono::duration<double>(timeout).count());
}

// GLFW allows this call from any thread, so a worker can end the wait.
void Ui::wake() {
    glfwPostEmptyEvent();
}

// Returns false when there is no surface to draw into. The event queues are emptied only after
// that test, so input polled in a failed attempt is kept for the next one.
bool Ui::frame(const FrameCallback& callback) {
    glfwPollEvents();
    auto surface = window_->acquire();
    if (!surface) return false;
    renderer_->prepare_frame();

    Frame frame;
    frame.now = std::chrono::steady_clock::now();
    // The exchange leaves the queue empty, so each event is delivered to one frame only.
    frame.key_events = std::exchange(key_events_, {});
    frame.mouse_events = std::exchange(mouse_events_, {});
    // Outside the window the pointer field keeps its default instead of a position.
    if (glfwGetWindowAttrib(window_->glfw(), GLFW_HOVERED) != 0) {
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(window_->glfw(), &x, &y);
        frame.pointer = PointerMoved{static_cast<float>(x), static_cast<float>(y)};
    }
    frame.instance = window_->instance();
    frame.device = window_->device();
    frame.queue = window_->queue();
    frame.target = surface->view.get();
    if (window_->takes_copies()) frame.target_texture = surface->texture.get();
    frame.format = window_->format();
    frame.size = surface->size;
    frame.storage = &renderer_->storage();

    gpu::CommandEncoder encoder;
    // Runs at most twice: a request to build again is honoured in pass 0 and ignored in pass 1.
    for (frame.pass = 0;; ++frame.pass) {
        ImGui_ImplGlfw_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // ImGui needs a positive time step, and the clock may show no progress between two builds.
        io.DeltaTime = std::max(io.DeltaTime, 1e-6F);  // a second build follows at once
        ImGui::NewFrame();
        WGPUCommandEncoderDescriptor descriptor{};
        descriptor.label = gpu::view("Window frame encoder");
        // On a second pass this drops the first encoder, so the commands recorded in it are never
        // submitted.
        encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(window_->device(), &descriptor));
        clear(encoder.get(), surface->view.get(), clear_colour);
        frame.encoder = encoder.get();
        frame.build_again = false;
        callback(frame);
        if (!frame.build_again || frame.pass > 0) break;
        // The first build's widgets are dropped; its input was handled.
        ImGui::EndFrame();
        // Emptied so that the second build does not act on the same key press or click twice.
        frame.key_events.clear();
        frame.mouse_events.clear();
        // Keeps a cursor asked for by the dropped build from outliving it.
        frame.cursor.reset();
    }
    apply_cursor(frame.cursor);

    ImGui::Render();
    renderer_->render(encoder.get(), surface->view.get(), surface->size, *ImGui::GetDrawData());
    submit(window_->queue(), encoder.get());
    window_->present();
    // Only marks the window; run sees the mark at its next loop test, after this frame has been
    // presented.
    if (frame.close) glfwSetWindowShouldClose(window_->glfw(), GLFW_TRUE);
    return true;
}

Status<> device_status(const Window& window) {
    auto lost = window.device_lost();
    if (!lost) return Ok{};
    return Error{"The GPU device was lost (" + *lost +
                 "); nothing more can be drawn, so Glintvale stops."};
}

Result<std::uint64_t> run(const WindowSettings& settings, const FrameCallback& callback,
                          RunOptions options, const FrameLoopHooks& hooks) {
    auto opened = Ui::open(settings);
    if (!opened) return Error{opened.error()};
    Ui& ui = *opened.value();
    if (hooks.opened) hooks.opened(ui);
    std::uint64_t drawn = 0;
    std::uint64_t presented = 0;
    while (!ui.window().should_close()) {
        // Tested before drawing, so a limit of 0 draws nothing and a limit of 3 stops after the
        // third counted frame. The screenshot belongs to this exit alone: closing the window
        // earlier saves none.
        if (options.max_frames && drawn >= *options.max_frames) {
            if (!options.screenshot) break;
            if (auto saved = save_window_png(ui.window(), *options.screenshot); !saved) {
                return Error{"The screenshot was not saved: " + saved.error()};
            }
            break;
        }
        // This path neither polls nor waits, so the hook has to do so itself, for example through
        // wait_for_input; otherwise the loop spins and close requests go unnoticed.
        if (hooks.draw_now && !hooks.draw_now(ui)) continue;
        const auto began = std::chrono::steady_clock::now();
        if (ui.frame(callback)) {
            if (options.on_present) {
                // Frames are numbered from 0 because the count goes up afterwards. The time span
                // includes polling and acquiring the surface.
                options.on_present({presented, began, std::chrono::steady_clock::now(), &ui.window()});
            }
            ++presented;
            // A frame the hook declines to count is still presented but uses up none of
            // max_frames. Without a hook every presented frame counts.
            if (!hooks.counts || hooks.counts()) ++drawn;
            continue;
        }
        // A lost device is one reason a frame had nothing to draw into.
        if (auto device = device_status(ui.window()); !device) return Error{device.error()};
    }
    return drawn;
}

}  // namespace glintvale::ui
