// The real window under Xvfb on the real Vulkan device (lavapipe without a
// GPU): the game's window settings and dark theme on screen (saved as the
// preview picture), the application's GPU work drawn beneath ImGui, the
// surface following window resizes, Escape reaching the next frame, and
// custom widgets drawn in the rectangles ImGui's layout gives them, and the
// frame loop reporting each presented frame to a measuring callback.
// Pixels are checked in X screenshots, by regions and colours.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"
#include "shader/shader.hpp"
#include "ui/custom_widget.hpp"
#include "ui/known_window.hpp"
#include "ui/runner.hpp"
#include "ui/screenshot.hpp"
#include "ui/theme.hpp"

namespace glintvale::ui {
namespace {

using testing::Rgb8;

// How many frames two of the tests draw before they look at sizes or the screen. It does not
// promise that the server shows them yet; shot_showing waits for that.
constexpr int k_frames_to_settle = 5;

std::string screenshot_path(const char* name) {
    return std::string(GLINTVALE_SCREENSHOT_DIR) + "/" + name + ".ppm";
}

Rgb8 to_rgb8(Rgb colour) {
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0
    // gives 255.5, cut to 255. The channels must lie within 0 to 1, or the result does not fit a
    // byte.
    auto byte = [](float value) { return static_cast<std::uint8_t>(value * 255.0F + 0.5F); };
    return {byte(colour.r), byte(colour.g), byte(colour.b)};
}

// Records a pass that fills the frame with green: GPU work of the
// application's own, in place of a custom widget.
void fill_green(Frame& frame) {
    WGPURenderPassColorAttachment attachment{};
    attachment.view = frame.target;
    // A zeroed struct would name slice 0, which WebGPU rejects for a view that is not 3D, so the
    // field has to be set to undefined.
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    // The clear does all the filling; the pass has no draw call.
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = {0.0, 1.0, 0.0, 1.0};
    WGPURenderPassDescriptor descriptor{};
    descriptor.label = gpu::view("Window test green pass");
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    auto pass = gpu::RenderPassEncoder::adopt(
        wgpuCommandEncoderBeginRenderPass(frame.encoder, &descriptor));
    // The pass has to end before anything else is recorded, as the encoder is locked while a pass
    // is open on it.
    wgpuRenderPassEncoderEnd(pass.get());
}

// Holds the window of one test and fails the test if WebGPU reported an error that nothing
// captured, even when all pixels were right. A test calls open first; the other helpers use ui
// without checking it.
class WindowTest : public ::testing::Test {
  protected:
    // The tests compare against this starting count and not against zero, so errors of an earlier
    // test do not count against a later one.
    void SetUp() override { errors_before = gpu::uncaptured_error_count(); }
    void TearDown() override {
        // The window is closed before the counts are compared, so that errors raised while it is
        // torn down are counted too.
        ui.reset();
        EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
    }

    void open(WindowSettings settings) {
        auto opened = Ui::open(settings);
        // A fatal assertion leaves just this helper, not the test. Callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE, without which they would go on with an empty ui.
        ASSERT_TRUE(opened) << opened.error();
        ui = std::move(opened).value();
    }

    // Draws frames until `count` were drawn (a frame may be skipped while the
    // surface is reconfigured).
    void frames(int count, const FrameCallback& callback) {
        int drawn = 0;
        // The limit of ten tries per wanted frame, 50 for five frames, turns a window that never
        // draws into a failure instead of an endless loop.
        for (int tries = 0; drawn < count && tries < count * 10; ++tries) {
            if (ui->frame(callback)) ++drawn;
        }
        ASSERT_EQ(drawn, count);
    }

