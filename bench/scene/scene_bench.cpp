// The cost of the scene: one frame's prepare and render of the welcome level
// with the character and two goals into a 1024 x 1024 offscreen target,
// submitted and waited for, after the pipelines exist (the level drawn by
// its shader, or from a picture drawn elsewhere); and Scene::create,
// which validates six shaders and decodes the sprite. Each reports the
// median of its iterations in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assets/welcome.hpp"
#include "scene/offscreen.hpp"
#include "scene/render.hpp"
#include "scene/scene.hpp"

namespace {

using namespace glintvale;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t k_side = 1024;
const scene::GoalMark k_goals[] = {{700, 600, 60.0F, false}, {200, 300, 50.0F, true}};
const quadpipeline::Uniforms k_uniforms{0.0F, 0.25F, 300.0F / 1024.0F, 512.0F / 1024.0F};

double median(std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

double elapsed_us(Clock::time_point from) {
    return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

void BM_SceneFrame(benchmark::State& state) {
    std::string error;
    auto target = scene::testing::Offscreen::create(k_side, k_side, error);
    auto created =
        scene::Scene::create(k_uniforms, assets::welcome_wgsl, scene::goal_instances(k_goals));
    if (!target || !created) {
        state.SkipWithError(("no Vulkan device or no scene: " + error).c_str());
        return;
    }
    scene::Scene& level = created.value();
    gpu::RendererStorage pipelines;
    // The first frame builds the pipelines and lavapipe compiles at first use.
    (void)target->frame(level.primitive(), pipelines);
    target->wait_idle();

    std::vector<double> samples;
    float time = 0.0F;
    for (auto _ : state) {
        quadpipeline::Uniforms uniforms = k_uniforms;
        uniforms.time = (time += 1.0F / 144.0F);
        level.update_uniforms(uniforms, scene::goal_instances(k_goals));
        const auto start = Clock::now();
        (void)target->frame(level.primitive(), pipelines);
        target->wait_idle();
        samples.push_back(elapsed_us(start));
    }
    state.counters["median_us"] = median(samples);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the level drawn from a picture handed in, as the
// window shows it when helper processes draw the player's shader: the
// picture is uploaded once, and each frame shows it texel for texel, drawn
// by a textured quad (0) or copied into a BGRA target that takes copies, as
// a window's (1); or a new picture every frame, uploaded and copied (2), as
// a frame after the drawing helper handed one over.
void BM_ScenePictureFrame(benchmark::State& state) {
    std::string error;
    const bool copies = state.range(0) >= 1;
    const bool new_pictures = state.range(0) == 2;
    auto target = scene::testing::Offscreen::create(
        k_side, k_side, error, copies ? WGPUTextureFormat_BGRA8Unorm : scene::testing::k_format,
        copies);
    auto created =
        scene::Scene::create(k_uniforms, assets::welcome_wgsl, scene::goal_instances(k_goals));
    if (!target || !created) {
        state.SkipWithError(("no Vulkan device or no scene: " + error).c_str());
        return;
    }
    scene::Scene& level = created.value();
    level.draw_level_from_pictures();
    std::vector<std::uint8_t> pixels(std::size_t{k_side} * k_side * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    const auto picture = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    std::uint64_t picture_id = 1;
    level.set_level_picture(scene::LevelPicture{picture, picture_id});
    gpu::RendererStorage pipelines;
    (void)target->frame(level.primitive(), pipelines);
    target->wait_idle();

    std::vector<double> samples;
    float time = 0.0F;
    for (auto _ : state) {
        quadpipeline::Uniforms uniforms = k_uniforms;
        uniforms.time = (time += 1.0F / 144.0F);
        level.update_uniforms(uniforms, scene::goal_instances(k_goals));
        if (new_pictures) level.set_level_picture(scene::LevelPicture{picture, ++picture_id});
        const auto start = Clock::now();
        (void)target->frame(level.primitive(), pipelines);
        target->wait_idle();
        samples.push_back(elapsed_us(start));
    }
    state.counters["median_us"] = median(samples);
}
BENCHMARK(BM_ScenePictureFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->Arg(2);

void BM_SceneCreate(benchmark::State& state) {
    const auto rings = scene::goal_instances(k_goals);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto created = scene::Scene::create(k_uniforms, assets::welcome_wgsl, rings);
        samples.push_back(elapsed_us(start));
        if (!created) {
            state.SkipWithError(created.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(created);
    }
    state.counters["median_us"] = median(samples);
}
BENCHMARK(BM_SceneCreate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
