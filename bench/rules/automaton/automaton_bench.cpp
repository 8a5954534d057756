// One million automaton steps in one frame against a level held in memory:
// the cost of the rules alone (goal checks, uniforms, stepping rule, moves),
// without the GPU read-back that the game pays per step. Reports steps per
// second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"

namespace {

using glintvale::automaton::Character;
using glintvale::automaton::SampleImage;
using glintvale::automaton::SampleResult;

constexpr std::uint32_t k_side = 1024;
constexpr std::uint32_t k_steps = 1'000'000;

// A 1024 x 1024 level: a floor with one-pixel bumps between two walls, so
// the character walks, climbs, steps down and turns forever.
class MemoryLevel : public glintvale::automaton::SampleSource,
                    public glintvale::automaton::UniformSink {
  public:
    MemoryLevel() : solid_(std::size_t{k_side} * k_side, false) {
        for (std::uint32_t x = 0; x < k_side; ++x) {
            for (std::uint32_t y = 0; y <= 100; ++y) set(x, y);
            if (x % 64 >= 32) set(x, 101);  // a one-pixel bump every 64 pixels
        }
        for (std::uint32_t y = 100; y < 120; ++y) {
            set(8, y);
            set(1015, y);
        }
    }

    // Keeps the position to sample around, as the GPU sampler keeps its uniforms.
    void update_uniforms(float /*time*/, const Character& character,
                         std::span<const glintvale::level::Goal> /*goals*/) override {
        x_ = character.x;
        y_ = character.y;
    }

    SampleResult sample() override {
        SampleImage image{};
        for (std::uint32_t row = 0; row < 3; ++row) {
            for (std::uint32_t column = 0; column < 3; ++column) {
                const bool solid =
                    solid_at(std::int64_t{x_} + column - 1, std::int64_t{y_} + 1 - row);
                const std::size_t offset = (std::size_t{row} * 3 + column) * 4;
                image[offset + 2] = solid ? 25 : 255;
                image[offset + 3] = 255;
            }
        }
        return image;
    }

  private:
    void set(std::uint32_t x, std::uint32_t y) { solid_[std::size_t{y} * k_side + x] = true; }

    bool solid_at(std::int64_t x, std::int64_t y) const {
        if (x < 0 || y < 0 || x >= k_side || y >= k_side) return false;
        return solid_[static_cast<std::size_t>(y) * k_side + static_cast<std::size_t>(x)];
    }

    std::vector<bool> solid_;
    std::uint32_t x_ = 0;
    std::uint32_t y_ = 0;
};

void BM_OneMillionStepsInOneFrame(benchmark::State& state) {
    using namespace glintvale;
    MemoryLevel memory;
    const automaton::Instant started{};
    const automaton::Instant now = started + automaton::run_duration(k_steps);
    if (automaton::due_steps(started, 0, now) != k_steps) {
        state.SkipWithError("the frame does not fall exactly one million steps after the start");
        return;
    }
    for (auto _ : state) {
        level::Level level = level::get(level::LevelName::Cliff);  // eight goals out of reach
        Character character{100, 101, level.character_size, automaton::AnimationState::Falling};
        automaton::RunState run_state = automaton::Running{started, 0, false, {}};
        const automaton::World world{character, level, &memory, memory};
        benchmark::DoNotOptimize(automaton::advance(run_state, now, world));
        benchmark::DoNotOptimize(character);
        if (std::get<automaton::Running>(run_state).steps != k_steps) {
            state.SkipWithError("not every due step was performed");
            return;
        }
    }
    state.counters["steps_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * k_steps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneMillionStepsInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
