// The cost of one automaton sample: the sampler's update_uniforms + sample
// round trip on its own Vulkan device, against a floor measured in the same
// run and interleaved with it: the same 16-byte uniform write, 3 x 3 render,
// copy into a 256-byte-row buffer, map and read with bare Dawn calls, built
// once without our pipeline or sampler classes. Reports both medians in
// microseconds and their ratio. Beside it the same sample from the live
// helper process the window uses, against the same floor, the helper's
// whole-level picture handed over through shared memory, and a run's steps
// taken in the helper a batch at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"
#include "quadpipeline/level_check.hpp"
#include "rules/automaton/stepping_rule.hpp"
#include "rules/level/level.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "shader/shader.hpp"
#include "shader_gate/helper/serve.hpp"
#include "shader_gate/live.hpp"
#include "support/offscreen.hpp"

namespace {

using namespace glintvale;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t k_side = 3;
constexpr float k_scale = 1024.0F / 3.0F;

gpu::ShaderModule module_from(WGPUDevice device, const std::string& text) {
    WGPUShaderSourceWGSL wgsl{};
    wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
    wgsl.code = gpu::view(text);
    WGPUShaderModuleDescriptor descriptor{};
    descriptor.nextInChain = &wgsl.chain;
    return gpu::ShaderModule::adopt(wgpuDeviceCreateShaderModule(device, &descriptor));
}

gpu::Buffer make_buffer(WGPUDevice device, WGPUBufferUsage usage, std::uint64_t size) {
    WGPUBufferDescriptor descriptor{};
    descriptor.usage = usage | WGPUBufferUsage_CopyDst;
    descriptor.size = size;
    return gpu::Buffer::adopt(wgpuDeviceCreateBuffer(device, &descriptor));
}

// Everything the bare round trip needs, built once.
class BareRoundTrip {
  public:
    explicit BareRoundTrip(std::string_view fragment_body) {
        auto created = gpu::Context::create(gpu::Backend::Vulkan, "Floor device");
        if (!created) return;
        gpu_ = std::move(created).value();
        WGPUDevice device = gpu_.device.get();
        WGPUQueue queue = gpu_.queue.get();

        const std::array<float, 20> quad = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0,
                                            0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
        const std::array<std::uint16_t, 6> indices = {0, 1, 2, 1, 3, 2};
        vertices_ = make_buffer(device, WGPUBufferUsage_Vertex, sizeof quad);
        wgpuQueueWriteBuffer(queue, vertices_.get(), 0, quad.data(), sizeof quad);
        indices_ = make_buffer(device, WGPUBufferUsage_Index, sizeof indices);
        wgpuQueueWriteBuffer(queue, indices_.get(), 0, indices.data(), sizeof indices);
        uniforms_ = make_buffer(device, WGPUBufferUsage_Uniform, 16);
        scale_ = make_buffer(device, WGPUBufferUsage_Uniform, 4);
        wgpuQueueWriteBuffer(queue, scale_.get(), 0, &k_scale, sizeof k_scale);
        read_back_.emplace(device, "Floor read-back", k_side, k_side);
        build_target(device);
        build_pipeline(device, fragment_body);
    }

    bool ready() const { return static_cast<bool>(pipeline_); }

    // One uniform write, render, copy, map, read and unmap.
    void run(const quadpipeline::Uniforms& uniforms, std::array<std::uint8_t, 36>& out) {
        wgpuQueueWriteBuffer(gpu_.queue.get(), uniforms_.get(), 0, &uniforms, sizeof uniforms);
        auto encoder =
            gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(gpu_.device.get(), nullptr));
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view_.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Load;
        attachment.storeOp = WGPUStoreOp_Store;
        WGPURenderPassDescriptor pass_descriptor{};
        pass_descriptor.colorAttachmentCount = 1;
        pass_descriptor.colorAttachments = &attachment;
        auto pass = gpu::RenderPassEncoder::adopt(
            wgpuCommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor));
        wgpuRenderPassEncoderSetPipeline(pass.get(), pipeline_.get());
        wgpuRenderPassEncoderSetBindGroup(pass.get(), 0, group_.get(), 0, nullptr);
        wgpuRenderPassEncoderSetVertexBuffer(pass.get(), 0, vertices_.get(), 0, 80);
        wgpuRenderPassEncoderSetIndexBuffer(pass.get(), indices_.get(), WGPUIndexFormat_Uint16, 0,
                                            12);
        wgpuRenderPassEncoderDrawIndexed(pass.get(), 6, 1, 0, 0, 0);
        wgpuRenderPassEncoderEnd(pass.get());

