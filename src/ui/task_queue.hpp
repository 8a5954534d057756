// Messages for the GUI thread: posted ones and the results of background
// tasks.
//
// The application posts messages (inputs, follow-ups of a message) and spawns
// tasks; each task runs on a thread of its own and its result, a message,
// joins the same queue. The GUI thread takes the messages in the order they
// arrived and handles them one at a time, so application state never crosses
// a thread. A task must not throw: expected failures are part of its message.
// Depends on nothing but the standard library.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace glintvale::ui {

template <typename Message>
class TaskQueue {
  public:
    TaskQueue() = default;
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;
    // Waits for the tasks still running; their messages are dropped.
    ~TaskQueue() = default;

    // Queues `message` behind those already waiting.
    void post(Message message) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
        }
        arrived_.notify_all();
    }

    // Runs `task` on a background thread and posts its result.
    void spawn(std::function<Message()> task) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        workers_.emplace_back([this, task = std::move(task)] {
            Message result = task();
            {
                std::lock_guard lock(mutex_);
                messages_.push_back(std::move(result));
                --running_;
            }
            arrived_.notify_all();
        });
    }

    // Every message waiting, oldest first; none when nothing has arrived.
    std::vector<Message> take_all() {
        std::lock_guard lock(mutex_);
        std::vector<Message> taken(std::make_move_iterator(messages_.begin()),
                                   std::make_move_iterator(messages_.end()));
        messages_.clear();
        return taken;
    }

    // Blocks until a message is waiting or no task is running, then takes
    // all that wait (none only when nothing is left to come).
    std::vector<Message> wait_and_take_all() {
        {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [this] { return !messages_.empty() || running_ == 0; });
        }
        return take_all();
    }

    // How many spawned tasks have not posted their message yet.
    std::size_t running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Message> messages_;
    std::size_t running_ = 0;
    // Last, so the threads are joined before what they write to goes.
    std::vector<std::jthread> workers_;
};

}  // namespace glintvale::ui
