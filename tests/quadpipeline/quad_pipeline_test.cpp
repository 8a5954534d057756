// The quad pipeline on the real Vulkan device (lavapipe on a machine without
// a GPU), drawing into a 4 x 4 target that is read back: what one instance,
// several or none draw, how the instance buffer grows and is reused, the
// viewport, blending over the loaded contents, the sRGB texture, and a
// fragment shader that cannot form a pipeline.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "shader/shader.hpp"
#include "support/offscreen.hpp"
#include "support/required.hpp"

namespace glintvale::quadpipeline {
namespace {

constexpr std::uint32_t k_size = 4;
constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;

using test_support::Rgba;

// Each instance covers the square from its position, `instance_size` wide.
constexpr std::string_view k_instanced_vertex = R"(@vertex
fn vs_main(model: VertexInputInstanced) -> VertexOutput {
    var out: VertexOutput;
    let corner = model.instance_position + model.position.xy * model.instance_size;
    out.xy = model.uv;
    out.clip_position = vec4<f32>(2.0 * corner - 1.0, 0.0, 1.0);
    return out;
}
)";

shader::ValidatedShader validated(std::string_view body) {
    return test_support::required(shader::validate_shader(shader::join_with_header(body)),
                                  "test shader");
}

shader::VersionedShader fragment_returning(std::string_view colour) {
    return {validated("@fragment\nfn fs_main(in: VertexOutput) -> @location(0) "
                      "vec4<f32> {\n"
                      "    return " +
                      std::string(colour) + ";\n}\n"),
            0};
}

// A one-pixel instance in column `column` of the bottom row.
QuadInstance bottom_pixel(std::uint32_t column) {
    return QuadInstance{{static_cast<float>(column) / k_size, 0.0F}, 1.0F / k_size, {}};
}

std::vector<QuadInstance> bottom_pixels(std::uint32_t n) {
    std::vector<QuadInstance> instances;
    for (std::uint32_t i = 0; i < n; ++i) instances.push_back(bottom_pixel(i));
    return instances;
}

class QuadPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "Quad pipeline test device");
        ASSERT_TRUE(created) << created.error();
        context = std::move(created).value();
        auto colour = test_support::create_colour_target(
            context.device.get(), "Quad pipeline test target", k_size, k_size, k_format);
        target = std::move(colour.texture);
        target_view = std::move(colour.view);
    }

    GpuDevice device() const {
        return {context.instance.get(), context.device.get(), context.queue.get()};
    }

    QuadPipeline create(QuadPipelineSettings settings) {
        return test_support::required(QuadPipeline::create(device(), std::move(settings)),
                                      "quad pipeline");
    }

    // Every field named: omitted ones are an error under -Wextra.
    static QuadPipelineSettings settings(shader::ValidatedShader vertex,
                                         shader::VersionedShader fragment,
                                         std::optional<std::vector<QuadInstance>> instances,
                                         bool blend) {
        return {.format = k_format,
                .vertex = std::move(vertex),
                .fragment = std::move(fragment),
                .scale = std::nullopt,
                .texture = std::nullopt,
                .instances = std::move(instances),
                .blend = blend,
                .label = "Test "};
    }

    static QuadPipelineSettings level_settings(std::string_view colour, bool blend = false) {
        return settings(validated(shader::bodies::level_vertex()), fragment_returning(colour),
                        std::nullopt, blend);
    }

    QuadPipeline instanced(std::vector<QuadInstance> instances) {
        return create(settings(validated(k_instanced_vertex), fragment_returning("vec4<f32>(1.0)"),
                               std::move(instances), false));
    }

    // Fills the target with `colour` in a pass of its own.
    void clear(WGPUColor colour) {
        auto encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context.device.get(), nullptr));
        WGPURenderPassColorAttachment attachment{};
        attachment.view = target_view.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = colour;
        WGPURenderPassDescriptor pass{};
        pass.colorAttachmentCount = 1;
        pass.colorAttachments = &attachment;
        auto encoder_pass =
            gpu::RenderPassEncoder::adopt(wgpuCommandEncoderBeginRenderPass(encoder.get(), &pass));
        wgpuRenderPassEncoderEnd(encoder_pass.get());
        submit(std::move(encoder));
    }

    // Renders `pipeline` over the target's contents and reads the target back.
    std::vector<Rgba> draw(const QuadPipeline& pipeline,
                           Rect viewport = {0.0F, 0.0F, k_size, k_size}) {
        auto encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context.device.get(), nullptr));
        EXPECT_EQ(pipeline.render(encoder.get(), target_view.get(), viewport), std::nullopt);
        submit(std::move(encoder));
        return read_target();
    }

    void submit(gpu::CommandEncoder encoder) {
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(context.queue.get(), 1, submitted);
    }

    std::vector<Rgba> read_target() {
        auto read = test_support::read_rgba8(context.instance.get(), context.device.get(),
                                             context.queue.get(), target.get(), k_size, k_size,
                                             "Quad pipeline test read-back");
        EXPECT_EQ(read.wait, WGPUWaitStatus_Success);
        if (!read.mapped) {
            ADD_FAILURE() << "the read-back buffer did not map";
            return std::vector<Rgba>(k_size * k_size);
        }
        return std::move(read.pixels);
    }

    // How many pixels of the bottom row are white.
    static std::uint32_t white_in_bottom_row(const std::vector<Rgba>& pixels) {
        std::uint32_t white = 0;
        for (std::uint32_t column = 0; column < k_size; ++column) {
            if (pixels[(k_size - 1) * k_size + column] == Rgba{255, 255, 255, 255}) ++white;
        }
        return white;
    }

    gpu::Context context;
    gpu::Texture target;
    gpu::TextureView target_view;
};

