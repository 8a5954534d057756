// The application loop in a real window under Xvfb, reporting each presented
// frame to a measuring callback: once per frame, in order, after the frame's
// view was built and its messages handled; a frame whose view reported
// messages is built again from the changed state before it is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/application_loop.hpp"

namespace glintvale::ui {
namespace {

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
    const auto ran = run_application({.title = "Glintvale test",
                                      .width = 640,
                                      .height = 480,
                                      .min_width = 640,
                                      .min_height = 480,
                                      .resizable = true},
                                     runtime, application, options);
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
    const auto ran = run_application({.title = "Glintvale test",
                                      .width = 640,
                                      .height = 480,
                                      .min_width = 640,
                                      .min_height = 480,
                                      .resizable = true},
                                     runtime, application, options);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1})) << "built again only after a message";
    EXPECT_EQ(presented, (std::vector<int>{1, 1})) << "the first frame shows the message's effect";
}

}  // namespace
}  // namespace glintvale::ui