    // Draws frames with `callback` until a screenshot shows `expected` at
    // (px, py) of the window, for at most 20 s, and returns the last
    // screenshot. The presents travel on an X connection of their own, so a
    // loaded server may show a frame well after it was drawn, and a window
    // just opened may not be on the screen yet.
    std::optional<testing::Screenshot> shot_showing(const FrameCallback& callback,
                                                    const char* name, int px, int py,
                                                    Rgb8 expected) {
        std::optional<testing::Screenshot> shot;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            // The loop body runs before the deadline is looked at, so at least one frame is
            // attempted and one screenshot taken. A skipped frame does no harm here, as the next
            // round tries again.
            ui->frame(callback);
            ui->window().sync_presents();
            shot = testing::take_screenshot(screenshot_path(name));
            // The origin is read anew in each round, so a window that is placed or moved late is
            // still sampled at the right spot.
            const auto [x, y] = origin();
            if (shot && shot->at(x + px, y + py) == expected) return shot;
        } while (std::chrono::steady_clock::now() < deadline);
        // On a timeout this may be a shot with the wrong colour, or nothing if the last screenshot
        // failed. Callers check that there is a shot and then compare the pixels themselves, which
        // gives a readable failure.
        return shot;
    }

    // The window's top left corner on the screen.
    std::pair<int, int> origin() const {
        int x = 0;
        int y = 0;
        // GLFW reports the corner of the content area, without any frame a window manager adds, so
        // offsets from it match ImGui's coordinates in the window.
        glfwGetWindowPos(ui->window().glfw(), &x, &y);
        return {x, y};
    }

    std::unique_ptr<Ui> ui;
    std::uint64_t errors_before = 0;
};

void game_like_widgets(Frame&) {
    // Position and size are fixed because the test derives the pixels it samples from them.
    ImGui::SetNextWindowPos({40.0F, 40.0F});
    ImGui::SetNextWindowSize({520.0F, 240.0F});
    ImGui::Begin("Toolkit", nullptr, ImGuiWindowFlags_NoResize);
    ImGui::TextUnformatted("A dark window drawn by the WebGPU renderer.");
    // ImGui does not keep a slider's value, so it has to outlive the call to last from frame to
    // frame.
    static float level = 0.5F;
    ImGui::SliderFloat("Level", &level, 0.0F, 1.0F);
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(palette::k_danger.r, palette::k_danger.g,
                                                  palette::k_danger.b, 1.0F));
    // The cursor is relative to the ImGui window at (40, 40), so the button covers x 60 to 260 and
    // y 160 to 240 of the application window.
    ImGui::SetCursorPos({20.0F, 120.0F});
    ImGui::Button("Danger", {200.0F, 80.0F});
    ImGui::PopStyleColor();
    ImGui::End();
}

TEST_F(WindowTest, OpensTheGameWindowInTheDarkTheme) {
    ASSERT_NO_FATAL_FAILURE(open(WindowSettings{}));
    // Default settings have to give the full 1920 x 1080 framebuffer; the surface's configured
    // size is checked after frames were drawn.
    EXPECT_EQ(ui->window().framebuffer_size(), (Extent{1920, 1080}));
    ASSERT_NO_FATAL_FAILURE(frames(k_frames_to_settle, game_like_widgets));
    EXPECT_EQ(ui->window().configured_size(), (Extent{1920, 1080}));

    // The danger button's middle, left of its centred label.
    const Rgb8 danger = to_rgb8(palette::k_danger);
    const auto shot =
        shot_showing(game_like_widgets, "dark_theme", 40 + 20 + 20, 40 + 120 + 40, danger);
    ASSERT_TRUE(shot);
    // Saved after shot_showing has waited for the button's colour, so that the preview is not
    // taken of a screen still without the window.
    ASSERT_TRUE(testing::save_screen(GLINTVALE_PREVIEW_FILE));
    ASSERT_EQ(shot->width, 1920);
    const auto [x, y] = origin();
    const Rgb8 background = to_rgb8(palette::k_background);
    // The Toolkit window ends at (560, 280), so this point and the last pixel at the bottom right
    // lie well outside it and show the bare background.
    EXPECT_EQ(shot->at(x + 1000, y + 600), background);
    EXPECT_EQ(shot->at(x + 1919, y + 1079), background);
    EXPECT_EQ(shot->at(x + 40 + 20 + 20, y + 40 + 120 + 40), danger);
}

