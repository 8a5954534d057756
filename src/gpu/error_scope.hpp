// Error scopes: catch the errors of a group of GPU calls as values.
//
// Opening a scope pushes one scope per error filter (validation, out of
// memory, internal); `finish` pops them and returns the messages caught, in
// the order the filters were pushed. Anything created from the player's text
// is created inside a scope, so none of it reaches the device's
// uncaptured-error callback.
#pragma once

#include <string>
#include <vector>

#include "gpu/webgpu.h"

namespace glintvale::gpu {

class ErrorScope {
  public:
    ErrorScope(WGPUInstance instance, WGPUDevice device);
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
    // A scope left open is closed and its errors are dropped.
    ~ErrorScope();

    // Closes the scope; the messages of the errors it caught, none when all
    // went well.
    std::vector<std::string> finish();

  private:
    WGPUInstance instance_;
    WGPUDevice device_;
    bool open_ = true;
};

}  // namespace glintvale::gpu