        read_back_->copy(encoder.get(), texture_.get());
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(gpu_.queue.get(), 1, submitted);

        const test_support::ReadBack read = read_back_->read(gpu_.instance.get());
        if (read.mapped) std::memcpy(out.data(), read.pixels.data(), out.size());
    }

  private:
    void build_target(WGPUDevice device) {
        auto target = test_support::create_colour_target(device, "Floor target", k_side, k_side,
                                                         WGPUTextureFormat_RGBA8Unorm);
        texture_ = std::move(target.texture);
        view_ = std::move(target.view);
    }

    void build_pipeline(WGPUDevice device, std::string_view fragment_body) {
        WGPUBindGroupLayoutEntry layout_entries[2]{};
        layout_entries[0].binding = 0;
        layout_entries[0].visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
        layout_entries[0].buffer.type = WGPUBufferBindingType_Uniform;
        layout_entries[1].binding = 1;
        layout_entries[1].visibility = WGPUShaderStage_Vertex;
        layout_entries[1].buffer.type = WGPUBufferBindingType_Uniform;
        WGPUBindGroupLayoutDescriptor layout_descriptor{};
        layout_descriptor.entryCount = 2;
        layout_descriptor.entries = layout_entries;
        layout_ = gpu::BindGroupLayout::adopt(
            wgpuDeviceCreateBindGroupLayout(device, &layout_descriptor));
        WGPUBindGroupEntry group_entries[2]{};
        group_entries[0].binding = 0;
        group_entries[0].buffer = uniforms_.get();
        group_entries[0].size = 16;
        group_entries[1].binding = 1;
        group_entries[1].buffer = scale_.get();
        group_entries[1].size = 4;
        WGPUBindGroupDescriptor group_descriptor{};
        group_descriptor.layout = layout_.get();
        group_descriptor.entryCount = 2;
        group_descriptor.entries = group_entries;
        group_ = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device, &group_descriptor));
        WGPUBindGroupLayout layouts[] = {layout_.get()};
        WGPUPipelineLayoutDescriptor pipeline_layout_descriptor{};
        pipeline_layout_descriptor.bindGroupLayoutCount = 1;
        pipeline_layout_descriptor.bindGroupLayouts = layouts;
        pipeline_layout_ = gpu::PipelineLayout::adopt(
            wgpuDeviceCreatePipelineLayout(device, &pipeline_layout_descriptor));

        auto vertex =
            module_from(device, shader::join_with_header(shader::bodies::sampler_vertex()));
        auto fragment = module_from(device, shader::join_with_header(fragment_body));
        const WGPUVertexAttribute attributes[] = {{nullptr, WGPUVertexFormat_Float32x3, 0, 0},
                                                  {nullptr, WGPUVertexFormat_Float32x2, 12, 1}};
        WGPUVertexBufferLayout vertex_layout{};
        vertex_layout.stepMode = WGPUVertexStepMode_Vertex;
        vertex_layout.arrayStride = 20;
        vertex_layout.attributeCount = 2;
        vertex_layout.attributes = attributes;
        WGPUColorTargetState target{};
        target.format = WGPUTextureFormat_RGBA8Unorm;
        target.writeMask = WGPUColorWriteMask_All;
        WGPUFragmentState fragment_state{};
        fragment_state.module = fragment.get();
        fragment_state.entryPoint = gpu::view("fs_main");
        fragment_state.targetCount = 1;
        fragment_state.targets = &target;
        WGPURenderPipelineDescriptor descriptor{};
        descriptor.layout = pipeline_layout_.get();
        descriptor.vertex.module = vertex.get();
        descriptor.vertex.entryPoint = gpu::view("vs_main");
        descriptor.vertex.bufferCount = 1;
        descriptor.vertex.buffers = &vertex_layout;
        descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
        descriptor.primitive.frontFace = WGPUFrontFace_CCW;
        descriptor.primitive.cullMode = WGPUCullMode_Back;
        descriptor.multisample.count = 1;
        descriptor.multisample.mask = 0xFFFFFFFF;
        descriptor.fragment = &fragment_state;
        pipeline_ = gpu::RenderPipeline::adopt(wgpuDeviceCreateRenderPipeline(device, &descriptor));
    }

    gpu::Context gpu_;
    gpu::Buffer vertices_, indices_, uniforms_, scale_;
    std::optional<test_support::RgbaReadBack> read_back_;
    gpu::Texture texture_;
    gpu::TextureView view_;
    gpu::BindGroupLayout layout_;
    gpu::BindGroup group_;
    gpu::PipelineLayout pipeline_layout_;
    gpu::RenderPipeline pipeline_;
};

