// A validated player's shader drawn on the real Vulkan device (lavapipe on a
// machine without a GPU) and read back: the declarations of textures, render
// passes, copies and buffer mapping must agree with the library for the
// pixels to come back right.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/welcome.hpp"
#include "gpu/context.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/handle.hpp"
#include "gpu/strings.hpp"
#include "shader/shader.hpp"
#include "support/offscreen.hpp"
#include "support/required.hpp"

namespace glintvale::shader {
namespace {

// Each test gets its own Vulkan device from SetUp, validates a fragment shader and passes it to
// draw, which builds the buffers, bind group and pipeline, records one render pass, submits it and
// reads the texture back. The tests then compare the returned bytes with values worked out at the
// texel centres. An error scope spans the whole of draw, so a wrong descriptor is reported with
// the library's message and not just as wrong pixels. The target is small enough to check texel by
// texel.
constexpr std::uint32_t k_size = 4;  // target width and height in pixels

class LevelRender : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so draw can rely on a live device and
    // queue.
    void SetUp() override {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "Render test device");
        ASSERT_TRUE(created) << created.error();
        gpu = std::move(created).value();
    }

    WGPUDevice device() const { return gpu.device.get(); }

    // When data is given it must hold at least size bytes and usage must include CopyDst, as the
    // queue write requires. The write copies the bytes at once and takes effect before later
    // submits, so the caller's array need not outlive the call.
    gpu::Buffer buffer(WGPUBufferUsage usage, std::uint64_t size, const void* data = nullptr) {
        WGPUBufferDescriptor descriptor{};
        descriptor.label = gpu::view("Render test buffer");
        descriptor.usage = usage;
        descriptor.size = size;
        auto made = gpu::Buffer::adopt(wgpuDeviceCreateBuffer(device(), &descriptor));
        if (data != nullptr) wgpuQueueWriteBuffer(gpu.queue.get(), made.get(), 0, data, size);
        return made;
    }

    // Draws the level quad with `fragment` into a k_size square and returns
    // its RGBA8 pixels, rows top first.
    std::vector<std::uint8_t> draw(const ValidatedShader& fragment_shader) {
        // Opened before the first device call below, so that errors from creating the modules and
        // buffers are collected too.
        gpu::ErrorScope scope(gpu.instance.get(), device());
        const auto vertex_shader = test_support::required(
            validate_shader(join_with_header(bodies::level_vertex())), "level vertex shader");
        auto vertex = create_shader_module(device(), vertex_shader, "Level Vert Shader");
        auto fragment = create_shader_module(device(), fragment_shader, "Level Frag Shader");

        // Four vertices of five floats, x y z then u v, at the corners (0,0), (1,0), (0,1) and
        // (1,1). The triangles 0 1 2 and 1 3 2 both run counter-clockwise with y up; reversing one
        // would turn it to the side that the pipeline culls.
        const float quad[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
        // Six indices are drawn; the two trailing zeros lie beyond the 12 bytes bound in the pass.
        const std::uint16_t indices[] = {0, 1, 2, 1, 3, 2, 0, 0};
        // In the order of the header's Uniforms: time at byte 0, character_size at 4 and
        // character_position at 8, which meets the 8-byte alignment of a vec2 without padding and
        // makes 16 bytes in all.
        const float uniforms[] = {0.0f, 0.1f, 0.2f, 0.8f};
        auto vertices = buffer(WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, sizeof quad, quad);
        auto index =
            buffer(WGPUBufferUsage_Index | WGPUBufferUsage_CopyDst, sizeof indices, indices);
        auto uniform = buffer(WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, 16, uniforms);

        WGPUBindGroupLayoutEntry layout_entry{};
        layout_entry.binding = 0;
        layout_entry.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
        layout_entry.buffer.type = WGPUBufferBindingType_Uniform;
        WGPUBindGroupLayoutDescriptor layout_descriptor{};
        layout_descriptor.entryCount = 1;
        layout_descriptor.entries = &layout_entry;
        auto group_layout = gpu::BindGroupLayout::adopt(
            wgpuDeviceCreateBindGroupLayout(device(), &layout_descriptor));
        WGPUBindGroupEntry group_entry{};
        group_entry.binding = 0;
        group_entry.buffer = uniform.get();
        // Must be set: a zero left by the initialiser does not mean the whole buffer.
        group_entry.size = 16;
        WGPUBindGroupDescriptor group_descriptor{};
        group_descriptor.layout = group_layout.get();
        group_descriptor.entryCount = 1;
        group_descriptor.entries = &group_entry;
        auto group = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device(), &group_descriptor));
        WGPUBindGroupLayout layouts[] = {group_layout.get()};
        WGPUPipelineLayoutDescriptor pipeline_layout_descriptor{};
        pipeline_layout_descriptor.bindGroupLayoutCount = 1;
        pipeline_layout_descriptor.bindGroupLayouts = layouts;
        auto pipeline_layout = gpu::PipelineLayout::adopt(
            wgpuDeviceCreatePipelineLayout(device(), &pipeline_layout_descriptor));

