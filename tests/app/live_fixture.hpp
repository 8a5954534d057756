// The game with its level drawn and sampled in live helpers, as the window
// runs it, driven through `update`: the real gate and two real helper
// processes (GLINTVALE_SHADER_GATE_HELPER) on the software driver.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/glintvale.hpp"
#include "shader_gate/gate.hpp"
#include "shader_gate/launch.hpp"
#include "shader_gate/live.hpp"
#include "update_fixture.hpp"

namespace glintvale::app::testing {

class Live : public Update {
  protected:
    // Deadlines no busy machine misses: the deadlines themselves are the
    // helpers' own tests' business, or a test's that sets its own.
    static shader_gate::LiveLimits wide_limits() {
        using namespace std::chrono_literals;
        return {
            .start_budget = 30s, .shader_budget = 30s, .level_budget = 10s, .sample_budget = 10s};
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_live()); }

    // Starts the game with `setup` and live helpers of `limits`, the gate
    // timing its draws against `gate_draw_budget`, and waits for its first
    // picture.
    void start_live(shader_gate::LiveLimits limits = wide_limits(), GameSetup setup = {},
                    std::chrono::milliseconds gate_draw_budget = std::chrono::seconds(10)) {
        using namespace std::chrono_literals;
        shader_gate::Limits gate_limits;
        gate_limits.compile_budget = 60s;
        gate_limits.draw_budget = gate_draw_budget;
        gate_ = std::make_shared<shader_gate::Gate>(GLINTVALE_SHADER_GATE_HELPER,
                                                    std::vector<std::string>{}, gate_limits);
        live_ = LiveHelpers::make(shader_gate::spawn_launcher(GLINTVALE_SHADER_GATE_HELPER, {}),
                                  limits);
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
        if (gate_) gate_->stop();
        if (live_) {
            live_.drawer->stop();
            live_.sampler->stop();
        }
    }

    [[nodiscard]] bool running() const {
        return std::holds_alternative<automaton::Running>(game().run_state);
    }

    std::shared_ptr<shader_gate::Gate> gate_;
    LiveHelpers live_;
};

}  // namespace glintvale::app::testing
