// Buffers created with their contents, on the real Vulkan device (lavapipe on
// a machine without a GPU): the bytes are copied into a map-read buffer and
// read back, including sizes that mapping must round up to 4 bytes.
#include "gpu/buffers.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/error_scope.hpp"

namespace glintvale::gpu {
namespace {

// Checks that a buffer created with its contents holds those bytes on the GPU, followed by zeros
// up to a multiple of four. The fixture opens a Vulkan context for each parameter. The
// parameterised test fills a pattern, creates the buffer inside an error scope, and has the
// fixture copy it on the GPU into a mappable buffer for comparison. The last test needs no
// contents, so it uses the Null backend and only queries size and usage.
class BufferWithData : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        auto created = Context::create(Backend::Vulkan, "Buffer test device");
        ASSERT_TRUE(created) << created.error();
        context = std::move(created).value();
    }

    // The first `size` bytes of `source`, copied on the GPU and mapped.
    std::vector<std::byte> read(WGPUBuffer source, std::uint64_t size) {
        // WebGPU lets MapRead be combined only with CopyDst, so the source cannot be mapped itself
        // and its bytes go through this second buffer. Both the copy and the mapping need a size
        // that is a multiple of 4, which the caller must pass.
        auto read_back = create_buffer(context.device.get(), "Buffer test read-back",
                                       WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, size);
        auto encoder =
            CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(context.device.get(), nullptr));
        wgpuCommandEncoderCopyBufferToBuffer(encoder.get(), source, 0, read_back.get(), 0, size);
        auto commands = CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(context.queue.get(), 1, submitted);

        bool mapped = false;
        WGPUBufferMapCallbackInfo callback{};
        // In this mode the callback runs only inside the wait on its future, so the pointer to the
        // local flag is still valid when it is written.
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* userdata1, void*) {
            *static_cast<bool*>(userdata1) = status == WGPUMapAsyncStatus_Success;
        };
        callback.userdata1 = &mapped;
        const auto future =
            wgpuBufferMapAsync(read_back.get(), WGPUMapMode_Read, 0, size, callback);
        EXPECT_EQ(wait(context.instance.get(), future), WGPUWaitStatus_Success);
        EXPECT_TRUE(mapped);
        std::vector<std::byte> bytes;
        if (!mapped) return bytes;
        const void* range = wgpuBufferGetConstMappedRange(read_back.get(), 0, size);
        EXPECT_NE(range, nullptr);
        if (range != nullptr) {
            // The mapped pointer is valid only until the unmap below, so the bytes are copied out
            // first.
            bytes.resize(size);
            std::memcpy(bytes.data(), range, size);
        }
        wgpuBufferUnmap(read_back.get());
        return bytes;
    }

    Context context;
};

TEST_P(BufferWithData, ContentsLandAndThePaddingIsZero) {
    const std::size_t size = GetParam();
    std::vector<std::byte> data(size);
    // The values run from 0xA0 to at most 0xEF (size 80, i = 79), so no data byte is zero and none
    // can pass for padding.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::byte>(0xA0 + i);

    ErrorScope scope(context.instance.get(), context.device.get());
    auto buffer = create_buffer_with_data(context.device.get(), "Buffer test contents",
                                          WGPUBufferUsage_CopySrc, data);
    // Rounds up to a multiple of 4 by integer division: 6 gives 9 / 4 * 4 = 8, 13 gives 16, and 4
    // stays 4.
    const std::uint64_t rounded = (size + 3) / 4 * 4;
    EXPECT_EQ(wgpuBufferGetSize(buffer.get()), rounded);
    const auto bytes = read(buffer.get(), rounded);
    // Finished after the read, so validation errors from the copy and the mapping are collected as
    // well as those from creation.
    const auto errors = scope.finish();
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A failed mapping returns an empty vector; stopping here keeps the loops from indexing past
    // its end.
    ASSERT_EQ(bytes.size(), rounded);
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(bytes[i], data[i]) << "byte " << i;
    for (std::size_t i = size; i < rounded; ++i) {
        EXPECT_EQ(bytes[i], std::byte{0}) << "padding byte " << i;
    }
}

// Sizes 4, 12 and 80 need no padding; 6 gets two padding bytes and 13 gets three.
INSTANTIATE_TEST_SUITE_P(Sizes, BufferWithData, ::testing::Values(4, 6, 12, 13, 80));

TEST(CreateBuffer, HasTheSizeAndUsageAskedFor) {
    auto context = Context::create(Backend::Null, "Buffer test device");
    ASSERT_TRUE(context) << context.error();
    auto buffer = create_buffer(context.value().device.get(), "Buffer test uniforms",
                                WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, 48);
    EXPECT_EQ(wgpuBufferGetSize(buffer.get()), 48u);
    EXPECT_EQ(wgpuBufferGetUsage(buffer.get()), WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
}

}  // namespace
}  // namespace glintvale::gpu
