// Set-up against the real Dawn library: Vulkan (lavapipe on machines without
// a GPU) for drawing, the Null backend for validation.
#include "gpu/context.hpp"

#include <gtest/gtest.h>

#include "gpu/error_scope.hpp"
#include "gpu/strings.hpp"

namespace glintvale::gpu {
namespace {

// Exercises device set-up and error reporting on real Dawn objects. The first tests create a
// context and ask its adapter which backend and power preference it got. The fixture tests then
// make one valid or invalid buffer on a Null device and follow where the error goes: into an open
// scope, or to the uncaptured counter when no scope is open. The final test needs no device and
// covers string view conversion.
TEST(Context, VulkanAdapterRunsOnVulkan) {
    auto context = Context::create(Backend::Vulkan, "Test device");
    ASSERT_TRUE(context) << context.error();
    EXPECT_EQ(backend_of(context.value().adapter.get()), WGPUBackendType_Vulkan);
    EXPECT_TRUE(context.value().queue);
}

// The preference reaches the adapter request: Dawn keeps it on the adapter it
// hands out, even where the machine has only one adapter to choose from.
TEST(Context, AdapterIsRequestedWithThePowerPreferenceAskedFor) {
    for (const WGPUPowerPreference power :
         {WGPUPowerPreference_HighPerformance, WGPUPowerPreference_LowPower}) {
        // Adds the preference's number to any failure message, since both passes run the same
        // checks.
        SCOPED_TRACE(static_cast<int>(power));
        auto context = Context::create(Backend::Vulkan, "Test device", power);
        ASSERT_TRUE(context) << context.error();
        EXPECT_EQ(power_preference_of(context.value().adapter.get()), power);
    }
}

TEST(Context, NullBackendDeviceNeedsNoGpu) {
    auto context = Context::create(Backend::Null, "Validation device");
    ASSERT_TRUE(context) << context.error();
    EXPECT_EQ(backend_of(context.value().adapter.get()), WGPUBackendType_Null);
}

class ErrorScopeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = Context::create(Backend::Null, "Error scope device");
        ASSERT_TRUE(created) << created.error();
        context = std::move(created).value();
    }

    // Returns a raw reference that the caller must adopt. A usage that fails validation is
    // reported as a device error, not through the return value.
    WGPUBuffer create_buffer(std::uint64_t size, WGPUBufferUsage usage) {
        WGPUBufferDescriptor descriptor{};
        descriptor.label = view("Scoped buffer");
        descriptor.size = size;
        descriptor.usage = usage;
        return wgpuDeviceCreateBuffer(context.device.get(), &descriptor);
    }

    Context context;
};

TEST_F(ErrorScopeTest, ValidCallsLeaveTheScopeEmpty) {
    // The scope has to be open before the call it watches, because an error goes to the scope that
    // is current when the call is made.
    ErrorScope scope(context.instance.get(), context.device.get());
    Buffer buffer =
        Buffer::adopt(create_buffer(16, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    EXPECT_TRUE(scope.finish().empty());
}

TEST_F(ErrorScopeTest, InvalidCallIsCaughtAndNeverUncaptured) {
    // The counter is not tied to this test's device, so it is compared with its earlier value and
    // not with zero.
    const auto before = uncaptured_error_count();
    ErrorScope scope(context.instance.get(), context.device.get());
    // Map-read together with uniform usage is not allowed.
    Buffer buffer =
        Buffer::adopt(create_buffer(16, WGPUBufferUsage_MapRead | WGPUBufferUsage_Uniform));
    const auto messages = scope.finish();
    // Stops the test on an empty list, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Scoped buffer"), std::string::npos) << messages[0];
    EXPECT_EQ(uncaptured_error_count(), before);
}

TEST_F(ErrorScopeTest, ErrorOutsideAScopeReachesTheUncapturedCallback) {
    const auto before = uncaptured_error_count();
    Buffer buffer =
        Buffer::adopt(create_buffer(16, WGPUBufferUsage_MapRead | WGPUBufferUsage_Uniform));
    // Both calls give Dawn the chance to deliver pending callbacks before the counter is read.
    wgpuInstanceProcessEvents(context.instance.get());
    wgpuDeviceTick(context.device.get());
    EXPECT_EQ(uncaptured_error_count(), before + 1);
}

TEST(StringView, NullAndNulTerminatedViews) {
    // A null pointer gives an empty string both with length 0 and with WGPU_STRLEN, the marker for
    // NUL-terminated text, so it must not be scanned for a terminator.
    EXPECT_EQ(to_string(WGPUStringView{nullptr, 0}), "");
    EXPECT_EQ(to_string(WGPUStringView{nullptr, WGPU_STRLEN}), "");
    EXPECT_EQ(to_string(WGPUStringView{"abc", WGPU_STRLEN}), "abc");
    // An explicit length wins over the terminator: 3 takes "abc" out of "abcdef".
    EXPECT_EQ(to_string(WGPUStringView{"abcdef", 3}), "abc");
}

}  // namespace
}  // namespace glintvale::gpu
