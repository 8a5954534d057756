// Steps computed ahead on the GPU against steps sampled one at a time: for
// the five solutions and a table of moving shaders of our own, the batched
// path must give the very images, positions, states and goal marks of the
// sampled path, step for step, with every sample answered by a batch. A
// shader whose bytes spell out the bits of its inputs is also held against
// the level points and step times worked out here on the CPU. Texts the
// compute stage cannot take are refused with a reason and sampled as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gpu/buffers.hpp"
#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "quadpipeline/level_check.hpp"
#include "rules/automaton/character.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/automaton/stepping_rule.hpp"
#include "rules/level/level.hpp"
#include "rules/level/level_name.hpp"
#include "rules/level/solutions.hpp"
#include "sampler/automaton_link.hpp"
#include "sampler/sampler.hpp"
#include "sampler/stepping.hpp"
#include "support/level_points.hpp"
#include "support/random_shader.hpp"

namespace glintvale::sampler {
namespace {

using test_support::returning;

// Pushes each step's uniforms into the sampler, as the game's state does.
class SamplerUniformSink final : public automaton::UniformSink {
  public:
    explicit SamplerUniformSink(Sampler& sampler) : sampler_(sampler) {}
    void update_uniforms(float time, const automaton::Character& character,
                         std::span<const level::Goal>) override {
        sampler_.update_uniforms(uniforms_for(time, character));
    }

  private:
    Sampler& sampler_;
};

// What one step saw and did.
struct StepTrace {
    automaton::SampleImage image{};
    automaton::Character character;  // after the step's move
    bool facing_left = false;
    std::string goals;

    friend bool operator==(const StepTrace&, const StepTrace&) = default;
};

std::string goal_marks(const level::Level& level) {
    std::string marks;
    for (const auto& goal : level.goals) marks += goal.reached ? '1' : '0';
    return marks;
}

std::ostream& operator<<(std::ostream& out, const StepTrace& trace) {
    out << "(" << trace.character.x << ", " << trace.character.y << ") "
        << automaton::display_name(trace.character.animation)
        << (trace.facing_left ? " left" : " right") << " goals " << trace.goals << " blue";
    for (std::size_t k = 0; k < 9; ++k) out << " " << int{trace.image[4 * k + 2]};
    return out;
}

// The source under test for one run: sampled, or stepped ahead.
enum class Path { Sampled, SteppedAhead };

struct RunTrace {
    std::vector<StepTrace> steps;
    StepsAhead::Counts counts;
    std::optional<std::string> refusal;
};

// Steps 1 .. `steps` of `level_name` as the schedule takes them (goals,
// uniforms, sample, move), stopping after the step at which every goal is
// reached.
// `batch_time` bounds each batch's time (StepsAhead::set_batch_time).
RunTrace run_level(Sampler& sampler, level::LevelName level_name, const std::string& body,
                   std::uint32_t version, Path path, std::uint32_t steps,
                   std::chrono::nanoseconds batch_time = std::chrono::nanoseconds{0}) {
    level::Level level = level::get(level_name);
    automaton::Character character = automaton::character_at_start(level);
    automaton::Running running{};
    StepsAhead ahead;
    ahead.use_shader(version, body);
    ahead.set_batch_time(batch_time);
    SamplerSource sampled(sampler);
    SamplerUniformSink sink(sampler);

    RunTrace run;
    for (std::uint32_t step = 1; step <= steps && !level.completed(); ++step) {
        // The source counts the steps of a frame from running.steps; one
        // step per frame here, as verify ticks.
        SteppedSource stepped(sampler, ahead, character, running);
        automaton::SampleSource* source =
            path == Path::Sampled ? static_cast<automaton::SampleSource*>(&sampled) : &stepped;
        const automaton::World world{character, level, source, sink};
        auto image = automaton::perform_step(step, running.facing_left, world);
        running.steps = step;
        if (!image) break;
        run.steps.push_back({*image, character, running.facing_left, goal_marks(level)});
    }
    run.counts = ahead.counts();
    run.refusal = ahead.refusal();
    return run;
}

class SteppingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto created = Sampler::create(3, 1024);
        ASSERT_TRUE(created) << created.error();
        sampler_ = new Sampler(std::move(created).value());
    }
    static void TearDownTestSuite() {
        delete sampler_;
        sampler_ = nullptr;
    }

