#include "gpu/logging.hpp"

#include <spdlog/cfg/env.h>
#include <spdlog/spdlog.h>

namespace glintvale::gpu {

void init_logging() {
    spdlog::set_level(spdlog::level::warn);
    spdlog::cfg::load_env_levels();
}

}  // namespace glintvale::gpu
