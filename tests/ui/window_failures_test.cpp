// Opening the window where it cannot work comes back as an error text that
// says why, with everything opened so far released: without a display, and
// without a Vulkan driver; a device lost while running ends the frame loop
// with a message instead of spinning without drawing. Runs in a process of
// its own because the Vulkan loader reads the driver list from the
// environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gpu/strings.hpp"
#include "ui/runner.hpp"

namespace glintvale::ui {
namespace {

TEST(WindowFailures, NoDisplayIsAnErrorText) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    auto opened = Ui::open(WindowSettings{});
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("no display"), std::string::npos) << opened.error();
}

TEST(WindowFailures, ALostDeviceEndsTheRunWithTheReason) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    int frames = 0;
    auto ran = run(
        WindowSettings{},
        [&](Frame& frame) {
            if (++frames == 3) {
                wgpuDeviceForceLoss(frame.device, WGPUDeviceLostReason_Unknown,
                                    gpu::view("the driver was reset"));
            }
        },
        RunOptions{.max_frames = 50, .screenshot = std::nullopt});
    ASSERT_FALSE(ran) << "drew " << ran.value() << " frames after the loss";
    EXPECT_EQ(frames, 3);
    EXPECT_NE(ran.error().find("The GPU device was lost"), std::string::npos) << ran.error();
    EXPECT_NE(ran.error().find("the driver was reset"), std::string::npos) << ran.error();
}

// Last: it changes the process's environment for good.
TEST(WindowFailures, NoVulkanDriverIsAnErrorTextNamingTheDriver) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    ::setenv("VK_ICD_FILENAMES", "/nonexistent/glintvale_icd.json", 1);
    ::setenv("VK_DRIVER_FILES", "/nonexistent/glintvale_icd.json", 1);
    auto ran = run(WindowSettings{}, [](Frame&) { ADD_FAILURE() << "no frame can be drawn"; });
    ASSERT_FALSE(ran);
    EXPECT_NE(ran.error().find("No Vulkan GPU adapter"), std::string::npos) << ran.error();
    EXPECT_NE(ran.error().find("mesa-vulkan-drivers"), std::string::npos) << ran.error();
}

}  // namespace
}  // namespace glintvale::ui