    // Compiles `body` into the sampler as a new version; its version.
    std::uint32_t use(const std::string& body) {
        auto compiled = quadpipeline::compile_fragment(body);
        EXPECT_TRUE(compiled) << compiled.error().text;
        if (!compiled) return 0;
        ++version_;
        EXPECT_TRUE(sampler_->update_shader({std::move(compiled).value(), version_}));
        return version_;
    }

    static Sampler* sampler_;
    static std::uint32_t version_;  // the sampler's, across the suite's tests
};

Sampler* SteppingTest::sampler_ = nullptr;
std::uint32_t SteppingTest::version_ = 0;

void expect_same_steps(const RunTrace& sampled, const RunTrace& stepped) {
    ASSERT_EQ(stepped.steps.size(), sampled.steps.size());
    for (std::size_t n = 0; n < sampled.steps.size(); ++n) {
        ASSERT_EQ(stepped.steps[n], sampled.steps[n]) << "step " << n + 1;
    }
}

// --- The solutions and moving shaders of our own -------------------------------

struct MovingCase {
    std::string name;
    level::LevelName level;
    std::string body;
    std::uint32_t steps;  // at most; a run that clears stops earlier
    // The steps to the clear that a simulation of our rules outside the game
    // finds, evaluating the solution in f32 at the level points.
    std::optional<std::uint32_t> clears_after = std::nullopt;
};