TEST_F(WindowTest, DrawsTheApplicationsGpuWorkBeneathImGui) {
    ASSERT_NO_FATAL_FAILURE(open({.title = "Glintvale test",
                                  .width = 800,
                                  .height = 600,
                                  .min_width = 640,
                                  .min_height = 480,
                                  .resizable = true}));
    int with_encoder = 0;
    ASSERT_NO_FATAL_FAILURE(frames(k_frames_to_settle, [&](Frame& frame) {
        // Counts the frames that came with an encoder and the full size. The total must equal the
        // number of frames drawn, so one bad frame is enough to fail.
        with_encoder += frame.encoder != nullptr && frame.size == Extent{800, 600} ? 1 : 0;
        // The clear covers the whole target. Green must remain where ImGui draws nothing, and
        // ImGui's shapes must lie on top of it.
        fill_green(frame);
        testing::known_window();
    }));
    EXPECT_EQ(with_encoder, k_frames_to_settle);

    // The first probe serves as the sign that the frame has reached the screen; the loop below
    // then checks all probes on that one shot.
    const auto& first = testing::k_known_probes[0];
    // Indexed by a probe's shows: 0 is the green of the application's pass, 1 red and 2 blue. The
    // order must match the numbers used in k_known_probes.
    const Rgb8 shows[] = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}};
    const auto shot = shot_showing(
        [](Frame& frame) {
            fill_green(frame);
            testing::known_window();
        },
        "gpu_work", static_cast<int>(first.x), static_cast<int>(first.y), shows[first.shows]);
    ASSERT_TRUE(shot);
    const auto [x, y] = origin();
    for (const auto& probe : testing::k_known_probes) {
        EXPECT_EQ(shot->at(x + static_cast<int>(probe.x), y + static_cast<int>(probe.y)),
                  shows[probe.shows])
            << probe.where;
    }
}

TEST_F(WindowTest, ResizingReconfiguresTheSurface) {
    ASSERT_NO_FATAL_FAILURE(open({.title = "Glintvale test",
                                  .width = 800,
                                  .height = 600,
                                  .min_width = 320,
                                  .min_height = 240,
                                  .resizable = true}));
    ASSERT_NO_FATAL_FAILURE(frames(2, fill_green));
    // The sizes grow in both directions, shrink in both, then grow in width while shrinking in
    // height.
    for (const Extent size : {Extent{1024, 768}, Extent{700, 500}, Extent{1200, 400}}) {
        // Read before the resize, so that the check below can demand exactly one reconfiguration
        // for each new size.
        const auto configured_before = ui->window().configure_count();
        glfwSetWindowSize(ui->window().glfw(), static_cast<int>(size.width),
                          static_cast<int>(size.height));
        Extent drawn;
        // The window system delivers the new size some time after the request, so frames at the
        // old size are allowed for up to 100 tries. The callback notes the size it was given; a
        // skipped frame leaves the old value.
        for (int tries = 0; tries < 100 && drawn != size; ++tries) {
            ui->frame([&](Frame& frame) {
                drawn = frame.size;
                fill_green(frame);
            });
        }
        ASSERT_EQ(drawn, size) << "the frames never reached the new size";
        EXPECT_EQ(ui->window().configured_size(), size);
        EXPECT_EQ(ui->window().configure_count(), configured_before + 1);
        ASSERT_NO_FATAL_FAILURE(frames(2, fill_green));

        // Two pixels in from the far corner, for example (1022, 766) at 1024 x 768. That point
        // lies outside the first 800 x 600 window, so a surface left at the old size would not
        // simply cover it.
        const int corner_x = static_cast<int>(size.width) - 2;
        const int corner_y = static_cast<int>(size.height) - 2;
        const auto shot = shot_showing(fill_green, "resized", corner_x, corner_y, {0, 255, 0});
        ASSERT_TRUE(shot);
        const auto [x, y] = origin();
        EXPECT_EQ(shot->at(x + corner_x, y + corner_y), (Rgb8{0, 255, 0}))
            << "the new bottom right corner at " << size.width << " x " << size.height;
    }
}

