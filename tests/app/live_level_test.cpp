// The game with its level drawn and sampled in live helpers, as the window
// runs it, driven through `update`: the real gate, two real helper
// processes on the software driver, and what the drawer reports it drew.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "shader_gate/gate.hpp"
#include "shader_gate/launch.hpp"
#include "shader_gate/live.hpp"
#include "update_fixture.hpp"

namespace glintvale::app {
namespace {

using namespace std::chrono_literals;
using testing::k_floor;

// The floor of k_floor, its red rising with the time: the same ground at
// every step, but a text that reads the time.
constexpr const char* k_floor_with_time =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(fract(uniforms.time), 0.0, step(0.5, in.xy.y), 1.0);\n}\n";

// Deadlines no busy machine misses: the deadlines themselves are the
// helpers' own tests' business.
class Live : public testing::Update {
  protected:
    void SetUp() override {
        shader_gate::Limits limits;
        limits.compile_budget = 60s;
        limits.draw_budget = 10s;
        gate_ = std::make_shared<shader_gate::Gate>(GLINTVALE_SHADER_GATE_HELPER,
                                                    std::vector<std::string>{}, limits);
        const shader_gate::LiveLimits live_limits{
            .start_budget = 30s, .shader_budget = 30s, .level_budget = 10s, .sample_budget = 10s};
        live_ = LiveHelpers{make_helper(live_limits), make_helper(live_limits)};
        GameSetup setup;
        setup.judge = [gate = gate_](std::string_view body) { return gate->check(body); };
        setup.live = live_;
        auto [state, startup] = new_game(std::move(setup));
        runtime_.emplace(std::move(state), std::move(startup), update, ui::Host::Headless);
        while (!game().scene.level_picture() || runtime_->running() > 0) {
            ASSERT_TRUE(runtime_->wait_and_process()) << "the first picture never arrived";
        }
    }
    void TearDown() override {
        runtime_.reset();
        gate_->stop();
        live_.drawer->stop();
        live_.sampler->stop();
    }

    static std::shared_ptr<shader_gate::LiveHelper> make_helper(shader_gate::LiveLimits limits) {
        return std::make_shared<shader_gate::LiveHelper>(
            shader_gate::spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}), limits);
    }

    [[nodiscard]] std::uint64_t levels_drawn() const { return live_.drawer->stats().levels_drawn; }
    [[nodiscard]] std::uint64_t picture_id() const { return game().scene.level_picture()->id; }
    [[nodiscard]] bool running() const {
        return std::holds_alternative<automaton::Running>(game().run_state);
    }

    std::shared_ptr<shader_gate::Gate> gate_;
    LiveHelpers live_;
};

struct PicturesCase {
    const char* what;
    const char* text;
    bool drawn_at_every_step;
};

// A text that draws the same level at every step is drawn once, when it
// comes into force; one that reads the time is drawn again as the run moves.
TEST_F(Live, ALevelThatNeverChangesIsDrawnOnceAndAMovingOneAsTheRunMoves) {
    const std::vector<PicturesCase> cases{
        {"the floor", k_floor, false},
        {"the floor reading the time", k_floor_with_time, true},
    };
    constexpr std::uint32_t k_steps = 12;
    for (const PicturesCase& c : cases) {
        const std::uint64_t before_text = levels_drawn();
        type_text(c.text);
        ASSERT_TRUE(stopped()) << c.what << ": " << game().compile_error;
        EXPECT_GT(levels_drawn(), before_text) << c.what << ": the new text's picture";
        const std::uint64_t before_run = levels_drawn();
        const std::uint64_t shown = picture_id();

        send(message::Run{});
        ASSERT_TRUE(running()) << c.what;
        run_steps(k_steps);
        ASSERT_TRUE(running()) << c.what << ": " << game().run_notice;
        EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, k_steps)
            << c.what << ": every step sampled by the sampling helper";
        if (c.drawn_at_every_step) {
            // At most one picture is on its way at a time, and each step asks
            // for the latest uniforms: every tick here waits for its picture.
            EXPECT_GE(levels_drawn() - before_run, k_steps) << c.what;
            EXPECT_NE(picture_id(), shown) << c.what;
        } else {
            EXPECT_EQ(levels_drawn(), before_run) << c.what;
            EXPECT_EQ(picture_id(), shown) << c.what;
        }
        send(message::Stop{});
    }
}

}  // namespace
}  // namespace glintvale::app
