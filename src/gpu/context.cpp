// Dawn set-up: instance with timed waits, adapter by backend, device with
// logging callbacks.
#include "gpu/context.hpp"

#include <spdlog/spdlog.h>

#include <atomic>
#include <optional>
#include <utility>

#include "gpu/strings.hpp"

namespace glintvale::gpu {

namespace {

// Brings up WebGPU in a fixed order, instance, adapter, device and queue, turning each
// asynchronous request into a blocking call. A request hands a stack-held answer to a callback,
// waits on the future, and then reads what the callback left there. Failures come back as error
// texts, and a later step is not tried after an earlier one fails. Each device also gets a
// heap-allocated log record that its callbacks share; the lost callback frees it. This
// process-wide counter is raised by the uncaptured-error callback and read from outside.
std::atomic<std::uint64_t> g_uncaptured_errors{0};

const char* backend_name(WGPUBackendType type) {
    switch (type) {
        case WGPUBackendType_Null:
            return "Null";
        case WGPUBackendType_WebGPU:
            return "WebGPU";
        case WGPUBackendType_D3D11:
            return "D3D11";
        case WGPUBackendType_D3D12:
            return "D3D12";
        case WGPUBackendType_Metal:
            return "Metal";
        case WGPUBackendType_Vulkan:
            return "Vulkan";
        case WGPUBackendType_OpenGL:
            return "OpenGL";
        case WGPUBackendType_OpenGLES:
            return "OpenGLES";
        default:
            return "unknown";
    }
}

// The Null backend needs no driver, so its message leaves out the advice on installing one;
// `detail` carries the specific reason in both cases.
std::string missing_adapter_message(Backend backend, std::string_view detail) {
    if (backend == Backend::Null) {
        return "Could not create the shader validation device: " + std::string(detail);
    }
    return "No Vulkan GPU adapter is available (" + std::string(detail) +
           "). Glintvale draws with Vulkan: install your GPU's Vulkan driver, or on a "
           "machine without a GPU Mesa's lavapipe (Debian package mesa-vulkan-drivers, "
           "version 25 or later).";
}

// What a device's callbacks need, kept alive for as long as they may run.
struct DeviceLog {
    std::string label;
    // Shared with the owner, so a loss can still be recorded after the owner has dropped its own
    // reference. May be null, and then a loss is just logged.
    std::shared_ptr<DeviceHealth> health;
};

// Tells a release from a real loss by the reason. Destroyed and CallbackCancelled follow from the
// owner letting go, so they are logged at debug level and leave the health untouched; any other
// reason is logged as an error and recorded. The label is copied out first, and `log` must not be
// used after the delete.
void on_device_lost(WGPUDevice const*, WGPUDeviceLostReason reason, WGPUStringView message,
                    void* userdata1, void*) {
    auto* log = static_cast<DeviceLog*>(userdata1);
    const std::string label = log != nullptr ? log->label : std::string("device");
    if (reason == WGPUDeviceLostReason_Destroyed ||
        reason == WGPUDeviceLostReason_CallbackCancelled) {
        spdlog::debug("GPU device '{}' released: {}", label, to_string(message));
    } else {
        spdlog::error("GPU device '{}' lost: {}", label, to_string(message));
        if (log != nullptr && log->health) log->health->record_loss(to_string(message));
    }
    delete log;  // the lost callback runs exactly once, last
}

void on_uncaptured_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message,
                         void* userdata1, void*) {
    // Relaxed order is enough: the number stands alone and publishes no other data between
    // threads.
    g_uncaptured_errors.fetch_add(1, std::memory_order_relaxed);
    // Borrowed here, never freed: this callback may run many times, and the lost callback still
    // needs the record.
    auto* log = static_cast<DeviceLog*>(userdata1);
    spdlog::error("GPU error on '{}' (type {}): {}", log != nullptr ? log->label : "device",
                  static_cast<int>(type), to_string(message));
}

// The answer to an adapter or device request: the object, or why none came.
template <typename Raw>
struct Answer {
    Raw object = nullptr;
    std::string message;
};

// One callback body for both request kinds; the success value is a template argument because each
// kind has its own status enum. On success the reference passed in now belongs to whoever reads
// the answer. On failure `object` stays null, which is how the caller recognises it, and the
// message is copied because the view is valid only during the callback.
template <typename Status, typename Raw, Status k_success>
void receive(Status status, Raw object, WGPUStringView message, void* userdata1, void*) {
    auto* answer = static_cast<Answer<Raw>*>(userdata1);
    if (status == k_success) {
        answer->object = object;
    } else {
        answer->message = to_string(message);
    }
}

}  // namespace

