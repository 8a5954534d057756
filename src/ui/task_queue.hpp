// Messages for the GUI thread: posted ones and the results of background
// tasks.
//
// The application posts messages (inputs, follow-ups of a message) and spawns
// tasks; each task runs on a thread of its own and its result, a message,
// joins the same queue. The GUI thread takes the messages in the order they
// arrived and handles them one at a time, so application state never crosses
// a thread. A task must not throw: expected failures are part of its message.
// A task's thread is joined once its message has been posted, the next time
// the GUI thread takes messages or spawns a task, so a long session keeps no
// finished threads. A task's thread does nothing after posting but return:
// the wake-up of a loop waiting for input (a call into the window system,
// which a busy display server can hold up) is made by a thread of the
// queue's own, so the GUI thread never joins a thread that is still in it.
// Depends on nothing but the standard library.
#pragma once

#include <algorithm>
#include <chrono>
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
    // Waits for the tasks still running, then for a wake-up under way; their
    // messages are dropped, and no later wake-up is made.
    ~TaskQueue() {
        workers_.clear();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_due_changed_.notify_all();
    }

    // Queues `message` behind those already waiting.
    void post(Message message) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
        }
        arrived_.notify_all();
    }

    // Calls `wake` after a task's message was posted, so that a loop waiting
    // for input learns of it: on a thread of the queue's own, once for all
    // the messages posted since the last call began. Set once, before
    // spawning.
    void on_post(std::function<void()> wake) {
        wake_ = std::move(wake);
        waker_ = std::jthread([this] { make_wakes(); });
    }

    // Runs `task` on a background thread and posts its result.
    void spawn(std::function<Message()> task) {
        join_finished();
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
                finished_.push_back(std::this_thread::get_id());
                wake_due_ = true;
            }
            arrived_.notify_all();
            wake_due_changed_.notify_all();
        });
    }

    // Every message waiting, oldest first; none when nothing has arrived.
    std::vector<Message> take_all() {
        join_finished();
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
            arrived_.wait(lock, [this] { return nothing_to_wait_for(); });
        }
        return take_all();
    }

    // The same, waiting at most `timeout`: none when nothing came by then.
    std::vector<Message> wait_and_take_all(std::chrono::steady_clock::duration timeout) {
        {
            std::unique_lock lock(mutex_);
            arrived_.wait_for(lock, timeout, [this] { return nothing_to_wait_for(); });
        }
        return take_all();
    }

    // How many spawned tasks have not posted their message yet.
    std::size_t running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }

    // How many task threads are held, finished ones not yet joined included.
    std::size_t threads() const { return workers_.size(); }

  private:
    // A message waits, or none is left to come; with the mutex held.
    bool nothing_to_wait_for() const { return !messages_.empty() || running_ == 0; }

    // The waker's loop: one wake-up for every batch of messages posted while
    // the last one was being made, none once the queue is going.
    void make_wakes() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_due_changed_.wait(lock, [this] { return wake_due_ || stopping_; });
            if (stopping_) return;
            wake_due_ = false;
            lock.unlock();
            wake_();
            lock.lock();
        }
    }

    // Joins the threads whose tasks have posted their message; they have
    // nothing left to do but return.
    void join_finished() {
        std::vector<std::thread::id> finished;
        {
            std::lock_guard lock(mutex_);
            finished.swap(finished_);
        }
        for (const std::thread::id id : finished) {
            auto worker = std::find_if(workers_.begin(), workers_.end(),
                                       [id](const std::jthread& t) { return t.get_id() == id; });
            if (worker == workers_.end()) continue;
            worker->join();
            workers_.erase(worker);
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Message> messages_;
    std::size_t running_ = 0;
    std::vector<std::thread::id> finished_;
    std::function<void()> wake_;
    std::condition_variable wake_due_changed_;
    bool wake_due_ = false;  // a message was posted since the last wake-up began
    bool stopping_ = false;
    // After what it reads, so that it is joined first of all but the task
    // threads; without a wake-up set it never starts.
    std::jthread waker_;
    // Last, so the threads are joined before what they write to goes. Only
    // the owning thread touches the list itself.
    std::vector<std::jthread> workers_;
};

}  // namespace glintvale::ui
