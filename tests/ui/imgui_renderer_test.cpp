// The ImGui renderer on the real Vulkan device (lavapipe on a machine without
// a GPU), drawing known widgets into an offscreen target that is read back
// and checked by regions: a solid button on a solid window over the cleared
// target, framebuffer scale, drawing that reaches past the target's edges, an
// sRGB target, buffer growth, and a font added from bytes.
#include "ui/imgui_renderer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"
#include "support/offscreen.hpp"
#include "support/required.hpp"
#include "ui/known_window.hpp"
#include "ui/theme.hpp"

namespace glintvale::ui {
namespace {

using test_support::Rgba;

constexpr Rgba k_red{255, 0, 0, 255};
constexpr Rgba k_blue{0, 0, 255, 255};
constexpr Rgba k_cleared{0, 255, 0, 255};

struct Image {
    Extent size;
    std::vector<Rgba> pixels;
    Rgba at(std::uint32_t x, std::uint32_t y) const { return pixels[y * size.width + x]; }
};

// An ImGui context with the display `logical` pixels large, drawn at `scale`.
class ImGuiContextFixture {
  public:
    ImGuiContextFixture() : context_(ImGui::CreateContext()) {
        ImGui::GetIO().IniFilename = nullptr;
    }
    ImGuiContextFixture(const ImGuiContextFixture&) = delete;
    ImGuiContextFixture& operator=(const ImGuiContextFixture&) = delete;
    ~ImGuiContextFixture() { ImGui::DestroyContext(context_); }

  private:
    ImGuiContext* context_;
};

using testing::known_window;

class ImGuiRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "ImGui renderer test device");
        ASSERT_TRUE(created) << created.error();
        context = std::move(created).value();
        errors_before = gpu::uncaptured_error_count();
    }

    void TearDown() override { EXPECT_EQ(gpu::uncaptured_error_count(), errors_before); }

    ImGuiRenderer create_renderer(WGPUTextureFormat format) {
        return test_support::required(
            ImGuiRenderer::create(context.instance.get(), context.device.get(), context.queue.get(),
                                  format),
            "ImGui renderer");
    }

    // Builds one ImGui frame with `widgets` on a display of `logical` pixels
    // at `scale`, draws it over a green target and reads the target back.
    template <typename Widgets>
    Image draw(ImGuiRenderer& renderer, Widgets widgets, Extent logical = {640, 480},
               float scale = 1.0F, WGPUTextureFormat format = WGPUTextureFormat_RGBA8Unorm) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {static_cast<float>(logical.width), static_cast<float>(logical.height)};
        io.DisplayFramebufferScale = {scale, scale};
        io.DeltaTime = 1.0F / 60.0F;
        renderer.prepare_frame();
        ImGui::NewFrame();
        widgets();
        ImGui::Render();

        const Extent size{static_cast<std::uint32_t>(logical.width * scale),
                          static_cast<std::uint32_t>(logical.height * scale)};
        auto [target, view] = test_support::create_colour_target(
            context.device.get(), "ImGui renderer test target", size.width, size.height, format);
        auto encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context.device.get(), nullptr));
        clear(encoder.get(), view.get());
        renderer.render(encoder.get(), view.get(), size, *ImGui::GetDrawData());
        submit(std::move(encoder));
        return read_back(target.get(), size);
    }

    static void clear(WGPUCommandEncoder encoder, WGPUTextureView view) {
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view;
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = {0.0, 1.0, 0.0, 1.0};
        WGPURenderPassDescriptor pass{};
        pass.colorAttachmentCount = 1;
        pass.colorAttachments = &attachment;
        auto encoder_pass =
            gpu::RenderPassEncoder::adopt(wgpuCommandEncoderBeginRenderPass(encoder, &pass));
        wgpuRenderPassEncoderEnd(encoder_pass.get());
    }

    void submit(gpu::CommandEncoder encoder) {
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(context.queue.get(), 1, submitted);
    }

    Image read_back(WGPUTexture texture, Extent size) {
        auto read = test_support::read_rgba8(context.instance.get(), context.device.get(),
                                             context.queue.get(), texture, size.width, size.height,
                                             "ImGui renderer test read-back");
        EXPECT_EQ(read.wait, WGPUWaitStatus_Success);
        Image image{size, std::vector<Rgba>(std::size_t{size.width} * size.height)};
        if (!read.mapped) {
            ADD_FAILURE() << "the read-back buffer did not map";
            return image;
        }
        image.pixels = std::move(read.pixels);
        return image;
    }

    gpu::Context context;
    ImGuiContextFixture imgui;
    std::uint64_t errors_before = 0;
};

Rgba expected(const testing::KnownProbe& probe) {
    const Rgba colours[] = {k_cleared, k_red, k_blue};
    return colours[probe.shows];
}

TEST_F(ImGuiRendererTest, DrawsTheKnownWindowOverTheTargetAtEveryScale) {
    auto renderer = create_renderer(WGPUTextureFormat_RGBA8Unorm);
    for (float scale : {1.0F, 2.0F}) {
        const Image image = draw(
            renderer, [] { known_window(); }, {640, 480}, scale);
        for (const auto& probe : testing::k_known_probes) {
            EXPECT_EQ(image.at(static_cast<std::uint32_t>(probe.x * scale),
                               static_cast<std::uint32_t>(probe.y * scale)),
                      expected(probe))
                << probe.where << " at scale " << scale;
        }
    }
}

