// With no Vulkan driver to be found, the adapter request is refused with a
// message that names the driver to install, instead of handing out Dawn's
// Null adapter that draws nothing. Runs in a process of its own, because the
// Vulkan loader reads the driver list from the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gpu/context.hpp"

namespace glintvale::gpu {
namespace {

TEST(NoVulkanDriver, AdapterRequestIsRefusedNamingTheDriver) {
    ::setenv("VK_ICD_FILENAMES", "/nonexistent/glintvale_icd.json", 1);
    ::setenv("VK_DRIVER_FILES", "/nonexistent/glintvale_icd.json", 1);
    auto instance = create_instance();
    ASSERT_TRUE(instance) << instance.error();
    auto adapter = request_adapter(instance.value().get(), Backend::Vulkan);
    ASSERT_FALSE(adapter);
    EXPECT_NE(adapter.error().find("No Vulkan GPU adapter"), std::string::npos) << adapter.error();
    EXPECT_NE(adapter.error().find("mesa-vulkan-drivers"), std::string::npos) << adapter.error();
}

}  // namespace
}  // namespace glintvale::gpu