std::vector<MovingCase> moving_cases() {
    using level::LevelName;
    std::vector<MovingCase> cases;
    const std::pair<LevelName, std::uint32_t> solutions[] = {
        {LevelName::Ramp, 726},   {LevelName::Cliff, 985},   {LevelName::Tower, 2190},
        {LevelName::ZigZag, 965}, {LevelName::Circle, 3000},
    };
    for (const auto& [name, clear] : solutions) {
        cases.push_back({"solution_" + std::string(level::display_text(name)), name,
                         std::string(level::solution(name)), 4000, clear});
    }
    // Every bit of xy, the time and the character's position in the bytes:
    // a level of noise that changes at every step and throws the character
    // through every row of the rule.
    cases.push_back({"input_bits", LevelName::Ramp,
                     returning("unpack4x8unorm(bitcast<u32>(x) ^ (bitcast<u32>(y) * 2654435761u) ^ "
                               "(bitcast<u32>(uniforms.time) * 2246822519u) ^ "
                               "(bitcast<u32>(uniforms.character_position.x) * 3266489917u) ^ "
                               "(bitcast<u32>(uniforms.character_position.y) * 668265263u) ^ "
                               "(bitcast<u32>(uniforms.character_size) * 374761393u))"),
                     3000});
    // The position in the target, bit for bit.
    cases.push_back({"clip_position_bits", LevelName::Circle,
                     returning("unpack4x8unorm((bitcast<u32>(in.clip_position.x) * 2654435761u) ^ "
                               "(bitcast<u32>(in.clip_position.y) * 2246822519u) ^ "
                               "(bitcast<u32>(in.clip_position.z) * 3266489917u) ^ "
                               "(bitcast<u32>(in.clip_position.w) * 668265263u) ^ "
                               "(bitcast<u32>(uniforms.time) * 374761393u) ^ bitcast<u32>(x))"),
                     2000});
    // Channels a few ulps either side of the halfway points between bytes.
    cases.push_back(
        {"halfway_channels", LevelName::Cliff,
         "fn near_half(h: u32) -> f32 {\n"
         "    let k = f32(h % 255u) + 0.5;\n"
         "    return bitcast<f32>(bitcast<u32>(k / 255.0) + ((h >> 8u) % 9u) - 4u);\n"
         "}\n" +
             returning("vec4<f32>(near_half((bitcast<u32>(x) * 2654435761u) ^ "
                       "bitcast<u32>(uniforms.time)), near_half(bitcast<u32>(y) * 2246822519u), "
                       "near_half((bitcast<u32>(x + y) ^ bitcast<u32>(uniforms.time)) * "
                       "3266489917u), near_half(bitcast<u32>(uniforms.time) * 668265263u))"),
         3000});
    // NaN, infinities, negatives, values above 1, denormals and zeros (the
    // infinities computed at run time: constants cannot hold them).
    cases.push_back(
        {"special_channels", LevelName::Tower,
         "fn special(h: u32) -> f32 {\n"
         "    switch h % 10u {\n"
         "        case 0u: { return bitcast<f32>(0x7fc00000u | (h >> 12u)); }\n"
         "        case 1u: { return bitcast<f32>(0x7f800000u | (h & 0u)); }\n"
         "        case 2u: { return bitcast<f32>(0xff800000u | (h & 0u)); }\n"
         "        case 3u: { return -0.25 * f32(h >> 20u); }\n"
         "        case 4u: { return 1.0 + f32(h >> 16u); }\n"
         "        case 5u: { return bitcast<f32>(h >> 9u); }\n"
         "        case 6u: { return bitcast<f32>(0x80000000u); }\n"
         "        case 7u: { return 3.0e38 * f32(h >> 28u); }\n"
         "        default: { return f32(h >> 8u) / 16777216.0; }\n"
         "    }\n"
         "}\n" +
             returning("vec4<f32>(special((bitcast<u32>(x) * 2654435761u) ^ "
                       "bitcast<u32>(uniforms.time)), special(bitcast<u32>(y) * 2246822519u), "
                       "special((bitcast<u32>(x) ^ bitcast<u32>(y * 3.0) ^ "
                       "bitcast<u32>(uniforms.time)) * 3266489917u), 1.0)"),
         3000});
    // Transcendental functions of the position and the time.
    cases.push_back({"transcendental", LevelName::ZigZag,
                     returning("vec4<f32>(0.1, 0.1, fract(sin(dot(in.xy, vec2<f32>(12.9898, "
                               "78.233)) + uniforms.time) * 43758.5453) + 0.2 * cos(exp(x) * "
                               "uniforms.time) - 0.1 * log(1.0 + y) + 0.05 * pow(x + 0.1, "
                               "uniforms.time) - 0.1 * inverseSqrt(y + 1.0) + 0.01 * atan2(y - "
                               "0.5, x - 0.5 + uniforms.time), 1.0)"),
                     3000});
    // Products that pass through denormals on the way.
    cases.push_back(
        {"denormals", LevelName::Ramp,
         returning("vec4<f32>(0.1, 0.1, step(0.7, y + 0.4 * x) * 0.6 + fract((x * "
                   "1.0e-30 * 1.0e-9) * 1.0e30 * 1.0e9 * (1.0 + uniforms.time)) * 0.4, 1.0)"),
         2000});
    // Loops, branches and integer work that depend on the time.
    cases.push_back({"loops_and_branches", LevelName::Cliff,
                     "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
                     "    var level = 0.7 + 0.1 * sin(uniforms.time * 3.0);\n"
                     "    let n = u32(uniforms.time * 10.0) % 7u;\n"
                     "    for (var i = 0u; i < n; i++) {\n"
                     "        level -= 0.01 * f32(i) * in.xy.x;\n"
                     "    }\n"
                     "    var blue = 1.0;\n"
                     "    if (in.xy.y < level && in.xy.x < 0.45 + 0.05 * f32(n)) { blue = 0.0; }\n"
                     "    if (in.xy.y < 0.1) { blue = 0.0; }\n"
                     "    return vec4<f32>(0.1, 0.1, select(blue, 0.3, (i32(in.xy.x * 1024.0) "
                     "& 63) == 5), 1.0);\n"
                     "}\n",
                     3000});
    // A floor that rises and sinks under the character's own position.
    cases.push_back({"character_dependent", LevelName::Tower,
                     returning("vec4<f32>(0.1, 0.1, step(0.05 + 0.02 * sin(uniforms.time * 2.0 + "
                               "10.0 * uniforms.character_position.x) + 0.1 * x, y), 1.0)"),
                     3000});
    return cases;
}

void PrintTo(const MovingCase& moving, std::ostream* out) {
    *out << moving.name;
}

class MovingLevel : public SteppingTest, public ::testing::WithParamInterface<MovingCase> {};