        // Locations 0 and 1 match position and uv in the header's VertexInput. The uv starts at
        // byte 12, after three floats, and the stride of 20 is five floats.
        WGPUVertexAttribute attributes[] = {{nullptr, WGPUVertexFormat_Float32x3, 0, 0},
                                            {nullptr, WGPUVertexFormat_Float32x2, 12, 1}};
        WGPUVertexBufferLayout vertex_layout{};
        vertex_layout.stepMode = WGPUVertexStepMode_Vertex;
        vertex_layout.arrayStride = 20;
        vertex_layout.attributeCount = 2;
        vertex_layout.attributes = attributes;
        WGPUColorTargetState target{};
        // Must equal the format of the texture created below, or the pipeline cannot be used in
        // the pass.
        target.format = WGPUTextureFormat_RGBA8Unorm;
        target.writeMask = WGPUColorWriteMask_All;
        WGPUFragmentState fragment_state{};
        fragment_state.module = fragment.get();
        fragment_state.entryPoint = gpu::view("fs_main");
        fragment_state.targetCount = 1;
        fragment_state.targets = &target;
        WGPURenderPipelineDescriptor pipeline_descriptor{};
        pipeline_descriptor.layout = pipeline_layout.get();
        pipeline_descriptor.vertex.module = vertex.get();
        pipeline_descriptor.vertex.entryPoint = gpu::view("vs_main");
        pipeline_descriptor.vertex.bufferCount = 1;
        pipeline_descriptor.vertex.buffers = &vertex_layout;
        pipeline_descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
        pipeline_descriptor.primitive.frontFace = WGPUFrontFace_CCW;
        pipeline_descriptor.primitive.cullMode = WGPUCullMode_Back;
        pipeline_descriptor.multisample.count = 1;
        // The descriptor starts zeroed, and a zero mask would discard every sample.
        pipeline_descriptor.multisample.mask = 0xFFFFFFFF;
        pipeline_descriptor.fragment = &fragment_state;
        auto pipeline = gpu::RenderPipeline::adopt(
            wgpuDeviceCreateRenderPipeline(device(), &pipeline_descriptor));

        auto [texture, view] = test_support::create_colour_target(
            device(), "Render test texture", k_size, k_size, WGPUTextureFormat_RGBA8Unorm);

