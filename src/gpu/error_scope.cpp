// Pushing and popping the device's error scopes, one per filter, and
// waiting for what each caught.
#include "gpu/error_scope.hpp"

#include <spdlog/spdlog.h>
#include <array>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"

namespace glintvale::gpu {

namespace {
// Pushes one device scope for each filter listed here and later pops the same number, blocking on
// each pop to collect its message. The calls to be watched go between construction and `finish`. A
// pop takes whatever scope is on top of the device's stack, so nested scopes have to be finished
// innermost first.
constexpr std::array k_filters{WGPUErrorFilter_Validation, WGPUErrorFilter_OutOfMemory,
                               WGPUErrorFilter_Internal};
}

ErrorScope::ErrorScope(WGPUInstance instance, WGPUDevice device)
    : instance_(instance), device_(device) {
    for (auto filter : k_filters) wgpuDevicePushErrorScope(device_, filter);
}

ErrorScope::~ErrorScope() {
    if (open_) (void)finish();
}

std::vector<std::string> ErrorScope::finish() {
    std::vector<std::string> messages;
    if (!open_) return messages;
    // Cleared before popping, so a second `finish`, or the destructor after it, returns at once
    // and does not pop scopes belonging to someone else.
    open_ = false;
    // Scopes pop in reverse; report in the order they were pushed.
    for (std::size_t i = 0; i < k_filters.size(); ++i) {
        struct Answer {
            bool done = false;
            WGPUErrorType type = WGPUErrorType_NoError;
            std::string message;
        } answer;
        WGPUPopErrorScopeCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUPopErrorScopeStatus status, WGPUErrorType type,
                               WGPUStringView message, void* userdata1, void*) {
            auto* out = static_cast<Answer*>(userdata1);
            out->done = true;
            if (status != WGPUPopErrorScopeStatus_Success) {
                // Any type other than NoError makes the loop below report the message, so a failed
                // pop is not mistaken for success.
                out->type = WGPUErrorType_Unknown;
                out->message = "the error scope could not be closed: " + to_string(message);
                return;
            }
            out->type = type;
            out->message = to_string(message);
        };
        callback.userdata1 = &answer;
        const WGPUFuture future = wgpuDevicePopErrorScope(device_, callback);
        if (wait(instance_, future) != WGPUWaitStatus_Success || !answer.done) {
            messages.insert(messages.begin(), "the GPU did not report the error scope's result");
            continue;
        }
        if (answer.type != WGPUErrorType_NoError) {
            // Inserting at the front undoes the reversal: internal is popped first and validation
            // last, so validation ends up first.
            messages.insert(messages.begin(), answer.message);
        }
    }
    return messages;
}

}  // namespace glintvale::gpu