TEST_P(MovingLevel, SteppedAheadTakesTheSampledSteps) {
    const MovingCase& moving = GetParam();
    const std::uint32_t version = use(moving.body);
    ASSERT_NE(version, 0U);
    const RunTrace sampled =
        run_level(*sampler_, moving.level, moving.body, version, Path::Sampled, moving.steps);
    const RunTrace stepped =
        run_level(*sampler_, moving.level, moving.body, version, Path::SteppedAhead, moving.steps);
    EXPECT_EQ(stepped.refusal, std::nullopt);
    ASSERT_NO_FATAL_FAILURE(expect_same_steps(sampled, stepped));
    // Every sample came from a batch, and the kernel's moves were the rule's.
    EXPECT_EQ(stepped.counts.from_batches, stepped.steps.size());
    EXPECT_EQ(stepped.counts.sampled, 0U);
    EXPECT_EQ(stepped.counts.mispredicted, 0U);
    if (moving.clears_after) {
        ASSERT_FALSE(stepped.steps.empty());
        EXPECT_EQ(stepped.steps.size(), *moving.clears_after);
        EXPECT_EQ(stepped.steps.back().goals.find('0'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(SolutionsAndOurOwn, MovingLevel, ::testing::ValuesIn(moving_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

// A batch that took longer than the batch time halves the next, down to one
// step, and batches grow only while they stay within half of it; either way
// the steps are the sampled ones.
TEST_F(SteppingTest, BatchesKeepWithinTheirTimeAndTakeTheSampledSteps) {
    const std::string body(level::solution(level::LevelName::Tower));
    const std::uint32_t version = use(body);
    ASSERT_NE(version, 0U);
    constexpr std::uint32_t k_steps = 600;
    const RunTrace sampled =
        run_level(*sampler_, level::LevelName::Tower, body, version, Path::Sampled, k_steps);
    const struct {
        const char* name;
        std::chrono::nanoseconds batch_time;
        std::uint64_t batches;
    } cases[] = {
        // 64 + 128 + 256 + 512 steps.
        {"an hour a batch: they grow", std::chrono::hours(1), 4},
        // 64, 32, ..., 2, then one step a batch: 127 steps in 7 batches.
        {"a nanosecond a batch: they shrink", std::chrono::nanoseconds(1), 7 + (k_steps - 127)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunTrace stepped = run_level(*sampler_, level::LevelName::Tower, body, version,
                                           Path::SteppedAhead, k_steps, c.batch_time);
        ASSERT_NO_FATAL_FAILURE(expect_same_steps(sampled, stepped));
        EXPECT_EQ(stepped.counts.from_batches, k_steps);
        EXPECT_EQ(stepped.counts.batches, c.batches);
    }
}

// --- Against the formulas themselves ---------------------------------------------

// The byte an RGBA8 unorm target stores for a channel value, as the driver
// was found to store it over every float from 0 to 1.125 and the specials:
// NaN gives 0, the value is clamped to 0..1, multiplied by 255 in f32 and
// rounded to the nearest integer, ties to even.
std::uint8_t unorm8(float value) {
    if (std::isnan(value)) return 0;
    const float scaled = std::clamp(value, 0.0F, 1.0F) * 255.0F;
    return static_cast<std::uint8_t>(std::nearbyint(scaled));
}

// Step m's time in seconds: m x 6,944,444 ns as whole seconds plus the
// nanoseconds / 1e9, in f32.
float time_of_step(std::uint32_t m) {
    const std::uint64_t ns = std::uint64_t{m} * 6'944'444;
    return static_cast<float>(ns / 1'000'000'000) +
           static_cast<float>(ns % 1'000'000'000) / 1'000'000'000.0F;
}

constexpr std::uint32_t k_bits_x = 2654435761U;
constexpr std::uint32_t k_bits_time = 2246822519U;
constexpr std::uint32_t k_bits_position_x = 3266489917U;
constexpr std::uint32_t k_bits_position_y = 668265263U;

const std::string k_input_bits_shader = returning(
    "unpack4x8unorm(bitcast<u32>(x) ^ (bitcast<u32>(y) * 2654435761u) ^ "
    "(bitcast<u32>(uniforms.time) * 2246822519u) ^ "
    "(bitcast<u32>(uniforms.character_position.x) * 3266489917u) ^ "
    "(bitcast<u32>(uniforms.character_position.y) * 668265263u))");

// What k_input_bits_shader shows around the character at (X, Y) in step m,
// worked out from the level points ((X + i - 1) / 1024, (Y + 1 - j) / 1024),
// the step's time and the character's position X / 1024, Y / 1024; opaque
// black beyond the level.
class FormulaSource final : public automaton::SampleSource {
  public:
    FormulaSource(const automaton::Character& character, const std::uint32_t& step)
        : character_(character), step_(step) {}

    automaton::SampleResult sample() override {
        const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
        const float t = time_of_step(step_);
        const float cx = static_cast<float>(character_.x) / 1024.0F;
        const float cy = static_cast<float>(character_.y) / 1024.0F;
        automaton::SampleImage image{};
        for (std::uint32_t k = 0; k < 9; ++k) {
            const std::int64_t px = std::int64_t{character_.x} + k % 3 - 1;
            const std::int64_t py = std::int64_t{character_.y} + 1 - k / 3;
            std::array<std::uint8_t, 4> rgba = test_support::k_beyond_level_rgba;
            if (px >= 0 && py >= 0 && px < 1024 && py < 1024) {
                const std::uint32_t word =
                    bits(static_cast<float>(px) / 1024.0F) ^
                    (bits(static_cast<float>(py) / 1024.0F) * k_bits_x) ^ (bits(t) * k_bits_time) ^
                    (bits(cx) * k_bits_position_x) ^ (bits(cy) * k_bits_position_y);
                for (std::uint32_t c = 0; c < 4; ++c) {
                    rgba[c] = unorm8(static_cast<float>((word >> (8 * c)) & 0xFFU) / 255.0F);
                }
            }
            std::copy(rgba.begin(), rgba.end(), image.begin() + 4 * k);
        }
        return image;
    }

  private:
    const automaton::Character& character_;
    const std::uint32_t& step_;
};

TEST_F(SteppingTest, InputBitsAreThoseOfTheLevelPointsAndStepTimes) {
    const std::uint32_t version = use(k_input_bits_shader);
    ASSERT_NE(version, 0U);
    const RunTrace stepped = run_level(*sampler_, level::LevelName::ZigZag, k_input_bits_shader,
                                       version, Path::SteppedAhead, 3000);
    EXPECT_EQ(stepped.counts.from_batches, stepped.steps.size());

    level::Level level = level::get(level::LevelName::ZigZag);
    automaton::Character character = automaton::character_at_start(level);
    std::uint32_t step = 0;
    FormulaSource formulas(character, step);
    automaton::Running running{};
    class NoSink final : public automaton::UniformSink {
        void update_uniforms(float, const automaton::Character&,
                             std::span<const level::Goal>) override {}
    } sink;
    const automaton::World world{character, level, &formulas, sink};
    RunTrace expected;
    for (step = 1; step <= stepped.steps.size(); ++step) {
        auto image = automaton::perform_step(step, running.facing_left, world);
        ASSERT_TRUE(image);
        expected.steps.push_back({*image, character, running.facing_left, goal_marks(level)});
    }
    ASSERT_NO_FATAL_FAILURE(expect_same_steps(expected, stepped));
}

// --- Quantisation ----------------------------------------------------------------

// The kernel's own glintvale_unorm8, run over `values` by an entry point
// of this test appended to the stepping kernel's text.
std::vector<std::uint8_t> kernel_bytes(Sampler& sampler, const std::vector<float>& values) {
    constexpr std::string_view k_entry =
        "\n@group(1) @binding(0) var<storage, read_write> test_values: array<u32>;\n"
        "@compute @workgroup_size(64)\n"
        "fn test_quantise(@builtin(global_invocation_id) id: vec3<u32>) {\n"
        "    if (id.x < arrayLength(&test_values)) {\n"
        "        test_values[id.x] = glintvale_unorm8(bitcast<f32>(test_values[id.x]));\n"
        "    }\n"
        "}\n";
    auto source = stepping_source(returning("vec4<f32>(0.0)"));
    EXPECT_TRUE(source);
    if (!source) return {};
    const quadpipeline::GpuDevice gpu = sampler.gpu_device();
    auto module = gpu::create_shader_module(gpu.device, source.value() + std::string(k_entry),
                                            "Quantisation test kernel");
    WGPUComputePipelineDescriptor descriptor{};
    descriptor.compute.module = module.get();
    descriptor.compute.entryPoint = gpu::view("test_quantise");
    auto pipeline =
        gpu::ComputePipeline::adopt(wgpuDeviceCreateComputePipeline(gpu.device, &descriptor));
    const std::uint64_t size = values.size() * sizeof(float);
    auto buffer = gpu::create_buffer_with_data(gpu.device, "Quantisation test values",
                                               WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc,
                                               std::as_bytes(std::span(values)));
    auto read_back = gpu::create_buffer(gpu.device, "Quantisation test read-back",
                                        WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, size);
    WGPUBindGroupLayout layout = wgpuComputePipelineGetBindGroupLayout(pipeline.get(), 1);
    WGPUBindGroupEntry entry{};
    entry.binding = 0;
    entry.buffer = buffer.get();
    entry.size = size;
    WGPUBindGroupDescriptor group_descriptor{};
    group_descriptor.layout = layout;
    group_descriptor.entryCount = 1;
    group_descriptor.entries = &entry;
    auto group = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(gpu.device, &group_descriptor));
    wgpuBindGroupLayoutRelease(layout);

    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(gpu.device, nullptr));
    auto pass =
        gpu::ComputePassEncoder::adopt(wgpuCommandEncoderBeginComputePass(encoder.get(), nullptr));
    wgpuComputePassEncoderSetPipeline(pass.get(), pipeline.get());
    wgpuComputePassEncoderSetBindGroup(pass.get(), 1, group.get(), 0, nullptr);
    wgpuComputePassEncoderDispatchWorkgroups(
        pass.get(), static_cast<std::uint32_t>((values.size() + 63) / 64), 1, 1);
    wgpuComputePassEncoderEnd(pass.get());
    wgpuCommandEncoderCopyBufferToBuffer(encoder.get(), buffer.get(), 0, read_back.get(), 0, size);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(gpu.queue, 1, submitted);
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    const auto future = wgpuBufferMapAsync(read_back.get(), WGPUMapMode_Read, 0, size, callback);
    EXPECT_EQ(gpu::wait(gpu.instance, future), WGPUWaitStatus_Success);
    const auto* words =
        static_cast<const std::uint32_t*>(wgpuBufferGetConstMappedRange(read_back.get(), 0, size));
    EXPECT_NE(words, nullptr);
    if (words == nullptr) return {};
    std::vector<std::uint8_t> bytes(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) bytes[i] = static_cast<std::uint8_t>(words[i]);
    wgpuBufferUnmap(read_back.get());
    return bytes;
}

// Rows of floats: pixel (column c, row r from the top) of the level shows,
// in every channel, the float with the bits base(r) + c. `wgsl` computes
// base from `row` with integer work and f32 products alone, which the GPU
// rounds as this machine does; `base` computes it here.
struct FloatRows {
    std::string wgsl;
    std::function<std::uint32_t(std::uint32_t row)> base;
};

// 2^20 consecutive floats from `first`.
FloatRows consecutive_floats(std::uint32_t first) {
    return {std::to_string(first) + "u + row * 1024u",
            [first](std::uint32_t row) { return first + row * 1024; }};
}

// 512 floats either side of (k + 0.5) x f32(1 / 255) for k = row % 255: all
// the halfway points between two bytes, to within an ulp.
FloatRows halfway_floats() {
    const float step = 1.0F / 255.0F;
    char literal[64];
    std::snprintf(literal, sizeof literal, "%af", static_cast<double>(step));
    return {"bitcast<u32>((f32(row % 255u) + 0.5) * " + std::string(literal) + ") - 512u",
            [step](std::uint32_t row) {
                const float half = (static_cast<float>(row % 255) + 0.5F) * step;
                return std::bit_cast<std::uint32_t>(half) - 512;
            }};
}

// Every float of the rows as the sampler's level target stored it (blue),
// read back whole, and the float each pixel was given.
struct TargetBytes {
    std::vector<float> values;
    std::vector<std::uint8_t> bytes;
};

TargetBytes target_bytes(Sampler& sampler, std::uint32_t& version, const FloatRows& rows) {
    TargetBytes result;
    const std::string body =
        "fn base(row: u32) -> u32 {\n    return " + rows.wgsl + ";\n}\n" +
        returning("vec4<f32>(bitcast<f32>(base(1023u - u32(y * 1024.0)) + u32(x * 1024.0)))");
    auto compiled = quadpipeline::compile_fragment(body);
    EXPECT_TRUE(compiled) << compiled.error().text;
    if (!compiled) return result;
    EXPECT_TRUE(sampler.update_shader({std::move(compiled).value(), ++version}));
    auto level = sampler.sample_level();
    EXPECT_TRUE(level);
    if (!level) return result;
    for (std::uint32_t row = 0; row < 1024; ++row) {
        for (std::uint32_t column = 0; column < 1024; ++column) {
            const std::size_t pixel = (std::size_t{row} * 1024 + column) * 4;
            result.values.push_back(std::bit_cast<float>(rows.base(row) + column));
            result.bytes.push_back(level.value()[pixel + 2]);
        }
    }
    return result;
}

TEST_F(SteppingTest, KernelStoresEveryChannelAsTheTargetDoes) {
    std::vector<FloatRows> levels;
    // Zero and the denormals; the first halfway point; 0.5; around 1; the
    // largest floats, infinity and NaNs; their negatives.
    for (const std::uint32_t first : {0x00000000U, 0x3B000000U, 0x3F000000U, 0x3F780000U,
                                      0x7F780000U, 0x80000000U, 0xBF780000U, 0xFF780000U}) {
        levels.push_back(consecutive_floats(first));
    }
    levels.push_back(halfway_floats());

    std::size_t differences = 0;
    std::size_t checked = 0;
    for (const FloatRows& rows : levels) {
        const TargetBytes target = target_bytes(*sampler_, version_, rows);
        ASSERT_EQ(target.bytes.size(), target.values.size());
        const std::vector<std::uint8_t> kernel = kernel_bytes(*sampler_, target.values);
        ASSERT_EQ(kernel.size(), target.values.size());
        for (std::size_t i = 0; i < target.values.size(); ++i) {
            ++checked;
            const float value = target.values[i];
            if (kernel[i] == target.bytes[i] && unorm8(value) == target.bytes[i]) continue;
            if (++differences <= 10) {
                ADD_FAILURE() << "float 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                              << std::dec << " (" << value << "): target " << int{target.bytes[i]}
                              << ", kernel " << int{kernel[i]} << ", rule " << int{unorm8(value)};
            }
        }
    }
    EXPECT_EQ(differences, 0U);
    EXPECT_EQ(checked, levels.size() * 1024 * 1024);
}

// The move table against the rule it was built from, decoded as the kernel
// decodes it: for every window of solid and air pixels, both ways.
TEST(MoveTable, HoldsTheRulesMoveForEveryWindow) {
    const MoveTable table = move_table();
    for (std::uint32_t solid = 0; solid < 512; ++solid) {
        automaton::SampleImage image{};
        for (std::uint32_t k = 0; k < 9; ++k) {
            image[4 * k + 2] = ((solid >> k) & 1U) != 0 ? 127 : 128;
        }
        for (const bool facing_left : {false, true}) {
            const std::uint32_t entry = table[solid + (facing_left ? 512 : 0)];
            const automaton::Move move =
                automaton::step_rule(automaton::view_of(image), facing_left);
            EXPECT_EQ(static_cast<int>(entry & 3U) - 1, move.dx) << solid << " " << facing_left;
            EXPECT_EQ(static_cast<int>((entry >> 2) & 3U) - 1, move.dy) << solid;
            EXPECT_EQ(((entry >> 4) & 1U) != 0, move.turn) << solid;
            EXPECT_EQ(entry >> 5, 0U) << solid;
        }
    }
}

// Random moving levels: the kernel's path is the rule's, step for step.
class RandomMovingLevel : public SteppingTest,
                          public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomMovingLevel, IsSteppedAheadLikeItIsSampled) {
    std::string body = test_support::RandomShader(GetParam()).body();
    const std::string plain_x = "let x = in.xy.x;";
    ASSERT_NE(body.find(plain_x), std::string::npos);
    body.replace(body.find(plain_x), plain_x.size(),
                 "let x = fract(in.xy.x + 0.37 * uniforms.time);");
    const std::uint32_t version = use(body);
    ASSERT_NE(version, 0U);
    const RunTrace sampled =
        run_level(*sampler_, level::LevelName::Circle, body, version, Path::Sampled, 1200);
    const RunTrace stepped =
        run_level(*sampler_, level::LevelName::Circle, body, version, Path::SteppedAhead, 1200);
    ASSERT_NO_FATAL_FAILURE(expect_same_steps(sampled, stepped));
    EXPECT_EQ(stepped.counts.from_batches, stepped.steps.size());
    EXPECT_EQ(stepped.counts.mispredicted, 0U);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomMovingLevel, ::testing::Range(1U, 9U));

// --- Texts the compute stage cannot take ---------------------------------------

struct RefusedCase {
    std::string name;
    std::string body;
    std::string reason;  // a part of the refusal
};

// Each draws a Tower-like moving floor, so that a run moves.
std::vector<RefusedCase> refused_cases() {
    const std::string floor = "step(0.08 + 0.05 * uniforms.time, in.xy.y)";
    return {
        {"derivative", returning("vec4<f32>(0.1, 0.1, " + floor + " + 0.0 * dpdx(in.xy.x), 1.0)"),
         "built-in cannot be used by compute pipeline stage"},
        {"fwidth", returning("vec4<f32>(0.1, 0.1, " + floor + " + 0.0 * fwidth(in.xy.y), 1.0)"),
         "built-in cannot be used by compute pipeline stage"},
        {"discard",
         "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
         "    if (in.xy.x > 2.0) { discard; }\n"
         "    return vec4<f32>(0.1, 0.1, " +
             floor + ", 1.0);\n}\n",
         "discard statement cannot be used in compute pipeline stage"},
        {"front_facing",
         "@fragment\nfn fs_main(in: VertexOutput, @builtin(front_facing) front: bool) -> "
         "@location(0) vec4<f32> {\n"
         "    return vec4<f32>(0.1, 0.1, select(0.0, " +
             floor + ", front), 1.0);\n}\n",
         "compute stage cannot take it"},
        {"output_record",
         "struct Out {\n    @location(0) colour: vec4<f32>,\n}\n"
         "@fragment\nfn fs_main(in: VertexOutput) -> Out {\n"
         "    return Out(vec4<f32>(0.1, 0.1, " +
             floor + ", 1.0));\n}\n",
         "compute stage cannot take it"},
        {"module_variable",
         "var<private> calls: f32 = 0.0;\n"
         "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
         "    calls += 1.0;\n"
         "    return vec4<f32>(0.1, 0.1, " +
             floor + " * min(calls, 1.0), 1.0);\n}\n",
         "variable at module scope"},
    };
}

void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

class RefusedText : public SteppingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedText, IsSampledStepByStepAndSaysWhy) {
    const RefusedCase& refused = GetParam();
    const std::uint32_t version = use(refused.body);
    ASSERT_NE(version, 0U);
    const RunTrace sampled =
        run_level(*sampler_, level::LevelName::Tower, refused.body, version, Path::Sampled, 200);
    const RunTrace stepped = run_level(*sampler_, level::LevelName::Tower, refused.body, version,
                                       Path::SteppedAhead, 200);
    ASSERT_TRUE(stepped.refusal.has_value());
    EXPECT_NE(stepped.refusal->find(refused.reason), std::string::npos) << *stepped.refusal;
    ASSERT_NO_FATAL_FAILURE(expect_same_steps(sampled, stepped));
    EXPECT_EQ(stepped.counts.sampled, stepped.steps.size());
    EXPECT_EQ(stepped.counts.batches, 0U);
}

INSTANTIATE_TEST_SUITE_P(FragmentOnly, RefusedText, ::testing::ValuesIn(refused_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace glintvale::sampler
