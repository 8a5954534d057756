// The application loop in a real window under Xvfb, reporting each presented
// frame to a measuring callback: once per frame, in order, after the frame's
// view was built and its messages handled; a frame whose view reported
// messages is built again from the changed state before it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "ui/application_loop.hpp"

namespace glintvale::ui {
namespace {

const WindowSettings k_window{.title = "Glintvale test",
                              .width = 640,
                              .height = 480,
                              .min_width = 640,
                              .min_height = 480,
                              .resizable = true};

// The one message: a frame was built.
struct Built {};

TEST(ApplicationLoop, ReportsEachPresentedFrameAfterItsView) {
    std::vector<PresentedFrame> frames;
    std::vector<int> views_before;
    std::vector<int> state_before;
    int views = 0;
    Runtime<int, Built> runtime(
        0, {},
        [](int& state, Built) {
            ++state;
            return Task<Built>{};
        },
        Host::Window);
    const Application<int, Built> application{[&](const int&, ViewContext<Built>& view) {
                                                  ++views;
                                                  view.emit(Built{});
                                              },
                                              [](const int&) { return Subscriptions<Built>{}; }};
    RunOptions options;
    options.max_frames = 4;
    options.on_present = [&](const PresentedFrame& frame) {
        frames.push_back(frame);
        views_before.push_back(views);
        state_before.push_back(runtime.state());
    };
    const auto ran = run_application(k_window, runtime, application, options);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(ran.value(), 4U);
    ASSERT_EQ(frames.size(), 4U);
    ASSERT_NE(frames[0].window, nullptr);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, i);
        EXPECT_EQ(frames[i].window, frames[0].window);
        EXPECT_LE(frames[i].began, frames[i].presented);
        if (i > 0) {
            EXPECT_LE(frames[i - 1].presented, frames[i].began);
        }
    }
    EXPECT_EQ(views_before, (std::vector<int>{2, 4, 6, 8})) << "every frame is built twice";
    EXPECT_EQ(state_before, (std::vector<int>{2, 4, 6, 8}))
        << "each frame's messages are handled before its report";
}

TEST(ApplicationLoop, AMessageAViewReportsShowsInTheSameFrame) {
    std::vector<int> seen;        // the state each view saw
    std::vector<int> presented;   // the state the last view before each present saw
    Runtime<int, Built> runtime(
        0, {},
        [](int& state, Built) {
            ++state;
            return Task<Built>{};
        },
        Host::Window);
    const Application<int, Built> application{[&](const int& state, ViewContext<Built>& view) {
                                                  seen.push_back(state);
                                                  if (state == 0) view.emit(Built{});
                                              },
                                              [](const int&) { return Subscriptions<Built>{}; }};
    RunOptions options;
    options.max_frames = 2;
    options.on_present = [&](const PresentedFrame&) { presented.push_back(seen.back()); };
    const auto ran = run_application(k_window, runtime, application, options);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1})) << "built again only after a message";
    EXPECT_EQ(presented, (std::vector<int>{1, 1})) << "the first frame shows the message's effect";
}

using Clock = std::chrono::steady_clock;

// The state of a window that asks a task for a result once it has been
// quiet for longer than its frames settle, and closes once the result is in.
struct Asking {
    bool awaits = false;  // whether the subscription says the result is awaited
    std::chrono::milliseconds work{0};
    // Whether a key held down is let go while the result is worked on, and
    // how xdotool's press and release went (0 when they went through).
    bool let_go = false;
    std::shared_ptr<std::atomic<int>> key_status = std::make_shared<std::atomic<int>>(0);
    bool asked = false;
    bool awaiting = false;
    bool answered = false;
    Clock::time_point asked_at;
    Clock::time_point answered_at;
};
enum class Step { Tick, Ask, Answer };

// Asks once; the answer comes from a task that works for `work`.
Task<Step> asking_update(Asking& state, Step step) {
    if (step == Step::Answer) {
        state.awaiting = false;
        state.answered = true;
        state.answered_at = Clock::now();
    }
    if (step != Step::Ask) return {};
    state.asked = true;
    state.awaiting = true;
    state.asked_at = Clock::now();
    return Task<Step>::perform([work = state.work, let_go = state.let_go,
                                status = state.key_status] {
        const auto until = Clock::now() + work;
        if (let_go) {
            std::this_thread::sleep_for(work / 4);
            if (std::system("xdotool keyup x") != 0) *status = 1;
        }
        std::this_thread::sleep_until(until);
        return Step::Answer;
    });
}

bool pressed_x(const Frame& frame) {
    return std::any_of(frame.key_events.begin(), frame.key_events.end(), [](const KeyEvent& event) {
        const auto* press = std::get_if<KeyPress>(&event);
        return press != nullptr && press->key == GLFW_KEY_X;
    });
}