double median_us(std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

double elapsed_us(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// Times `sample` against the bare floor, interleaved (the floor's time not
// counted), for a character walking along y = 500 at time 0.5; reports both
// medians, `counter` for the one measured, and their ratio. `sample` returns
// false, having said why, to end the benchmark.
template <typename Sample>
void against_floor(benchmark::State& state, BareRoundTrip& floor, const char* counter,
                   Sample sample) {
    std::vector<double> times;
    std::vector<double> floor_times;
    std::array<std::uint8_t, 36> floor_bytes{};
    std::uint32_t x = 0;
    for (auto _ : state) {
        automaton::Character character{x++ % 1024, 500, 0.1F, automaton::AnimationState::Walking};
        const quadpipeline::Uniforms uniforms = sampler::uniforms_for(0.5F, character);

        state.PauseTiming();
        const auto floor_start = Clock::now();
        floor.run(uniforms, floor_bytes);
        floor_times.push_back(elapsed_us(floor_start, Clock::now()));
        benchmark::DoNotOptimize(floor_bytes);
        state.ResumeTiming();

        const auto start = Clock::now();
        const bool sampled = sample(uniforms);
        times.push_back(elapsed_us(start, Clock::now()));
        if (!sampled) return;
    }
    const double median = median_us(times);
    const double floor_median = median_us(floor_times);
    state.counters[counter] = median;
    state.counters["floor_median_us"] = floor_median;
    state.counters["ratio_to_floor"] = floor_median > 0.0 ? median / floor_median : 0.0;
}

// The character walks right along row 500 of the Ramp solution; each
// iteration times one sampler round trip (the benchmark's own time) and,
// paused, one bare round trip right before it.
void BM_SampleRoundTrip(benchmark::State& state) {
    const level::Level ramp = level::get(level::LevelName::Ramp);
    auto compiled = quadpipeline::compile_fragment(ramp.solution);
    auto created = sampler::Sampler::create(k_side, 1024);
    BareRoundTrip floor(ramp.solution);
    if (!compiled || !created || !floor.ready()) {
        state.SkipWithError("no Vulkan device, or the Ramp solution does not compile");
        return;
    }
    sampler::Sampler& sampler = created.value();
    if (!sampler.update_shader({std::move(compiled).value(), 1})) {
        state.SkipWithError("the sampler could not build its pipeline");
        return;
    }

    against_floor(state, floor, "sampler_median_us", [&](const quadpipeline::Uniforms& uniforms) {
        sampler.update_uniforms(uniforms);
        auto outcome = sampler.sample();
        benchmark::DoNotOptimize(outcome);
        return true;
    });
}
BENCHMARK(BM_SampleRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same sample as the window takes it: from the live helper, a process
// of its own (shader_gate/live.hpp), the uniforms and the pixels framed over
// a socket; against the same bare floor, interleaved.
void BM_HelperSampleRoundTrip(benchmark::State& state) {
    const level::Level ramp = level::get(level::LevelName::Ramp);
    const std::string body(ramp.solution);
    shader_gate::LiveHelper helper(shader_gate::spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}));
    BareRoundTrip floor(ramp.solution);
    if (!floor.ready()) {
        state.SkipWithError("no Vulkan device, or the Ramp solution does not compile");
        return;
    }
    if (auto used = helper.use_shader(body); !used) {
        state.SkipWithError(used.error().text.c_str());
        return;
    }
    against_floor(state, floor, "helper_median_us", [&](const quadpipeline::Uniforms& uniforms) {
        auto pixels = helper.sample_in_use(body, shader_gate::uniform_bytes(uniforms));
        if (!pixels) {
            state.SkipWithError(pixels.error().text.c_str());
            return false;
        }
        benchmark::DoNotOptimize(pixels);
        return true;
    });
}
BENCHMARK(BM_HelperSampleRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One whole level drawn by the live helper and handed over through shared
// memory (4 MB), as the window asks for one after every change.
void BM_HelperLevelPicture(benchmark::State& state) {
    const level::Level ramp = level::get(level::LevelName::Ramp);
    const std::string body(ramp.solution);
    shader_gate::LiveHelper helper(shader_gate::spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
                                   {}, shader_gate::LiveRole::Draws);
    if (auto used = helper.use_shader(body); !used) {
        state.SkipWithError(used.error().text.c_str());
        return;
    }
    std::uint32_t x = 0;
    for (auto _ : state) {
        automaton::Character character{x++ % 1024, 500, 0.1F, automaton::AnimationState::Walking};
        auto level = helper.draw_level(
            body, shader_gate::uniform_bytes(sampler::uniforms_for(0.5F, character)));
        if (!level) {
            state.SkipWithError(level.error().text.c_str());
            return;
        }
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_HelperLevelPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A run's steps as the window takes them from the live helper, a batch per
// request: Tower's solution (a level that moves) from its start, batches of
// `count` steps, computed ahead on the GPU or sampled one at a time in the
// helper, with the window's work budget of 12 ms a batch. 3 steps sampled
// is a frame at 1x, 154 computed ahead a frame at 64x, 16384 the most one
// batch asks for. Reports steps per second; the run starts over when it
// has cleared (2190 steps).
void BM_HelperRunSteps(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    const bool ahead = state.range(1) != 0;
    const level::Level tower = level::get(level::LevelName::Tower);
    const std::string body(tower.solution);
    shader_gate::LiveHelper helper(shader_gate::spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}));
    if (auto used = helper.use_shader(body); !used) {
        state.SkipWithError(used.error().text.c_str());
        return;
    }
    const shader_gate::StepRun start{.x = tower.start.x,
                                     .y = tower.start.y,
                                     .facing_left = false,
                                     .character_size = tower.character_size,
                                     .first_step = 1,
                                     .count = count,
                                     .ahead = ahead,
                                     .work_budget = std::chrono::milliseconds(12)};
    shader_gate::StepRun run = start;
    std::uint64_t steps = 0;
    std::uint64_t computed_ahead = 0;
    for (auto _ : state) {
        auto taken = helper.step_run(body, run);
        if (!taken || taken.value().records.empty()) {
            state.SkipWithError(taken ? "no steps taken" : taken.error().text.c_str());
            return;
        }
        const auto& records = taken.value().records;
        steps += records.size();
        computed_ahead += taken.value().computed_ahead;
        // The next batch starts where the rule takes the character.
        automaton::SampleImage image{};
        std::copy(records.back().pixels.begin(), records.back().pixels.end(), image.begin());
        const automaton::Move move =
            automaton::step_rule(automaton::view_of(image), run.facing_left);
        run.x = static_cast<std::uint32_t>(static_cast<std::int64_t>(records.back().x) + move.dx);
        run.y = static_cast<std::uint32_t>(static_cast<std::int64_t>(records.back().y) + move.dy);
        if (move.turn) run.facing_left = !run.facing_left;
        run.first_step += static_cast<std::uint32_t>(records.size());
        if (run.first_step > 2190) run = start;
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["computed_ahead"] =
        steps > 0 ? static_cast<double>(computed_ahead) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_HelperRunSteps)
    ->Args({3, 0})
    ->Args({154, 0})
    ->Args({154, 1})
    ->Args({16384, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
