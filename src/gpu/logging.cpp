// spdlog set up once from SPDLOG_LEVEL; nothing else of the GPU layer.
#include "gpu/logging.hpp"

#include <spdlog/cfg/env.h>
#include <spdlog/spdlog.h>

namespace glintvale::gpu {

void init_logging() {
    spdlog::set_level(spdlog::level::warn);
    spdlog::cfg::load_env_levels();
}

}  // namespace glintvale::gpu