        auto encoder =
            gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view.get();
        // The view is two-dimensional, and zero would name a slice instead of saying that there is
        // none.
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        // A texel that no triangle covers keeps about 128 in all four channels, so the tests'
        // checks of colour and alpha also show that the quad fills the target.
        attachment.clearValue = {0.5, 0.5, 0.5, 0.5};
        WGPURenderPassDescriptor pass_descriptor{};
        pass_descriptor.label = gpu::view("Render Pass");
        pass_descriptor.colorAttachmentCount = 1;
        pass_descriptor.colorAttachments = &attachment;
        auto pass = gpu::RenderPassEncoder::adopt(
            wgpuCommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor));
        wgpuRenderPassEncoderSetPipeline(pass.get(), pipeline.get());
        wgpuRenderPassEncoderSetBindGroup(pass.get(), 0, group.get(), 0, nullptr);
        wgpuRenderPassEncoderSetVertexBuffer(pass.get(), 0, vertices.get(), 0, sizeof quad);
        wgpuRenderPassEncoderSetIndexBuffer(pass.get(), index.get(), WGPUIndexFormat_Uint16, 0, 12);
        wgpuRenderPassEncoderDrawIndexed(pass.get(), 6, 1, 0, 0, 0);
        // The pass must be ended explicitly before the encoder is finished; releasing its handle
        // does not end it.
        wgpuRenderPassEncoderEnd(pass.get());

        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(gpu.queue.get(), 1, submitted);

        auto read = test_support::read_rgba8(gpu.instance.get(), device(), gpu.queue.get(),
                                             texture.get(), k_size, k_size, "Render test buffer");
        EXPECT_EQ(read.wait, WGPUWaitStatus_Success);
        EXPECT_TRUE(read.mapped);

        std::vector<std::uint8_t> pixels(k_size * k_size * 4);
        // After a failed mapping the pixels stay zero but the vector keeps its full length, so the
        // tests can still index it.
        if (read.mapped) std::memcpy(pixels.data(), read.pixels.data(), pixels.size());
        // Taken after the readback, so that errors from the submit and the copy are included.
        auto errors = scope.finish();
        EXPECT_TRUE(errors.empty()) << errors.front();
        return pixels;
    }

    // The member shares its name with the namespace. Lookup before :: considers only namespaces
    // and types, so gpu::Buffer still resolves inside the class.
    gpu::Context gpu;
};

TEST_F(LevelRender, WelcomeShaderDrawsAirAboveHalfHeightAndGroundBelow) {
    auto fragment = validate_shader(join_with_header(assets::welcome_wgsl));
    ASSERT_TRUE(fragment) << fragment.error().text;
    const auto pixels = draw(fragment.value());
    for (std::uint32_t row = 0; row < k_size; ++row) {
        for (std::uint32_t column = 0; column < k_size; ++column) {
            const std::uint8_t* p = &pixels[(row * k_size + column) * 4];
            // Rows come top first; the level's y runs up, so row 0 is near y = 1.
            const float x = (column + 0.5f) / k_size;
            const float y = 1.0f - (row + 0.5f) / k_size;
            // At row 0, column 0 the centre is x = 0.125, y = 0.875, so red is near 31.9 and green
            // near 223.1. The tolerance leaves room for rounding and interpolation.
            EXPECT_NEAR(p[0], x * 255.0f, 1.5f) << "row " << row << " column " << column;
            EXPECT_NEAR(p[1], y * 255.0f, 1.5f) << "row " << row << " column " << column;
            // The centres lie at y = 0.875, 0.625, 0.375 and 0.125, none of them on the 0.5
            // boundary, so blue can be compared exactly: 255 in the upper two rows and 0 in the
            // lower two.
            EXPECT_EQ(p[2], y >= 0.5f ? 255 : 0) << "row " << row << " column " << column;
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST_F(LevelRender, UniformsReachThePlayersShader) {
    auto fragment = validate_shader(
        join_with_header("@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
                         "    return vec4<f32>(uniforms.character_position, "
                         "uniforms.character_size, 1.0);\n}\n"));
    ASSERT_TRUE(fragment) << fragment.error().text;
    const auto pixels = draw(fragment.value());
    // The colour is the same everywhere, so one texel is enough. The expected bytes are 51, 204
    // and 25.5; they differ, so swapped uniform offsets would show, and the tolerance accepts blue
    // as 25 or 26.
    EXPECT_NEAR(pixels[0], 0.2f * 255.0f, 1.0f);
    EXPECT_NEAR(pixels[1], 0.8f * 255.0f, 1.0f);
    EXPECT_NEAR(pixels[2], 0.1f * 255.0f, 1.0f);
}

}  // namespace
}  // namespace glintvale::shader
