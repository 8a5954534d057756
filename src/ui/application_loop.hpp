// Runs an application (application.hpp) in the window.
//
// Each frame: the key presses and the frame clock become messages, every
// message waiting is handled, `view` builds the widgets from the state and
// reports what the player did; when it reported anything, those messages are
// handled and `view` builds the frame again from the changed state before
// it is drawn. With no frame clock subscribed, nothing
// waiting and no recent input, the loop sleeps until input or a finished task
// wakes it, instead of drawing identical frames. Depends on the frame loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "ui/application.hpp"
#include "ui/fonts.hpp"
#include "ui/runner.hpp"
#include "ui/screenshot.hpp"

namespace glintvale::ui {

// What `view` gets besides the state: the frame (for custom GPU widgets) and
// the way to report messages.
template <typename Message>
class ViewContext {
  public:
    explicit ViewContext(Frame& frame) : frame_(frame) {}
    Frame& frame() { return frame_; }
    // Reports a message; it is handled before the frame is drawn, which is
    // then built again (once; a second build's messages wait for the next
    // frame).
    void emit(Message message) { emitted_.push_back(std::move(message)); }
    std::vector<Message> take() { return std::exchange(emitted_, {}); }

  private:
    Frame& frame_;
    std::vector<Message> emitted_;
};

template <typename State, typename Message>
struct Application {
    std::function<void(const State&, ViewContext<Message>&)> view;
    std::function<Subscriptions<Message>(const State&)> subscription;
};

namespace detail {

// How long after input or a handled message frames keep coming, so that
// ImGui's hover and press feedback settles.
inline constexpr std::chrono::milliseconds k_settle{500};
inline constexpr std::chrono::milliseconds k_idle_wait{500};

}  // namespace detail

// Opens the window and runs `runtime` in it until the window closes (or
// `options.max_frames` frames were drawn). The error when the window could
// not open or the device was lost.
template <typename State, typename Message>
Result<std::uint64_t> run_application(const WindowSettings& settings,
                                      Runtime<State, Message>& runtime,
                                      const Application<State, Message>& application,
                                      RunOptions options = {}) {
    auto opened = Ui::open(settings);
    if (!opened) return Error{opened.error()};
    Ui& ui = *opened.value();
    Fonts fonts;
    fonts.install_default();
    set_current_fonts(&fonts);
    struct Reset {
        ~Reset() { set_current_fonts(nullptr); }
    } reset;
    runtime.on_message_posted([] { Ui::wake(); });
    runtime.start(false);

    std::vector<Message> font_messages;
    auto last_activity = std::chrono::steady_clock::now();
    bool draw_next = true;
    std::uint64_t drawn = 0;
    std::uint64_t presented = 0;

    auto take_requests = [&] {
        Requests requests = runtime.take_requests();
        auto finished = runtime.take_font_messages();
        for (std::size_t i = 0; i < requests.fonts.size(); ++i) fonts.start(requests.fonts[i]);
        for (auto& message : finished) font_messages.push_back(std::move(message));
        if (requests.reload) draw_next = true;
    };

    // The messages of the frame's first view are handled at once and the view
    // is built again, so that a key's effect shows in the frame it arrived
    // for; those of the second view wait for the next frame.
    auto frame_callback = [&](Frame& frame) {
        if (frame.pass == 0) {
            const Subscriptions<Message> subscriptions = application.subscription(runtime.state());
            for (const KeyEvent& event : frame.key_events) {
                if (!subscriptions.keys) break;
                const auto* press = std::get_if<KeyPress>(&event);
                if (press == nullptr || press->repeat) continue;
                if (auto message = subscriptions.keys(*press)) {
                    runtime.dispatch(std::move(*message));
                }
            }
            if (subscriptions.frames) runtime.dispatch(subscriptions.frames(frame.now));
            if (runtime.process_pending() > 0) last_activity = std::chrono::steady_clock::now();
        }

        ViewContext<Message> context(frame);
        application.view(runtime.state(), context);
        auto emitted = context.take();
        if (!emitted.empty()) {
            last_activity = std::chrono::steady_clock::now();
            frame.build_again = true;
        }
        for (auto& message : emitted) runtime.dispatch(std::move(message));
        runtime.process_pending();
        take_requests();
    };

    take_requests();
    while (!ui.window().should_close()) {
        if (options.max_frames && drawn >= *options.max_frames) {
            if (!options.screenshot) break;
            if (auto failed = save_window_png(ui.window(), *options.screenshot)) {
                return Error{"The screenshot was not saved: " + *failed};
            }
            break;
        }
        if (fonts.install_ready()) {
            for (auto& message : font_messages) runtime.font_registered(std::move(message));
            font_messages.clear();
            draw_next = true;
        }
        const auto now = std::chrono::steady_clock::now();
        const bool settling =
            now - ui.last_input() < detail::k_settle || now - last_activity < detail::k_settle;
        const bool idle = !options.max_frames && !draw_next && !settling && !fonts.building() &&
                          !application.subscription(runtime.state()).frames &&
                          runtime.process_pending() == 0;
        if (idle) {
            ui.wait_for_input(detail::k_idle_wait);
            // Only input, a task's message or a font wakes the loop early;
            // the next turn decides whether that needs a frame.
            if (runtime.process_pending() > 0) draw_next = true;
            continue;
        }
        draw_next = false;
        // A screenshot shows the window once start-up is over: frames count
        // from when no task runs and the fonts are in.
        const bool settled = !fonts.building() && font_messages.empty() && runtime.running() == 0;
        const auto began = std::chrono::steady_clock::now();
        if (ui.frame(frame_callback)) {
            if (options.on_present) {
                options.on_present(
                    {presented, began, std::chrono::steady_clock::now(), &ui.window()});
            }
            ++presented;
            if (!options.screenshot || settled) ++drawn;
            continue;
        }
        // A lost device is one reason a frame had nothing to draw into.
        if (auto lost = lost_device_error(ui.window())) return Error{*lost};
    }
    return drawn;
}

}  // namespace glintvale::ui
