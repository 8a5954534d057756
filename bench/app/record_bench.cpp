// Recording a run: `glintvale verify --level Ramp --solution --record` at
// 512 x 512, against the same verify without a recording in the same run,
// and where a frame's time goes.
//
//   BM_RecordProgram  the real program end to end, with and without
//                     --record: wall time (medians of 3), the ratio, the
//                     GIF's size in kilobytes and frames, peak memory.
//   BM_RecordFrame    one frame of the Ramp solution's scene: drawn at
//                     1024 x 1024 off screen and read back (lavapipe), then
//                     shrunk, mapped to the palette and encoded into the GIF.
//   BM_RecordInHelper the window's "Record" of the same run: a helper forked
//                     from a zygote this program forks first thing, as the
//                     game does, records and writes the file; from the
//                     request to the helper's end (medians of 3), the GIF's
//                     size and frames, the helper's peak memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/helper.hpp"
#include "app/recordings.hpp"
#include "measure.hpp"
#include "record/recording.hpp"
#include "rules/automaton/character.hpp"
#include "rules/level/level.hpp"
#include "rules/level/solutions.hpp"
#include "sampler/automaton_link.hpp"
#include "scene/capture.hpp"
#include "scene/goal_marks.hpp"
#include "scene/scene.hpp"
#include "ui/fonts.hpp"

namespace {

using namespace glintvale;
using bench::Clock;
using bench::milliseconds;

constexpr int k_sessions = 3;

// Wall times and peaks of `arguments` run k_sessions times.
bool run_sessions(benchmark::State& state, const std::vector<std::string>& arguments,
                  std::vector<double>& wall, std::vector<double>& peak) {
    for (int session = 0; session < k_sessions; ++session) {
        auto child = bench::Child::spawn(arguments);
        if (!child) {
            state.SkipWithError("glintvale did not start");
            return false;
        }
        child->finish(std::chrono::seconds(120));
        if (!child->succeeded()) {
            state.SkipWithError("glintvale verify did not clear Ramp");
            return false;
        }
        wall.push_back(milliseconds(Clock::now() - child->started()));
        peak.push_back(child->peak_kilobytes() / 1024.0);
    }
    return true;
}

void BM_RecordProgram(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "glintvale-record-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ramp.gif").string();
    for (auto _ : state) {
        std::vector<double> plain_wall, plain_peak, wall, peak;
        if (!run_sessions(state, {GLINTVALE_PROGRAM, "verify", "--level", "Ramp", "--solution"},
                          plain_wall, plain_peak) ||
            !run_sessions(state,
                          {GLINTVALE_PROGRAM, "verify", "--level", "Ramp", "--solution", "--record",
                           path, "--record-size", "512"},
                          wall, peak)) {
            return;
        }
        bench::report(state, "verify_ms", plain_wall);
        bench::report(state, "record_ms", wall);
        bench::report(state, "record_peak_MB", peak);
        state.counters["record_over_verify"] =
            bench::summarize(wall).median / bench::summarize(plain_wall).median;
        state.counters["gif_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordProgram)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

void BM_RecordFrame(benchmark::State& state) {
    const level::Level ramp = level::get(level::LevelName::Ramp);
    std::vector<scene::GoalMark> marks;
    for (const level::Goal& goal : ramp.goals)
        marks.push_back({goal.x, goal.y, goal.radius, false});
    const automaton::Character start = automaton::character_at_start(ramp);
    auto made =
        scene::Scene::create(sampler::uniforms_for(0.0F, start),
                             level::solution(level::LevelName::Ramp), scene::goal_instances(marks));
    auto capture = scene::SceneCapture::create(record::draw_side(512));
    if (!made || !capture) {
        state.SkipWithError("no scene or no Vulkan device");
        return;
    }
    scene::Scene& scene = made.value();
    record::Recording recording(512, ui::default_face());
    std::vector<double> drawn_ms, encoded_ms;
    std::uint32_t step = 0;
    for (auto _ : state) {
        automaton::Character character = start;
        character.x += step / 6;
        scene.update_uniforms(sampler::uniforms_for(0.0F, character), scene.goal_instances());
        const auto began = Clock::now();
        auto pixels = capture.value().draw(scene.primitive());
        const auto drawn = Clock::now();
        if (!pixels) {
            state.SkipWithError(pixels.error().c_str());
            return;
        }
        const record::RgbaImage image{record::draw_side(512), record::draw_side(512),
                                      std::move(pixels).value()};
        if (!recording.add(step, image)) {
            state.SkipWithError("the frame was refused");
            return;
        }
        const auto encoded = Clock::now();
        drawn_ms.push_back(milliseconds(drawn - began));
        encoded_ms.push_back(milliseconds(encoded - drawn));
        step += record::k_steps_per_frame;
    }
    bench::report(state, "draw_ms", drawn_ms);
    bench::report(state, "encode_ms", encoded_ms);
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// Forks the game's own helpers; made first thing in main().
std::shared_ptr<shader_gate::Zygote>& game_zygote() {
    static std::shared_ptr<shader_gate::Zygote> zygote;
    return zygote;
}

void BM_RecordInHelper(benchmark::State& state) {
    if (!game_zygote()) {
        state.SkipWithError("no zygote");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "glintvale-record-helper-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ramp.gif").string();
    for (auto _ : state) {
        std::vector<double> wall;
        std::uint32_t frames = 0;
        for (int session = 0; session < k_sessions; ++session) {
            std::filesystem::remove(path);
            shader_gate::RecordingHelper helper(shader_gate::Zygote::launcher(game_zygote()));
            const shader_gate::RecordRun run{
                .size = 512,
                .max_steps = app::k_window_record_steps,
                .path = path,
                .level = app::level_for_recording(level::LevelName::Ramp),
                .body = std::string(level::solution(level::LevelName::Ramp)),
            };
            const auto began = Clock::now();
            auto written = helper.record(run);
            wall.push_back(milliseconds(Clock::now() - began));
            if (!written) {
                state.SkipWithError(written.error().text.c_str());
                return;
            }
            frames = written.value().frames;
        }
        bench::report(state, "record_ms", wall);
        state.counters["frames"] = frames;
        state.counters["gif_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
        // The helpers are this process's own children, reaped once ended.
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        state.counters["helper_peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordInHelper)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    // First, while this process has a single thread and no device.
    if (auto zygote = shader_gate::Zygote::start(app::serve_helper)) {
        game_zygote() = std::move(zygote).value();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
