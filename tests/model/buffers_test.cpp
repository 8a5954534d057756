// create_buffers on the real Vulkan device (lavapipe on machines without a
// GPU): every embedded model becomes two buffers of the right size, usage
// and label, and a draw count equal to its index count.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "gpu/context.hpp"
#include "gpu/error_scope.hpp"
#include "model/buffers.hpp"
#include "model/embedded.hpp"

namespace glintvale::model {
namespace {

class CreateBuffers : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "Model test device");
        ASSERT_TRUE(created) << created.error();
        gpu = std::move(created).value();
    }

    // The message of the validation error that mapping `buffer` for reading
    // raises: Dawn names the buffer by its label there.
    std::string mapping_error(WGPUBuffer buffer) {
        gpu::ErrorScope scope(gpu.instance.get(), gpu.device.get());
        WGPUBufferMapCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
        auto future = wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, 4, callback);
        gpu::wait(gpu.instance.get(), future);
        auto errors = scope.finish();
        return errors.empty() ? std::string() : errors.front();
    }

    gpu::Context gpu;
};

TEST_F(CreateBuffers, EveryEmbeddedModelUploadsWithItsLabelSizesAndCount) {
    for (const auto& embedded : embedded_models()) {
        SCOPED_TRACE(embedded.label);
        LoadResult loaded = from_gltf(embedded.bytes);
        ASSERT_TRUE(loaded.has_value());
        const Model& model = loaded.value();

        gpu::ErrorScope scope(gpu.instance.get(), gpu.device.get());
        const ModelBuffers buffers =
            create_buffers(model, gpu.device.get(), std::string(embedded.label));
        const auto errors = scope.finish();
        EXPECT_TRUE(errors.empty()) << errors.front();

        EXPECT_EQ(buffers.num_indices, model.indices.size());
        EXPECT_EQ(wgpuBufferGetSize(buffers.vertex_buffer.get()), 36 * model.vertices.size());
        EXPECT_EQ(wgpuBufferGetSize(buffers.index_buffer.get()), 4 * model.indices.size());
        EXPECT_EQ(wgpuBufferGetUsage(buffers.vertex_buffer.get()), WGPUBufferUsage_Vertex);
        EXPECT_EQ(wgpuBufferGetUsage(buffers.index_buffer.get()), WGPUBufferUsage_Index);
    }
}

TEST_F(CreateBuffers, LabelsAreTheGivenLabelFollowedByTheBufferKind) {
    LoadResult loaded = from_gltf(embedded_models()[1].bytes);
    ASSERT_TRUE(loaded.has_value());
    const ModelBuffers buffers = create_buffers(loaded.value(), gpu.device.get(), "Link");
    EXPECT_NE(mapping_error(buffers.vertex_buffer.get()).find("\"Link Vertex Buffer\""),
              std::string::npos)
        << mapping_error(buffers.vertex_buffer.get());
    EXPECT_NE(mapping_error(buffers.index_buffer.get()).find("\"Link Index Buffer\""),
              std::string::npos)
        << mapping_error(buffers.index_buffer.get());
}

}  // namespace
}  // namespace glintvale::model