TEST_F(ImGuiRendererTest, ClipsWhatReachesPastTheTargetEdges) {
    auto renderer = create_renderer(WGPUTextureFormat_RGBA8Unorm);
    // The window covers x 500..800 and y 400..600 of a 640 x 480 target, a
    // second one starts above and left of it, and a white rectangle's clip
    // rectangle reaches far past every edge.
    const Image image = draw(renderer, [] {
        known_window({500.0F, 400.0F});
        ImGui::SetNextWindowPos({-150.0F, -120.0F});
        ImGui::SetNextWindowSize({200.0F, 150.0F});
        ImGui::Begin("Off the top left", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        list.PushClipRect({-1000.0F, -1000.0F}, {5000.0F, 5000.0F}, false);
        list.AddRectFilled({300.0F, -50.0F}, {700.0F, 20.0F}, IM_COL32(255, 255, 255, 255));
        list.PopClipRect();
    });
    EXPECT_EQ(image.at(600, 470), k_red);   // the button, cut by the bottom edge
    EXPECT_EQ(image.at(639, 420), k_blue);  // the window at the right edge
    EXPECT_EQ(image.at(450, 300), k_cleared);
    EXPECT_NE(image.at(10, 10),
              k_cleared);  // the part of the second window inside
    EXPECT_EQ(image.at(100, 100), k_cleared);
    EXPECT_EQ(image.at(639, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(image.at(639, 25), k_cleared);
}

TEST_F(ImGuiRendererTest, SrgbTargetStoresThePaletteColoursUnchanged) {
    auto renderer = create_renderer(WGPUTextureFormat_RGBA8UnormSrgb);
    const ImVec4 grey{0.5F, 0.25F, 0.75F, 1.0F};
    const Image image = draw(
        renderer,
        [&] {
            ImGui::SetNextWindowPos({0.0F, 0.0F});
            ImGui::SetNextWindowSize({64.0F, 64.0F});
            ImGui::PushStyleColor(ImGuiCol_WindowBg, grey);
            ImGui::Begin("Grey", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::End();
            ImGui::PopStyleColor();
        },
        {64, 64}, 1.0F, WGPUTextureFormat_RGBA8UnormSrgb);
    const Rgba stored = image.at(32, 32);
    // Linearised in the shader, encoded back to sRGB by the target: the
    // stored bytes are the colour given (within the 2.2 curve's error).
    EXPECT_NEAR(stored[0], 128, 4);
    EXPECT_NEAR(stored[1], 64, 4);
    EXPECT_NEAR(stored[2], 191, 4);
}

TEST_F(ImGuiRendererTest, GrowsItsBuffersForALargeFrame) {
    auto renderer = create_renderer(WGPUTextureFormat_RGBA8Unorm);
    draw(renderer, [] { known_window(); });
    const auto vertex_capacity = renderer.vertex_capacity();
    const auto index_capacity = renderer.index_capacity();

    // 40,000 one-pixel rectangles on the background list, then the window.
    const Image image = draw(renderer, [] {
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        for (int i = 0; i < 40000; ++i) {
            const float x = static_cast<float>(i % 200) * 3.0F;
            const float y = static_cast<float>(i / 200) * 2.0F;
            list.AddRectFilled({x, y}, {x + 1.0F, y + 1.0F}, IM_COL32(255, 255, 255, 255));
        }
        known_window();
    });
    EXPECT_GT(renderer.vertex_capacity(), vertex_capacity);
    EXPECT_GT(renderer.index_capacity(), index_capacity);
    EXPECT_EQ(image.at(0, 0), (Rgba{255, 255, 255, 255}));      // the first rectangle
    EXPECT_EQ(image.at(597, 398), (Rgba{255, 255, 255, 255}));  // the last one
    EXPECT_EQ(image.at(1, 0), k_cleared);
    EXPECT_EQ(image.at(200, 180), k_red);  // drawn after all of them
}

// How many pixels of the image's left 300 x 40 have the theme's text colour.
int text_pixels(const Image& image) {
    int count = 0;
    for (std::uint32_t y = 0; y < 40; ++y) {
        for (std::uint32_t x = 0; x < 300; ++x) count += image.at(x, y)[0] > 200 ? 1 : 0;
    }
    return count;
}

constexpr const char* k_text = "Glintvale WGSL 0123";

void white_text() {
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize({300.0F, 40.0F});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0F, 0.0F, 0.0F, 1.0F));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0F, 1.0F, 1.0F, 1.0F));
    ImGui::Begin("Text", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(k_text);
    ImGui::End();
    ImGui::PopStyleColor(2);
}

TEST_F(ImGuiRendererTest, DrawsTextWithTheBuiltInFontAndWithAFontAddedFromBytes) {
    auto renderer = create_renderer(WGPUTextureFormat_RGBA8Unorm);
    const int built_in = text_pixels(draw(renderer, white_text));
    EXPECT_GT(built_in, 50);
    // Glyphs, not their solid boxes (which light over a third of the text's
    // area in this font): under a quarter of the area is lit.
    const ImVec2 area = ImGui::CalcTextSize(k_text);
    EXPECT_LT(built_in, static_cast<int>(area.x * area.y / 4.0F));

    std::ifstream file(GLINTVALE_FONT_FILE, std::ios::binary);
    ASSERT_TRUE(file) << "the editor font is missing at " << GLINTVALE_FONT_FILE;
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    ImFont* font = add_font(bytes, 36.0F);
    ASSERT_NE(font, nullptr);
    ImGui::GetIO().FontDefault = font;
    const int added = text_pixels(draw(renderer, white_text));
    // The same text at 36 pixels instead of 13 covers clearly more pixels.
    EXPECT_GT(added, built_in * 2);
    ImGui::GetIO().Fonts->Clear();  // before `bytes` goes
}

}  // namespace
}  // namespace glintvale::ui
