// The task queue: posted messages in order, task results arriving when the
// task finishes (held back by a promise, not by time), waiting for a result,
// finished threads joined, wake-ups that never hold up the thread taking the
// messages, and a queue dropped while a task still runs.
#include "ui/task_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glintvale::ui {
namespace {

using Messages = std::vector<std::string>;

TEST(TaskQueueTest, PostedMessagesComeOutOnceInTheOrderPosted) {
    TaskQueue<std::string> queue;
    EXPECT_EQ(queue.take_all(), Messages{});
    queue.post("Tick");
    queue.post("Compile");
    queue.post("Tick");
    EXPECT_EQ(queue.take_all(), (Messages{"Tick", "Compile", "Tick"}));
    EXPECT_EQ(queue.take_all(), Messages{});
}

TEST(TaskQueueTest, ATaskResultArrivesOnlyWhenTheTaskHasFinished) {
    TaskQueue<std::string> queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.spawn([released] {
        released.wait();
        return std::string("SamplerReady");
    });
    queue.post("FontLoaded");
    EXPECT_EQ(queue.running(), 1U);
    EXPECT_EQ(queue.take_all(), Messages{"FontLoaded"});

    release.set_value();
    EXPECT_EQ(queue.wait_and_take_all(), Messages{"SamplerReady"});
    EXPECT_EQ(queue.running(), 0U);
    // Nothing is left to come: waiting returns at once, empty.
    EXPECT_EQ(queue.wait_and_take_all(), Messages{});
}

TEST(TaskQueueTest, AWaitWithATimeoutEndsWithWhatCameOrWithNothing) {
    using namespace std::chrono_literals;
    TaskQueue<std::string> queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.spawn([released] {
        released.wait();
        return std::string("LevelDrawn");
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.wait_and_take_all(30ms), Messages{}) << "nothing came in time";
    EXPECT_GE(std::chrono::steady_clock::now() - before, 30ms);
    release.set_value();
    EXPECT_EQ(queue.wait_and_take_all(std::chrono::seconds(30)), Messages{"LevelDrawn"});
    // Nothing is left to come: it returns at once.
    EXPECT_EQ(queue.wait_and_take_all(std::chrono::seconds(30)), Messages{});
}

TEST(TaskQueueTest, FinishedTaskThreadsAreJoinedWhenTheirMessagesAreTaken) {
    TaskQueue<std::string> queue;
    constexpr std::size_t k_tasks = 20;
    for (std::size_t i = 0; i < k_tasks; ++i) {
        queue.spawn([] { return std::string("done"); });
    }
    std::size_t taken = 0;
    while (taken < k_tasks) taken += queue.wait_and_take_all().size();
    EXPECT_EQ(queue.take_all(), Messages{});
    EXPECT_EQ(queue.threads(), 0U);

    // A long-running task keeps its thread until it has posted.
    std::promise<void> release;
    queue.spawn([released = release.get_future().share()] {
        released.wait();
        return std::string("late");
    });
    EXPECT_EQ(queue.threads(), 1U);
    release.set_value();
    EXPECT_EQ(queue.wait_and_take_all(), Messages{"late"});
    EXPECT_EQ(queue.take_all(), Messages{});
    EXPECT_EQ(queue.threads(), 0U);
}

// A count that threads raise and others wait for.
class Count {
  public:
    void raise() {
        {
            std::lock_guard lock(mutex_);
            ++value_;
        }
        changed_.notify_all();
    }
    // Waits until the count reaches `value`, at most `timeout`; whether it did.
    bool wait_for(int value, std::chrono::seconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return value_ >= value; });
    }
    int value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
};

// A wake-up stuck in the window system (a display server too busy to take
// the event) holds up neither taking the task's message nor spawning the
// next task, and the wake-up for a message posted meanwhile is not lost. A
// queue that joined a thread still inside its wake-up would wait here until
// the watchdog lets the wake-up go, and the first check fails.
TEST(TaskQueueTest, AWakeUpThatBlocksHoldsUpNeitherTakingNorSpawning) {
    Count entered;
    Count released;  // raised once: the stuck wake-up may return
    std::thread watchdog([&released] {
        if (!released.wait_for(1, std::chrono::seconds(60))) released.raise();
    });
    {
        TaskQueue<std::string> queue;
        queue.on_post([&] {
            entered.raise();
            released.wait_for(1, std::chrono::hours(1));
        });
        queue.spawn([] { return std::string("first"); });
        ASSERT_TRUE(entered.wait_for(1, std::chrono::seconds(60))) << "no wake-up was made";

        EXPECT_EQ(queue.wait_and_take_all(), Messages{"first"});
        queue.spawn([] { return std::string("second"); });
        EXPECT_EQ(queue.wait_and_take_all(), Messages{"second"});
        EXPECT_EQ(released.value(), 0) << "the GUI thread waited for the wake-up to return";
        EXPECT_EQ(entered.value(), 1);

        released.raise();
        EXPECT_TRUE(entered.wait_for(2, std::chrono::seconds(60)))
            << "the second message's wake-up was lost";
    }
    watchdog.join();
}

// The task is released from another thread a moment after the queue starts
// being dropped: a destructor that detached its tasks instead of waiting
// returns before the task finishes.
TEST(TaskQueueTest, DroppingTheQueueWaitsForItsTasks) {
    std::atomic<bool> finished = false;
    std::promise<void> release;
    std::thread releaser;
    {
        TaskQueue<std::string> queue;
        queue.spawn([&finished, released = release.get_future().share()] {
            released.wait();
            finished = true;
            return std::string("late");
        });
        releaser = std::thread([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release.set_value();
        });
    }
    EXPECT_TRUE(finished);
    releaser.join();
}

}  // namespace
}  // namespace glintvale::ui