TEST_F(WindowTest, EscapeReachesTheNextFrameOnce) {
    ASSERT_NO_FATAL_FAILURE(open({.title = "Glintvale test",
                                  .width = 640,
                                  .height = 480,
                                  .min_width = 640,
                                  .min_height = 480,
                                  .resizable = true}));
    // The callback GLFW calls for keys: ImGui's backend, which passes on to ours.
    GLFWwindow* window = ui->window().glfw();
    // GLFW has no call to read a callback; setting one returns the one before. It is taken out for
    // a moment and put back at once.
    const GLFWkeyfun installed = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, installed);
    ASSERT_NE(installed, nullptr);
    // The events go straight into the callback, so the test needs neither keyboard focus nor a key
    // sent through the X server.
    installed(window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    installed(window, GLFW_KEY_ESCAPE, 0, GLFW_REPEAT, 0);
    installed(window, GLFW_KEY_ESCAPE, 0, GLFW_RELEASE, 0);
    installed(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);

    std::vector<std::vector<KeyEvent>> seen;
    std::vector<bool> escape;
    // Two frames are drawn after all the events: the first must receive them, the second shows
    // whether they were cleared.
    ASSERT_NO_FATAL_FAILURE(frames(2, [&](Frame& frame) {
        seen.push_back(frame.key_events);
        escape.push_back(frame.escape_pressed());
    }));
    // Four calls give three events, because the release is not passed on. The last field of
    // KeyPress tells a repeat from a first press, and the order of the calls is kept.
    EXPECT_EQ(seen, (std::vector<std::vector<KeyEvent>>{{KeyPress{GLFW_KEY_ESCAPE, 0, false},
                                                         KeyPress{GLFW_KEY_ESCAPE, 0, true},
                                                         KeyPress{GLFW_KEY_A, 0, false}},
                                                        {}}));
    EXPECT_EQ(escape, (std::vector<bool>{true, false}));
}

// A custom widget's pipeline: green in the top half of the widget, blue in
// the bottom half, so a squashed viewport shows.
constexpr std::string_view k_halves_shader = R"(
struct Out {
    @builtin(position) position: vec4<f32>,
    @location(0) uv: vec2<f32>,
}

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> Out {
    let corners = array(vec2<f32>(-1.0, -1.0), vec2<f32>(3.0, -1.0), vec2<f32>(-1.0, 3.0));
    var out: Out;
    out.position = vec4<f32>(corners[index], 0.0, 1.0);
    out.uv = corners[index] * vec2<f32>(0.5, -0.5) + 0.5;
    return out;
}

@fragment
fn fs_main(in: Out) -> @location(0) vec4<f32> {
    if (in.uv.y < 0.5) {
        return vec4<f32>(0.0, 1.0, 0.0, 1.0);
    }
    return vec4<f32>(0.0, 0.0, 1.0, 1.0);
}
)";

// A type of its own, because the widget storage is asked for its content by type: prepare stores
// under this type and render looks it up again.
struct HalvesPipeline {
    gpu::RenderPipeline pipeline;
};

HalvesPipeline create_halves_pipeline(const gpu::PrepareContext& context,
                                      const shader::ValidatedShader& code) {
    auto module = shader::create_shader_module(context.device, code, "Halves shader");
    WGPUColorTargetState target{};
    // The pipeline's format must equal that of the target the pass draws into, or WebGPU rejects
    // the draw.
    target.format = context.format;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fragment{};
    fragment.module = module.get();
    fragment.entryPoint = gpu::view("fs_main");
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = gpu::view("Halves render pipeline");
    descriptor.vertex.module = module.get();
    descriptor.vertex.entryPoint = gpu::view("vs_main");
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    // Zero samples are invalid, and a zeroed mask would discard all output, so both fields need
    // values even without multisampling.
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment;
    // The descriptor points at locals of this function, which is enough because they are read
    // during the call. The pipeline keeps what it needs of the module, so the module's handle may
    // go afterwards.
    return {
        gpu::RenderPipeline::adopt(wgpuDeviceCreateRenderPipeline(context.device, &descriptor))};
}