TEST_F(QuadPipelineTest, WithoutInstancesTheQuadFillsItsViewportOnce) {
    QuadPipeline pipeline = create(level_settings("vec4<f32>(1.0, 0.0, 0.0, 1.0)"));
    pipeline.update_instance_buffer(device(), bottom_pixels(2));
    EXPECT_FALSE(pipeline.instance_buffer().has_value());

    clear({0.0, 0.0, 1.0, 1.0});
    // The top-left 2 x 2 of the target, in target pixels.
    const auto pixels = draw(pipeline, {0.0F, 0.0F, 2.0F, 2.0F});
    for (std::uint32_t row = 0; row < k_size; ++row) {
        for (std::uint32_t column = 0; column < k_size; ++column) {
            const bool inside = row < 2 && column < 2;
            const Rgba expected = inside ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            EXPECT_EQ(pixels[row * k_size + column], expected)
                << "row " << row << " column " << column;
        }
    }
}

// Successive instance lists: records are rewritten in place while they fit,
// and the buffer is replaced by one exactly as long when they do not.
TEST_F(QuadPipelineTest, InstanceBufferIsReusedWhileTheRecordsFit) {
    QuadPipeline pipeline = instanced(bottom_pixels(3));
    ASSERT_TRUE(pipeline.instance_buffer().has_value());
    const struct {
        std::uint32_t records, count, capacity;
        bool replaced;
    } updates[] = {
        {2, 2, 3, false}, {0, 0, 3, false}, {3, 3, 3, false}, {4, 4, 4, true}, {1, 1, 4, false},
    };
    for (const auto& update : updates) {
        SCOPED_TRACE(std::to_string(update.records) + " records");
        const WGPUBuffer before = pipeline.instance_buffer()->buffer.get();
        pipeline.update_instance_buffer(device(), bottom_pixels(update.records));
        const InstanceBuffer& after = *pipeline.instance_buffer();
        EXPECT_EQ(after.count, update.count);
        EXPECT_EQ(after.capacity, update.capacity);
        EXPECT_EQ(after.buffer.get() != before, update.replaced);
        clear({0.0, 0.0, 0.0, 1.0});
        EXPECT_EQ(white_in_bottom_row(draw(pipeline)), update.count);
    }
}

TEST_F(QuadPipelineTest, AnEmptyInstanceListDrawsNothingUntilRecordsArrive) {
    QuadPipeline pipeline = instanced({});
    EXPECT_EQ(pipeline.instance_buffer()->count, 0u);
    clear({0.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(white_in_bottom_row(draw(pipeline)), 0u);

    pipeline.update_instance_buffer(device(), bottom_pixels(1));
    clear({0.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(white_in_bottom_row(draw(pipeline)), 1u);
}

// The pass loads what the target held: half-transparent red over opaque blue
// mixes with blending and replaces without it.
TEST_F(QuadPipelineTest, BlendingDrawsOverTheLoadedContents) {
    const struct {
        bool blend;
        Rgba expected;
    } cases[] = {
        {true, {128, 0, 128, 255}},
        {false, {255, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend ? "blend" : "no blend");
        QuadPipeline pipeline = create(level_settings("vec4<f32>(1.0, 0.0, 0.0, 0.5)", c.blend));
        clear({0.0, 0.0, 1.0, 1.0});
        const auto pixels = draw(pipeline);
        for (const Rgba& pixel : pixels) {
            for (std::size_t channel = 0; channel < 4; ++channel) {
                EXPECT_NEAR(pixel[channel], c.expected[channel], 1) << "channel " << channel;
            }
        }
    }
}

// The texture holds sRGB bytes: 188 reads back as linear 0.5.
TEST_F(QuadPipelineTest, TextureIsSampledAsSrgb) {
    TextureImage image{2, 2, {}};
    for (int i = 0; i < 4; ++i) image.pixels.insert(image.pixels.end(), {188, 0, 255, 255});
    QuadPipelineSettings settings = level_settings("vec4<f32>(0.0)");
    settings.fragment = {validated(shader::bodies::textured_fragment()), 0};
    settings.texture = image;
    QuadPipeline pipeline = create(std::move(settings));
    clear({0.0, 0.0, 0.0, 0.0});
    for (const Rgba& pixel : draw(pipeline)) {
        EXPECT_NEAR(pixel[0], 128, 1);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 255);
        EXPECT_EQ(pixel[3], 255);
    }
}

// Text that validates without fs_main: creation returns the error instead of
// a pipeline, a rebuild keeps the pipeline and version in use, neither error
// names our GPU objects, and nothing reaches the device's uncaptured-error
// callback.
TEST_F(QuadPipelineTest, AFragmentWithoutEntryPointIsAnErrorValue) {
    const shader::VersionedShader broken{validated("fn helper() -> f32 {\n    return 1.0;\n}\n"),
                                         1};
    const auto errors_before = gpu::uncaptured_error_count();

    QuadPipelineSettings settings = level_settings("vec4<f32>(0.0)");
    settings.fragment = broken;
    auto created = QuadPipeline::create(device(), std::move(settings));
    ASSERT_FALSE(created);
    EXPECT_NE(created.error().find("fs_main"), std::string::npos) << created.error();
    EXPECT_EQ(created.error().find("Shader"), std::string::npos) << created.error();

    QuadPipeline pipeline = create(level_settings("vec4<f32>(0.0, 1.0, 0.0, 1.0)"));
    const auto refused = pipeline.update_shader(device(), k_format, broken, "Test ");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().find("Test"), std::string::npos) << refused.error();
    EXPECT_EQ(pipeline.shader_version(), 0u);
    clear({0.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(draw(pipeline)[0], (Rgba{0, 255, 0, 255}));

    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

}  // namespace
}  // namespace glintvale::quadpipeline
