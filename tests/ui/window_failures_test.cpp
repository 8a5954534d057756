// Opening the window where it cannot work comes back as an error text that
// says why, with everything opened so far released: without a display, and
// without a Vulkan driver. Runs in a process of its own because the Vulkan
// loader reads the driver list from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
