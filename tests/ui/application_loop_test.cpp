// The application loop in a real window under Xvfb, reporting each presented
// frame to a measuring callback: once per frame, in order, after the frame's
// view was built and its messages handled.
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
    Runtime<int, Built> runtime(0, {}, [](int& state, Built) {
        ++state;
        return Task<Built>{};
    });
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
    EXPECT_EQ(views_before, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(state_before, (std::vector<int>{1, 2, 3, 4}))
        << "each frame's message is handled before its report";
}

}  // namespace
}  // namespace glintvale::ui
