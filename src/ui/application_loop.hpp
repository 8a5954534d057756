// Runs an application (application.hpp) in the window.
//
// Each frame: the key presses and the frame clock become messages, every
// message waiting is handled, `view` builds the widgets from the state and
// reports what the player did; when it reported anything, those messages are
// handled and `view` builds the frame again from the changed state before
// it is drawn. With no frame clock subscribed, nothing
// waiting and no recent input, the loop sleeps until input or a finished task
// wakes it, instead of drawing identical frames; while the state awaits a
// result, the frames that only settle wait for it a short while, and the
// frame whose view asked for it waits for it a shorter while before it is
// built again. Depends on the frame loop.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "ui/application.hpp"
#include "ui/fonts.hpp"
#include "ui/runner.hpp"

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
// How long after input or a handled message settling frames wait for a
// result the state awaits; a slower one lets them come again.
inline constexpr std::chrono::milliseconds k_hold{100};
// How long a frame whose input asked for an awaited result waits for it
// before it is drawn, so that one frame shows the input and its result.
inline constexpr std::chrono::milliseconds k_in_frame_wait{25};

}  // namespace detail

// Opens the window and runs `runtime` in it until the window closes (or
// `options.max_frames` frames were drawn): `run`'s frame loop with the
// runtime's messages, its fonts and the waits of an idle window. The error
// when the window could not open or the device was lost.
template <typename State, typename Message>
Result<std::uint64_t> run_application(const WindowSettings& settings,
                                      Runtime<State, Message>& runtime,
                                      const Application<State, Message>& application,
                                      RunOptions options = {}) {
    Fonts fonts;
    struct Reset {
        ~Reset() { set_current_fonts(nullptr); }
    } reset;
    // The messages of registered fonts, queued once their atlas is in.
    std::vector<Message> font_messages;
    auto last_activity = std::chrono::steady_clock::now();
    // When the frame being drawn, or the last one, took its input, and
    // whether a result was awaited then.
    auto input_taken = std::chrono::steady_clock::time_point{};
    bool awaited_before = false;
    bool draw_next = true;
    // Whether start-up was over when the frame being drawn began.
    bool settled = false;

    const auto take_requests = [&] {
        Requests<Message> requests = runtime.take_requests();
        for (auto& font : requests.fonts) {
            fonts.start(std::move(font.font));
            font_messages.push_back(std::move(font.finished));
        }
        if (requests.reload) draw_next = true;
    };

    // The messages of the frame's first view are handled at once and the view
    // is built again, so that a key's effect shows in the frame it arrived
    // for; those of the second view wait for the next frame.
    const auto frame_callback = [&](Frame& frame) {
        if (frame.pass == 0) {
            input_taken = std::chrono::steady_clock::now();
            const Subscriptions<Message> subscriptions = application.subscription(runtime.state());
            awaited_before = subscriptions.awaiting;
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
        // The view asked for a result it awaits: the frame is built again
        // once that has come, or after a short wait without it.
        if (frame.pass == 0 && frame.build_again && !awaited_before &&
            application.subscription(runtime.state()).awaiting) {
            runtime.wait_and_process(detail::k_in_frame_wait);
            runtime.process_pending();
        }
        take_requests();
    };

    FrameLoopHooks hooks;
    hooks.opened = [&](Ui&) {
        fonts.install_default();
        set_current_fonts(&fonts);
        runtime.on_message_posted([] { Ui::wake(); });
        runtime.start();
        take_requests();
    };
    // With no frame clock subscribed, nothing waiting and no recent input, a
    // window waits for input or a finished task instead of drawing.
    hooks.draw_now = [&](Ui& ui) {
        if (fonts.install_ready()) {
            for (auto& message : font_messages) runtime.font_registered(std::move(message));
            font_messages.clear();
            draw_next = true;
        }
        const auto now = std::chrono::steady_clock::now();
        const Subscriptions<Message> subscriptions = application.subscription(runtime.state());
        const auto last = std::max(ui.last_input(), last_activity);
        // Settling waits for an awaited result once every input so far that
        // a frame shows was in a drawn frame (a key let go during the wait
        // is handed over with the result).
        const bool holding = subscriptions.awaiting && ui.last_input_shown() < input_taken &&
                             now - last < detail::k_hold;
        const bool settling = !holding && now - last < detail::k_settle;
        const bool idle = !options.max_frames && !draw_next && !settling && !fonts.building() &&
                          !subscriptions.frames && runtime.process_pending() == 0;
        if (idle) {
            const auto hold_ends = std::chrono::ceil<std::chrono::milliseconds>(
                last + detail::k_hold - now);
            ui.wait_for_input(holding ? std::min(hold_ends, detail::k_idle_wait)
                                      : detail::k_idle_wait);
            // Only input, a task's message or a font wakes the loop early;
            // the next turn decides whether that needs a frame.
            if (runtime.process_pending() > 0) draw_next = true;
            return false;
        }
        draw_next = false;
        settled = !fonts.building() && font_messages.empty() && runtime.running() == 0;
        return true;
    };
    // A screenshot shows the window once start-up is over: frames count from
    // when no task runs and the fonts are in.
    hooks.counts = [&] { return !options.screenshot || settled; };
    return run(settings, frame_callback, options, hooks);
}

}  // namespace glintvale::ui