struct AskingCase {
    const char* name;
    bool awaits;
    std::chrono::milliseconds work;
    bool let_go;  // the result is asked for on a key press, and the key let go meanwhile
};

// Frames that only settle wait a short while for a result the state awaits:
// none begins while a quick one is worked on, not even for a key let go
// meanwhile, and once the wait is over they come again while a slow one
// still is. The frame that asked for it waits a shorter while, and shows a
// result that came by then. A result not awaited leaves frames coming all
// along.
TEST(ApplicationLoop, FramesThatOnlySettleWaitAShortWhileForAnAwaitedResult) {
    using std::chrono::milliseconds;
    const std::vector<AskingCase> cases{
        {"not awaited", false, milliseconds(200), false},
        {"awaited, quicker than the frame that asked waits", true, milliseconds(0), false},
        {"awaited, quicker than the wait", true, milliseconds(60), false},
        {"awaited, a key let go meanwhile", true, milliseconds(80), true},
        {"awaited, slower than the wait", true, milliseconds(400), false},
    };
    for (const AskingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Clock::time_point> began;
        std::vector<Clock::time_point> presented;
        Asking initial;
        initial.awaits = c.awaits;
        initial.work = c.work;
        initial.let_go = c.let_go;
        Runtime<Asking, Step> runtime(std::move(initial), {}, &asking_update,
                                      Host::Window);
        const auto opened = Clock::now();
        bool key_down = false;
        bool view_saw_answer = false;  // by the last view built
        std::vector<bool> shows_answer;  // by each frame presented
        const Application<Asking, Step> application{
            [&](const Asking& state, ViewContext<Step>& view) {
                view_saw_answer = state.answered;
                if (state.answered) view.frame().close = true;
                // Start-up's window events are long drawn by then.
                if (state.asked || Clock::now() - opened < std::chrono::seconds(1)) return;
                if (!state.let_go || pressed_x(view.frame())) {
                    view.emit(Step::Ask);
                } else if (!key_down && std::system("xdotool keydown x") != 0) {
                    *state.key_status = 1;
                } else {
                    key_down = true;
                }
            },
            [](const Asking& state) {
                Subscriptions<Step> subscriptions;
                // The clock only until the result is asked for.
                if (!state.asked) subscriptions.frames = [](Instant) { return Step::Tick; };
                subscriptions.awaiting = state.awaits && state.awaiting;
                return subscriptions;
            }};
        RunOptions options;
        options.on_present = [&](const PresentedFrame& frame) {
            began.push_back(frame.began);
            presented.push_back(frame.presented);
            shows_answer.push_back(view_saw_answer);
        };
        const auto ran = run_application(k_window, runtime, application, options);
        ASSERT_TRUE(ran) << ran.error();
        const Asking& state = runtime.state();
        ASSERT_TRUE(state.answered);
        ASSERT_EQ(*state.key_status, 0) << "xdotool did not press or let go of the key";
        // The wait counts from just before the result was asked for; a
        // result late on a busy machine may see frames after it.
        const auto hold_ends = state.asked_at + detail::k_hold;
        const auto surely_held =
            std::min(state.answered_at, hold_ends - std::chrono::milliseconds(10));
        const auto count = [&](Clock::time_point from, Clock::time_point to) {
            return std::count_if(began.begin(), began.end(),
                                 [&](Clock::time_point at) { return from <= at && at < to; });
        };
        if (!c.awaits) {
            EXPECT_GT(count(state.asked_at, state.answered_at), 3)
                << "settling frames come while the result is worked on";
        } else {
            EXPECT_EQ(count(state.asked_at, surely_held), 0) << "no frame began within the wait";
        }
        if (c.awaits && c.work > detail::k_hold) {
            EXPECT_GT(count(hold_ends, state.answered_at), 3) << "frames came again after it";
        }
        // The frame that asked: the one drawn as the result was asked for.
        std::size_t asking = 0;
        while (asking < began.size() && presented[asking] < state.asked_at) ++asking;
        ASSERT_LT(asking, began.size());
        ASSERT_LT(began[asking], state.asked_at);
        if (c.awaits && state.answered_at < state.asked_at + detail::k_in_frame_wait -
                                                 std::chrono::milliseconds(5)) {
            EXPECT_TRUE(shows_answer[asking]) << "the frame that asked shows it";
        }
        if (c.work > detail::k_hold) {
            EXPECT_FALSE(shows_answer[asking]) << "it waits a short while only";
        }
        EXPECT_TRUE(!presented.empty() && presented.back() > state.answered_at)
            << "the result is drawn";
    }
}

}  // namespace
}  // namespace glintvale::ui
