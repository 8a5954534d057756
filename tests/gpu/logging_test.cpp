// The logger takes its levels from SPDLOG_LEVEL.
#include "gpu/logging.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace glintvale::gpu {
namespace {

TEST(Logging, LevelComesFromTheEnvironment) {
    ::setenv("SPDLOG_LEVEL", "debug", 1);
    init_logging();
    EXPECT_EQ(spdlog::get_level(), spdlog::level::debug);

    ::unsetenv("SPDLOG_LEVEL");
    init_logging();
    EXPECT_EQ(spdlog::get_level(), spdlog::level::warn);
}

}  // namespace
}  // namespace glintvale::gpu