// The snapshot: it records how often its steps ran and the bounds it got.
struct Halves {
    // Pointers, so that the counts and bounds end up in the test's own variables. Those variables,
    // and the validated shader, must outlive all frames drawn with this widget.
    const shader::ValidatedShader* code;
    int* pipelines_made;
    std::vector<gpu::WidgetBounds>* bounds;

    void prepare(const gpu::PrepareContext& context) {
        // The lambda runs only when the storage holds no pipeline yet, so the counter tells how
        // often one was really built, however many widgets and frames call prepare.
        context.storage.get_or_create<HalvesPipeline>([&] {
            ++*pipelines_made;
            return create_halves_pipeline(context, *code);
        });
    }

    void render(const gpu::RenderContext& context) {
        // One entry for each widget rendered, in drawing order. The test reads off the list which
        // widgets were left out.
        bounds->push_back(context.bounds);
        auto pass = gpu::begin_widget_pass(context, "Halves pass");
        wgpuRenderPassEncoderSetPipeline(pass.get(),
                                         context.storage.get<HalvesPipeline>()->pipeline.get());
        // Three vertices without a vertex buffer: the shader makes the corners (-1, -1), (3, -1)
        // and (-1, 3) from the index, one triangle that covers the whole viewport. At the
        // viewport's top y is 1 and uv.y is 1 * -0.5 + 0.5 = 0, at its bottom uv.y is 1, so green
        // lies above blue. The pipeline is fetched unchecked, so prepare must have run first.
        wgpuRenderPassEncoderDraw(pass.get(), 3, 1, 0, 0);
        wgpuRenderPassEncoderEnd(pass.get());
    }
};