std::optional<std::string> DeviceHealth::lost() const {
    std::lock_guard lock(mutex_);
    return lost_;
}

void DeviceHealth::record_loss(std::string message) {
    std::lock_guard lock(mutex_);
    // The first loss wins, so a later report cannot overwrite the original cause.
    if (!lost_) lost_ = std::move(message);
}

std::uint64_t uncaptured_error_count() {
    return g_uncaptured_errors.load(std::memory_order_relaxed);
}

Result<Instance> create_instance() {
    WGPUInstanceDescriptor descriptor{};
    // Without this capability, a wait with a nonzero timeout is refused, and every request here
    // relies on one. A maximum of one future matches `wait`, which passes exactly one.
    descriptor.capabilities.timedWaitAnyEnable = 1;
    descriptor.capabilities.timedWaitAnyMaxCount = 1;
    WGPUInstance raw = wgpuCreateInstance(&descriptor);
    if (raw == nullptr) return Error{"Could not create a WebGPU instance"};
    return Instance::adopt(raw);
}

WGPUWaitStatus wait(WGPUInstance instance, WGPUFuture future, std::chrono::nanoseconds timeout) {
    WGPUFutureWaitInfo info{};
    info.future = future;
    // The API counts in nanoseconds, so the default of 30 seconds is passed as 30,000,000,000. The
    // timeout must not be negative, since the conversion is to an unsigned number.
    return wgpuInstanceWaitAny(instance, 1, &info, static_cast<std::uint64_t>(timeout.count()));
}

WGPUBackendType backend_of(WGPUAdapter adapter) {
    WGPUAdapterInfo info{};
    if (wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) {
        // Undefined equals neither backend that can be requested, so an adapter that cannot be
        // queried is refused by `request_adapter`.
        return WGPUBackendType_Undefined;
    }
    const WGPUBackendType type = info.backendType;
    // The query allocates the strings inside `info`, which have to be given back; the enum was a
    // plain value and is already copied.
    wgpuAdapterInfoFreeMembers(info);
    return type;
}

WGPUPowerPreference power_preference_of(WGPUAdapter adapter) {
    WGPUDawnAdapterPropertiesPowerPreference power{};
    // The tag tells the implementation which structure hangs on the chain. It fills in `power`
    // during the query, and since that lives on this stack frame, freeing the members of `info`
    // does not affect it.
    power.chain.sType = WGPUSType_DawnAdapterPropertiesPowerPreference;
    WGPUAdapterInfo info{};
    info.nextInChain = &power.chain;
    if (wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) {
        return WGPUPowerPreference_Undefined;
    }
    wgpuAdapterInfoFreeMembers(info);
    return power.powerPreference;
}

