// Instance, adapter and device set-up on Dawn, and blocking waits.
//
// An adapter is asked for by backend: Vulkan to draw (a machine without a GPU
// uses Mesa's lavapipe), Null to validate shaders without any GPU. An adapter
// whose backend is not the one asked for is refused: Dawn hands out its Null
// adapter when no Vulkan driver suits it, and that adapter draws nothing.
// Devices log loss and uncaptured errors through spdlog. Knows nothing of the
// game.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

enum class Backend { Vulkan, Null };

inline constexpr std::chrono::seconds k_request_timeout{30};

// An instance that can block on futures with a timeout.
Result<Instance> create_instance();

// Blocks until `future` completes or `timeout` passes.
WGPUWaitStatus wait(WGPUInstance instance, WGPUFuture future,
                    std::chrono::nanoseconds timeout = k_request_timeout);

// An adapter on `backend`; `power` says which the machine should pick when it
// has more than one (a discrete GPU before an integrated one for
// HighPerformance), Undefined leaves the choice to Dawn.
Result<Adapter> request_adapter(WGPUInstance instance, Backend backend,
                                WGPUSurface compatible_surface = nullptr,
                                WGPUPowerPreference power = WGPUPowerPreference_Undefined);

// Whether a device is still usable. Its lost callback records a loss that
// its owner did not cause by releasing it (a driver reset, a crash, a forced
// loss); the owner asks before drawing. Safe to use from any thread.
class DeviceHealth {
  public:
    // Why the device was lost; nothing while it is usable.
    [[nodiscard]] std::optional<std::string> lost() const;
    void record_loss(std::string message);

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> lost_;
};

// A device whose loss and uncaptured errors are logged under `label`; a loss
// is also recorded in `health` when one is given.
Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, std::string_view label,
                              std::shared_ptr<DeviceHealth> health = nullptr);

// The backend an adapter runs on.
WGPUBackendType backend_of(WGPUAdapter adapter);

// The power preference an adapter was requested with.
WGPUPowerPreference power_preference_of(WGPUAdapter adapter);

// How many errors, over the whole process, reached a device's uncaptured-error
// callback instead of an error scope. Everything the player's text drives is
// created inside a scope, so this stays where it was across such creations.
std::uint64_t uncaptured_error_count();

// An instance, one adapter and one device with its queue, declared in creation
// order so that they are released in reverse.
struct Context {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;

    // The adapter is requested with `power` (see request_adapter).
    static Result<Context> create(Backend backend, std::string_view device_label,
                                  WGPUPowerPreference power = WGPUPowerPreference_Undefined);
};

}  // namespace glintvale::gpu
