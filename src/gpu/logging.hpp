// The process's logger, configured from the environment.
#pragma once

namespace glintvale::gpu {

// Sets spdlog's levels from SPDLOG_LEVEL (for example "debug" or
// "warn,gpu=debug"); without it, warnings and errors are shown.
void init_logging();

}  // namespace glintvale::gpu