Result<Adapter> request_adapter(WGPUInstance instance, Backend backend,
                                WGPUSurface compatible_surface, WGPUPowerPreference power) {
    Answer<WGPUAdapter> answer;
    WGPURequestAdapterOptions options{};
    options.featureLevel = WGPUFeatureLevel_Core;
    options.backendType =
        backend == Backend::Vulkan ? WGPUBackendType_Vulkan : WGPUBackendType_Null;
    options.compatibleSurface = compatible_surface;
    options.powerPreference = power;

    WGPURequestAdapterCallbackInfo callback{};
    // The callback runs inside `wait`, so after a successful wait `answer` is filled in and can be
    // read without a lock.
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback =
        receive<WGPURequestAdapterStatus, WGPUAdapter, WGPURequestAdapterStatus_Success>;
    callback.userdata1 = &answer;

    const WGPUFuture future = wgpuInstanceRequestAdapter(instance, &options, callback);
    if (wait(instance, future) != WGPUWaitStatus_Success) {
        return Error{missing_adapter_message(backend, "the adapter request did not finish")};
    }
    if (answer.object == nullptr) {
        return Error{missing_adapter_message(
            backend, answer.message.empty() ? "no adapter found" : answer.message)};
    }
    // Owned before the backend is checked, so that a refused adapter is released on return. Asking
    // for Vulkan and being given Null, for example, ends in the text "the only adapter offered
    // runs on the Null backend".
    Adapter adapter = Adapter::adopt(answer.object);
    const WGPUBackendType expected = options.backendType;
    const WGPUBackendType actual = backend_of(adapter.get());
    if (actual != expected) {
        return Error{
            missing_adapter_message(backend, std::string("the only adapter offered runs on the ") +
                                                 backend_name(actual) + " backend")};
    }
    return adapter;
}

Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, std::string_view label,
                              std::shared_ptr<DeviceHealth> health) {
    Answer<WGPUDevice> answer;
    // Releasing a device runs its lost callback, which logs; a device held in
    // a static (the shader validator's) is released during exit. Statics are
    // destroyed in the reverse order of their construction, so the logger's
    // registry is made here, before the device and before whatever static
    // will own it: it then outlives every such device.
    spdlog::default_logger_raw();
    // On the heap because the device's callbacks outlive this function. The label is copied, as
    // the caller's view may not last that long.
    auto* log = new DeviceLog{std::string(label), std::move(health)};

    WGPUDeviceDescriptor descriptor{};
    descriptor.label = view(log->label);
    descriptor.defaultQueue.label = view(log->label);
    // A loss can happen at any time, not just during a wait, so this callback may run on another
    // thread; the mutex in DeviceHealth exists for that.
    descriptor.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
    descriptor.deviceLostCallbackInfo.callback = on_device_lost;
    descriptor.deviceLostCallbackInfo.userdata1 = log;
    descriptor.uncapturedErrorCallbackInfo.callback = on_uncaptured_error;
    descriptor.uncapturedErrorCallbackInfo.userdata1 = log;

    WGPURequestDeviceCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback =
        receive<WGPURequestDeviceStatus, WGPUDevice, WGPURequestDeviceStatus_Success>;
    callback.userdata1 = &answer;

    const WGPUFuture future = wgpuAdapterRequestDevice(adapter, &descriptor, callback);
    if (wait(instance, future) != WGPUWaitStatus_Success) {
        return Error{"The GPU device request did not finish"};
    }
    if (answer.object == nullptr) {
        // A failed request has already run the lost callback, which owns `log`.
        return Error{"Could not create the GPU device: " + answer.message};
    }
    return Device::adopt(answer.object);
}

Result<Context> Context::create(Backend backend, std::string_view device_label,
                                WGPUPowerPreference power) {
    // Filled member by member, so an early return releases what was already created, in reverse
    // order. Each `std::move(...).value()` moves the handle out of its result, since handles
    // cannot be copied. No surface and no health record are passed on: the adapter is not tied to
    // a window, and a device loss is logged but cannot be queried.
    Context context;
    auto instance = create_instance();
    if (!instance) return Error{instance.error()};
    context.instance = std::move(instance).value();

    auto adapter = request_adapter(context.instance.get(), backend, nullptr, power);
    if (!adapter) return Error{adapter.error()};
    context.adapter = std::move(adapter).value();

    auto device = request_device(context.instance.get(), context.adapter.get(), device_label);
    if (!device) return Error{device.error()};
    context.device = std::move(device).value();
    // The call returns a reference that already belongs to the caller, hence `adopt`; `share`
    // would add a second one and leak it.
    context.queue = Queue::adopt(wgpuDeviceGetQueue(context.device.get()));
    return context;
}

}  // namespace glintvale::gpu
