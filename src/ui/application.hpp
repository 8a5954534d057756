// The message, update and view layer over the frame loop.
//
// An application is a state, a message type and four functions: `update`
// changes the state for one message and may return a follow-up task, `view`
// builds the frame's widgets from the state and reports the messages its
// widgets send, `subscription` says which clock and key messages the state
// wants, and the start-up tasks come with the initial state. `Runtime` is
// the headless core (state, message queue, background tasks) that the window
// loop and headless runs share, so both go through the same `update`. The
// state changes only inside `update`, on the thread that owns the runtime.
// Depends on the task queue and the key events alone; the window loop is in application_loop.hpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ui/key_event.hpp"
#include "ui/task_queue.hpp"

namespace glintvale::ui {

using Instant = std::chrono::steady_clock::time_point;

// The font a `Task::register_font` adds: TrueType bytes that outlive the
// program (an embedded constant), under a family name, at the sizes the
// interface uses.
struct FontRequest {
    std::string_view family;
    std::string_view bytes;
    std::vector<float> sizes;
};

// A follow-up of a message, or a start-up task.
template <typename Message>
class Task {
  public:
    // No follow-up.
    Task() = default;

    // Queues `message` behind the messages already waiting.
    static Task done(Message message) { return Task(Yield{std::move(message)}); }

    // Runs `work` on a background thread; its result is queued when it ends.
    static Task perform(std::function<Message()> work) { return Task(Perform{std::move(work)}); }

    // Rebuilds and redraws the interface; nothing comes back.
    static Task reload() { return Task(Reload{}); }

    // Registers a font with the text system off the GUI thread, then queues
    // `finished` (also when the font could not be used).
    static Task register_font(FontRequest font, Message finished) {
        return Task(RegisterFont{std::move(font), std::move(finished)});
    }

    // Every task of `tasks`, in order.
    static Task batch(std::vector<Task> tasks) { return Task(Batch{std::move(tasks)}); }

    struct None {};
    struct Yield {
        Message message;
    };
    struct Perform {
        std::function<Message()> work;
    };
    struct Reload {};
    struct RegisterFont {
        FontRequest font;
        Message finished;
    };
    struct Batch {
        std::vector<Task> tasks;
    };
    using Kind = std::variant<None, Yield, Perform, Reload, RegisterFont, Batch>;

    [[nodiscard]] bool empty() const { return std::holds_alternative<None>(kind_); }
    [[nodiscard]] Kind& kind() { return kind_; }
    [[nodiscard]] const Kind& kind() const { return kind_; }

  private:
    explicit Task(Kind kind) : kind_(std::move(kind)) {}
    Kind kind_;
};

// The clock and key messages a state wants.
template <typename Message>
struct Subscriptions {
    // The frame clock: one message per drawn frame with the frame's instant.
    // Without one, a window with nothing else to do waits for input instead
    // of drawing identical frames.
    std::function<Message(Instant)> frames;
    // Key presses (not the system's repeats of a held key); nothing for keys
    // that send no message.
    std::function<std::optional<Message>(KeyPress)> keys;
    // A result the window will show is on its way (a task is working on it).
    // Until it comes, frames that would only let ImGui's feedback settle are
    // not drawn, for a short while after the last input: on a machine with
    // few cores they would take the time the task needs, and the result
    // would wait for the frame in progress. Input is drawn as ever.
    bool awaiting = false;
};

// What the toolkit must do besides handling messages; filled by `Runtime`
// for the loop that drives it.
template <typename Message>
struct Requests {
    bool reload = false;
    // Fonts to register, each with the message that follows its registration.
    std::vector<typename Task<Message>::RegisterFont> fonts;
};

// Where a runtime's application runs. Headless, font registrations are
// answered at once; in a window the window loop takes them through
// `take_requests`.
enum class Host { Headless, Window };

// The headless core of an application: its state, the queue of messages
// waiting and the background tasks.
template <typename State, typename Message>
class Runtime {
  public:
    using Update = std::function<Task<Message>(State&, Message)>;

    // Takes the initial state; the start-up tasks begin with `start`, or
    // with the first message handled.
    Runtime(State state, Task<Message> startup, Update update, Host host)
        : state_(std::move(state)),
          update_(std::move(update)),
          startup_(std::move(startup)),
          host_(host) {}

    // Starts the start-up tasks once.
    void start() {
        if (started_) return;
        started_ = true;
        run(std::move(startup_));
    }

    [[nodiscard]] const State& state() const { return state_; }

    // Handles `message` now and starts its follow-up.
    void dispatch(Message message) {
        start();
        run(update_(state_, std::move(message)));
    }

    // Handles every message waiting, and the follow-ups they queue, up to
    // `limit` messages; how many were handled.
    std::size_t process_pending(std::size_t limit = 256) {
        start();
        std::size_t handled = 0;
        while (handled < limit) {
            auto messages = queue_.take_all();
            if (messages.empty()) break;
            for (auto& message : messages) {
                dispatch(std::move(message));
                ++handled;
            }
        }
        return handled;
    }

    // Blocks until a message is waiting or no task is running, then handles
    // what waits; false when nothing was left to come.
    bool wait_and_process() {
        start();
        return dispatch_all(queue_.wait_and_take_all());
    }

    // The same, waiting at most `timeout`; false when nothing came by then.
    bool wait_and_process(std::chrono::steady_clock::duration timeout) {
        start();
        return dispatch_all(queue_.wait_and_take_all(timeout));
    }

    // Background tasks still running.
    [[nodiscard]] std::size_t running() const { return queue_.running(); }

    // Called from a task's thread after its message was queued (the window
    // loop wakes its event wait with it).
    void on_message_posted(std::function<void()> wake) { queue_.on_post(std::move(wake)); }

    // Takes the toolkit requests gathered since the last call.
    Requests<Message> take_requests() { return std::exchange(requests_, {}); }

    // Queues the message of a font registration that the toolkit finished.
    void font_registered(Message finished) { queue_.post(std::move(finished)); }

  private:
    // Handles `messages`; false when there were none.
    bool dispatch_all(std::vector<Message> messages) {
        if (messages.empty()) return false;
        for (auto& message : messages) dispatch(std::move(message));
        return true;
    }

    void run(Task<Message> task) {
        std::visit([this](auto& kind) { begin(kind); }, task.kind());
    }
    void begin(typename Task<Message>::None&) {}
    void begin(typename Task<Message>::Yield& yield) { queue_.post(std::move(yield.message)); }
    void begin(typename Task<Message>::Perform& perform) { queue_.spawn(std::move(perform.work)); }
    void begin(typename Task<Message>::Reload&) { requests_.reload = true; }
    void begin(typename Task<Message>::RegisterFont& font) {
        if (host_ == Host::Headless) {
            queue_.post(std::move(font.finished));
            return;
        }
        requests_.fonts.push_back(std::move(font));
    }
    void begin(typename Task<Message>::Batch& batch) {
        for (auto& task : batch.tasks) run(std::move(task));
    }

    State state_;
    Update update_;
    Task<Message> startup_;
    Host host_;
    bool started_ = false;
    Requests<Message> requests_;
    // Last: its destructor joins the task threads, which post into it.
    TaskQueue<Message> queue_;
};

}  // namespace glintvale::ui
