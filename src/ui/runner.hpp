// The frame loop: one window, the ImGui context with its GLFW platform
// backend, and the ImGui renderer.
//
// Each frame polls input, lets the application build its widgets and record
// GPU work of its own (custom widgets) into the frame's command encoder (once
// more when it asks to, so that what its first build changed shows in this
// frame), then draws ImGui on top and presents. Input callbacks only queue: key presses
// and typed characters reach the application as one list with the next frame. Depends on gpu, GLFW
// and ImGui; knows nothing of the game.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "gpu/renderer_storage.hpp"
#include "gpu/webgpu.h"
#include "ui/imgui_renderer.hpp"
#include "ui/key_event.hpp"
#include "ui/window.hpp"

struct ImGuiContext;
struct GLFWcursor;

namespace glintvale::ui {

// Pointer input as GLFW delivered it, positions in logical window pixels
// (y down). A frame gets every event since the previous one, in order, so a
// press and release between two frames are both seen.
enum class MouseButton { Left, Middle, Right, Other };
struct PointerMoved {
    float x = 0.0F;
    float y = 0.0F;
    bool operator==(const PointerMoved&) const = default;
};
struct ButtonPressed {
    MouseButton button = MouseButton::Left;
    int modifiers = 0;  // GLFW modifier bits held at the press
    bool operator==(const ButtonPressed&) const = default;
};
struct ButtonReleased {
    MouseButton button = MouseButton::Left;
    bool operator==(const ButtonReleased&) const = default;
};
// A wheel turn; `lines` when the delta counts lines (GLFW's wheels always do).
struct WheelScrolled {
    bool lines = true;
    float dx = 0.0F;
    float dy = 0.0F;
    bool operator==(const WheelScrolled&) const = default;
};
using MouseEvent = std::variant<PointerMoved, ButtonPressed, ButtonReleased, WheelScrolled>;

// The pointer shapes a view may ask for.
enum class Cursor { Crosshair, Grab, Grabbing, ResizeHorizontal };
std::string_view to_string(Cursor cursor);

// What one frame hands to the application.
struct Frame {
    // The frame clock: when this frame began.
    std::chrono::steady_clock::time_point now;
    // Key presses (with the system's repeats of held keys) and typed
    // characters since the previous frame, in order, each press with the
    // modifiers held at it.
    std::vector<KeyEvent> key_events;
    // Pointer events since the previous frame, in order, and where the
    // pointer is now (none while it is outside the window).
    std::vector<MouseEvent> mouse_events;
    std::optional<PointerMoved> pointer;

    // The pointer shape for the rest of this frame; none leaves it to ImGui
    // (by default the arrow).
    std::optional<Cursor> cursor;

    // GPU work recorded here is drawn before ImGui, into the cleared target.
    WGPUInstance instance = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
    WGPUCommandEncoder encoder = nullptr;
    WGPUTextureView target = nullptr;
    // The target's texture when it takes copies into it; none otherwise.
    WGPUTexture target_texture = nullptr;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    Extent size;  // of the target, in physical pixels
    gpu::RendererStorage* storage = nullptr;

    // Set to close the window once this frame is presented.
    bool close = false;

    // Set while building the frame to build it once more before it is drawn
    // (the state changed in ways the widgets built so far do not show). The
    // second build is `pass` 1; it gets no key or pointer events, which the
    // first one had, and a fresh encoder: GPU work recorded in the first
    // pass is dropped.
    bool build_again = false;
    int pass = 0;

    // Whether Escape went down (not a repeat) in this frame's key events.
    [[nodiscard]] bool escape_pressed() const;
};

// Builds the frame's ImGui widgets and records its extra GPU work.
using FrameCallback = std::function<void(Frame&)>;

class Ui {
  public:
    // Opens the window, creates the ImGui context with the dark theme and the
    // renderer; an error text when there is no display or no Vulkan adapter.
    static Result<std::unique_ptr<Ui>> open(const WindowSettings& settings);

    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    ~Ui();

