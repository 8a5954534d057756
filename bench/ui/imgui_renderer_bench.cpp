// Frames per second of the ImGui renderer for a typical game frame drawn
// offscreen at 1920 x 1080: a full-window layout with a code listing, a level
// picker, buttons and a status line in the dark theme. One iteration builds
// the ImGui frame, records and submits the renderer's pass and waits for the
// GPU; the counters give the median frame time and its frames per second.
// A second benchmark times the GPU part alone (same draw data every frame),
// and a third the floor under both: clearing the target and waiting.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/welcome.hpp"
#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "ui/imgui_renderer.hpp"
#include "ui/theme.hpp"

namespace {

using namespace glintvale;

constexpr Extent k_size{1920, 1080};

void typical_frame() {
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize({1920.0F, 1080.0F});
    ImGui::Begin("Game", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::BeginChild("Left", {896.0F, 0.0F});
    static int level = 0;
    const char* levels[] = {"Ramp", "Cliff", "Tower", "ZigZag", "Circle"};
    ImGui::Combo("##level", &level, levels, 5);
    ImGui::SameLine(760.0F);
    ImGui::Button("Load solution");
    ImGui::BeginChild("Code", {0.0F, 160.0F});
    ImGui::TextUnformatted(assets::welcome_wgsl.data(),
                           assets::welcome_wgsl.data() + assets::welcome_wgsl.size());
    ImGui::EndChild();
    ImGui::Dummy({0.0F, 800.0F});  // where the node editor draws
    ImGui::Button("Reset");
    ImGui::SameLine(820.0F);
    ImGui::Button("Run");
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("Right", {1024.0F, 0.0F});
    ImGui::Dummy({1024.0F, 1024.0F});  // where the level draws
    ImGui::TextUnformatted("x: 200 | y: 800 | state: Falling");
    ImGui::EndChild();
    ImGui::End();
}

struct Bench {
    gpu::Context context;
    std::optional<ui::ImGuiRenderer> renderer;
    gpu::Texture target;
    gpu::TextureView view;
    ImGuiContext* imgui = nullptr;

    bool set_up(benchmark::State& state) {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "ImGui renderer bench device");
        if (!created) {
            state.SkipWithError(created.error().c_str());
            return false;
        }
        context = std::move(created).value();
        auto made = ui::ImGuiRenderer::create(context.instance.get(), context.device.get(),
                                              context.queue.get(), WGPUTextureFormat_RGBA8Unorm);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            return false;
        }
        renderer.emplace(std::move(made).value());
        target = gpu::create_texture(context.device.get(), "ImGui renderer bench target",
                                     {k_size.width, k_size.height, 1}, WGPUTextureFormat_RGBA8Unorm,
                                     WGPUTextureUsage_RenderAttachment);
        view = gpu::TextureView::adopt(wgpuTextureCreateView(target.get(), nullptr));

        imgui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {static_cast<float>(k_size.width), static_cast<float>(k_size.height)};
        io.DeltaTime = 1.0F / 60.0F;
        ui::apply_dark_theme(ImGui::GetStyle());
        renderer->prepare_frame();
        return true;
    }

    ~Bench() {
        if (imgui != nullptr) ImGui::DestroyContext(imgui);
    }

    void clear(WGPUCommandEncoder encoder) const;

    static void build() {
        ImGui::NewFrame();
        typical_frame();
        ImGui::Render();
    }

    // Renders the current draw data, or with `clear_only` clears the target
    // instead, the floor of any frame; then waits for the GPU.
    void draw_and_wait(bool clear_only = false) {
        auto encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context.device.get(), nullptr));
        if (clear_only) {
            clear(encoder.get());
        } else {
            renderer->render(encoder.get(), view.get(), k_size, *ImGui::GetDrawData());
        }
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(context.queue.get(), 1, submitted);
        WGPUQueueWorkDoneCallbackInfo done{};
        done.mode = WGPUCallbackMode_WaitAnyOnly;
        done.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
        gpu::wait(context.instance.get(), wgpuQueueOnSubmittedWorkDone(context.queue.get(), done));
    }
};

void Bench::clear(WGPUCommandEncoder encoder) const {
    WGPURenderPassColorAttachment attachment{};
    attachment.view = view.get();
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDescriptor descriptor{};
    descriptor.label = gpu::view("ImGui renderer bench clear pass");
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    auto pass =
        gpu::RenderPassEncoder::adopt(wgpuCommandEncoderBeginRenderPass(encoder, &descriptor));
    wgpuRenderPassEncoderEnd(pass.get());
}

void report_median(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    const double median = seconds[seconds.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["fps"] = 1.0 / median;
}

template <typename Body>
void timed_frames(benchmark::State& state, Body body) {
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds.push_back(elapsed.count());
    }
    report_median(state, std::move(seconds));
}

void BM_TypicalFrame(benchmark::State& state) {
    Bench bench;
    if (!bench.set_up(state)) return;
    Bench::build();
    bench.draw_and_wait();  // lavapipe compiles the pipeline at first use
    timed_frames(state, [&] {
        Bench::build();
        bench.draw_and_wait();
    });
}
BENCHMARK(BM_TypicalFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TypicalFrameGpuOnly(benchmark::State& state) {
    Bench bench;
    if (!bench.set_up(state)) return;
    Bench::build();
    bench.draw_and_wait();
    timed_frames(state, [&] { bench.draw_and_wait(); });
}
BENCHMARK(BM_TypicalFrameGpuOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: a clear of the same target and the wait for it.
void BM_ClearFloor(benchmark::State& state) {
    Bench bench;
    if (!bench.set_up(state)) return;
    bench.draw_and_wait(true);
    timed_frames(state, [&] { bench.draw_and_wait(true); });
}
BENCHMARK(BM_ClearFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