TEST_F(WindowTest, CustomWidgetsDrawInTheirLayoutRectangles) {
    ASSERT_NO_FATAL_FAILURE(open({.title = "Glintvale test",
                                  .width = 800,
                                  .height = 600,
                                  .min_width = 640,
                                  .min_height = 480,
                                  .resizable = true}));
    int pipelines_made = 0;
    std::vector<gpu::WidgetBounds> bounds;
    const auto code = shader::validate_shader(k_halves_shader);
    ASSERT_TRUE(code) << code.error().text;
    Halves halves{&code.value(), &pipelines_made, &bounds};
    const FrameCallback layout = [&](Frame& frame) {
        // Emptied at the start of each layout, so the list describes the latest frame, while
        // pipelines_made keeps counting over all frames.
        bounds.clear();
        ImGui::SetNextWindowPos({0.0F, 0.0F});
        ImGui::SetNextWindowSize({800.0F, 600.0F});
        // Without padding and border, positions inside the root window at (0, 0) are the same as
        // positions in the application window.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0F, 0.0F});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
        // With a transparent child and a root window without background, the pixels beside the
        // widgets show the frame's own background colour, which the probes expect.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0.0F, 0.0F, 0.0F, 0.0F));
        ImGui::Begin("Root", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImGui::SetCursorPos({50.0F, 50.0F});
        custom_widget(frame, {100.0F, 100.0F}, halves);  // all of it shows
        // The widget reaches from y 500 to 700 in a window 600 high, so its lower 100 pixels are
        // cut off.
        ImGui::SetCursorPos({300.0F, 500.0F});
        custom_widget(frame, {200.0F, 200.0F}, halves);  // past the bottom edge
        ImGui::SetCursorPos({500.0F, 50.0F});
        // The child covers 500 to 600 across and 50 to 150 down, a quarter of the 200 x 200 widget
        // put into it.
        ImGui::BeginChild("Clip", {100.0F, 100.0F}, false, ImGuiWindowFlags_NoScrollbar);
        custom_widget(frame, {200.0F, 200.0F}, halves);  // cut by the child window
        ImGui::EndChild();
        ImGui::SetCursorPos({700.0F, 700.0F});
        custom_widget(frame, {50.0F, 50.0F}, halves);  // entirely outside: not drawn
        ImGui::End();
        ImGui::PopStyleColor();
        // Pops both style variables pushed above; the stacks must be level again at the end of
        // each frame.
        ImGui::PopStyleVar(2);
    };
    ASSERT_NO_FATAL_FAILURE(frames(3, layout));
    // The top half of the whole widget is green once the frames are shown.
    const auto shot = shot_showing(layout, "custom_widgets", 100, 60, {0, 255, 0});
    ASSERT_TRUE(shot);
    EXPECT_EQ(pipelines_made, 1);
    // Four widgets are laid out but three rendered: the one at (700, 700) has no visible part.
    ASSERT_EQ(bounds.size(), 3U);
    EXPECT_EQ(bounds[0].visible, (PixelRect{50, 50, 100, 100}));
    EXPECT_EQ(bounds[1].visible, (PixelRect{300, 500, 200, 100}));
    // The area keeps the full height of 200 although 100 are visible. A viewport made from the
    // visible part would squash the picture into it.
    EXPECT_FLOAT_EQ(bounds[1].area.height, 200.0F);
    EXPECT_EQ(bounds[2].visible, (PixelRect{500, 50, 100, 100}));

    const auto [x, y] = origin();
    const Rgb8 green{0, 255, 0};
    const Rgb8 blue{0, 0, 255};
    const Rgb8 background = to_rgb8(palette::k_background);
    // The cut widgets are sampled where squashing would change the colour. The one past the edge
    // changes from green to blue at y 600, so 595 is green; squeezed into its visible 100 pixels
    // it would change at 550 and show blue. The child's widget changes at 150, so 140 is green,
    // where a squashed one would have changed at 100. The point at x 610 lies in the widget's
    // rectangle but outside the child that clips it.
    const struct {
        const char* where;
        int px, py;
        Rgb8 colour;
    } probes[] = {
        {"top half of the whole widget", 100, 60, green},
        {"bottom half of the whole widget", 100, 140, blue},
        {"left of the whole widget", 40, 100, background},
        {"visible top half of the widget past the edge", 400, 595, green},
        {"inside the child window", 590, 140, green},
        {"right of the child window", 610, 100, background},
        {"below the child window", 550, 160, background},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(shot->at(x + probe.px, y + probe.py), probe.colour) << probe.where;
    }
}

TEST(FrameLoop, ReportsEachPresentedFrameAfterItWasBuilt) {
    std::vector<PresentedFrame> frames;
    // Holds, for each report, how many frames had been built by then.
    std::vector<int> built_before;
    int built = 0;
    RunOptions options;
    options.max_frames = 3;
    options.on_present = [&](const PresentedFrame& frame) {
        frames.push_back(frame);
        built_before.push_back(built);
    };
    const auto ran = run(
        {.title = "Glintvale test",
         .width = 640,
         .height = 480,
         .min_width = 640,
         .min_height = 480,
         .resizable = true},
        [&](Frame&) { ++built; }, options);
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(ran.value(), 3U);
    // Fatal, because the next lines index the list and would read past its end if a report were
    // missing.
    ASSERT_EQ(frames.size(), 3U);
    ASSERT_NE(frames[0].window, nullptr);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, i);
        EXPECT_EQ(frames[i].window, frames[0].window);
        EXPECT_LE(frames[i].began, frames[i].presented);
        // A frame may not begin before the previous one was presented; the first has none before
        // it.
        if (i > 0) {
            EXPECT_LE(frames[i - 1].presented, frames[i].began);
        }
    }
    // The first report comes with one frame built, the second with two. Reports sent before the
    // build would give 0, 1, 2, and reports held back until the end 3, 3, 3.
    EXPECT_EQ(built_before, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace glintvale::ui
