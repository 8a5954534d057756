// With no Vulkan driver to be found, creating the sampler gives a clear
// error text instead of stopping the program; the game decides what follows.
// Runs in a process of its own, because the Vulkan loader reads the driver
// list from the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sampler/sampler.hpp"

namespace glintvale::sampler {
namespace {

TEST(SamplerWithoutVulkanDriver, CreationFailsWithAMessageNamingTheDriver) {
    ::setenv("VK_ICD_FILENAMES", "/nonexistent/glintvale_icd.json", 1);
    ::setenv("VK_DRIVER_FILES", "/nonexistent/glintvale_icd.json", 1);
    auto created = Sampler::create(3, 1024);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().rfind("Failed to request sampler device: ", 0), 0u)
        << created.error();
    EXPECT_NE(created.error().find("mesa-vulkan-drivers"), std::string::npos) << created.error();
}

}  // namespace
}  // namespace glintvale::sampler