    Window& window() { return *window_; }
    ImGuiRenderer& renderer() { return *renderer_; }

    // Polls input and draws one frame; false when there was nothing to draw
    // into (minimised, or the surface is being reconfigured).
    bool frame(const FrameCallback& callback);

    // The colour the frame is cleared to before anything is drawn.
    WGPUColor clear_colour;

    // When the player last moved, clicked, scrolled, typed, or the window
    // changed (resized, exposed, focused).
    [[nodiscard]] std::chrono::steady_clock::time_point last_input() const { return last_input_; }
    // The same but for key releases: no widget acts on one, so a release
    // alone changes nothing a frame would show.
    [[nodiscard]] std::chrono::steady_clock::time_point last_input_shown() const {
        return last_input_shown_;
    }

    // Sleeps until an input event arrives, `wake` is called from another
    // thread, or `timeout` has passed; handles the events that came.
    void wait_for_input(std::chrono::milliseconds timeout);

    // Wakes `wait_for_input` from any thread.
    static void wake();

    // Records input now (the input callbacks call it).
    void note_input() {
        last_input_ = std::chrono::steady_clock::now();
        last_input_shown_ = last_input_;
    }
    // Queues a typed character for the next frame.
    void note_character(char32_t code) {
        note_input();
        key_events_.emplace_back(CharacterTyped{code});
    }
    // Queues a pointer event for the next frame.
    void note_mouse(MouseEvent event) {
        note_input();
        mouse_events_.push_back(event);
    }

  private:
    Ui() = default;
    static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);
    void install_activity_callbacks();
    void apply_cursor(std::optional<Cursor> cursor);

    std::unique_ptr<Window> window_;
    ImGuiContext* imgui_ = nullptr;
    bool glfw_backend_ = false;
    std::optional<ImGuiRenderer> renderer_;
    std::vector<KeyEvent> key_events_;
    std::vector<MouseEvent> mouse_events_;
    // Created on first use, destroyed with the window.
    std::array<GLFWcursor*, 4> cursors_{};
    std::optional<Cursor> cursor_;
    std::chrono::steady_clock::time_point last_input_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_input_shown_ = last_input_;
};

// One presented frame, as `RunOptions::on_present` reports it.
struct PresentedFrame {
    // Frames presented before this one by the same loop.
    std::uint64_t index = 0;
    // Before the frame polled input, and after the present call returned.
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point presented;
    Window* window = nullptr;
};

struct RunOptions {
    // Stop after this many drawn frames; run until the window closes without.
    std::optional<std::uint64_t> max_frames;
    // Write the window's image here as a PNG once the last frame is drawn;
    // with it, frames count only once the start-up tasks are done.
    std::optional<std::string> screenshot = {};
    // Called on the GUI thread after each presented frame, for measurements;
    // the game sets none.
    std::function<void(const PresentedFrame&)> on_present = {};
};

// The text that ends the frame loop once the window's device was lost.
Status<> device_status(const Window& window);

// What a loop built on `run` adds to it (the application loop does).
struct FrameLoopHooks {
    // Once the window is open, before the first frame.
    std::function<void(Ui&)> opened;
    // Before each frame: whether to draw one now. False when none is needed
    // yet (the hook may have waited for input meanwhile); it is asked again.
    std::function<bool(Ui&)> draw_now;
    // After each presented frame: whether it counts towards `max_frames`.
    std::function<bool()> counts;
};

// Opens the window and runs frames until it closes (or `max_frames` were
// drawn, after which the screenshot is saved if one is asked for); the
// number of frames drawn, or why the window could not open, why the
// screenshot was not saved or why drawing had to stop (the GPU device was
// lost).
Result<std::uint64_t> run(const WindowSettings& settings, const FrameCallback& callback,
                          RunOptions options = {}, const FrameLoopHooks& hooks = {});

}  // namespace glintvale::ui
