// The game driven through `update` as the window drives it, with the real
// scene and the real sampler on the software driver: a fixture that starts a
// game, sends messages and waits for their follow-ups, and a few shaders.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "app/glintvale.hpp"
#include "rules/automaton/schedule.hpp"
#include "ui/application.hpp"

namespace glintvale::app::testing {

using automaton::AnimationState;
using Runtime = ui::Runtime<Glintvale, Message>;

constexpr const char* k_broken =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(in.xy, 0.0 1.0);\n}\n";
constexpr const char* k_all_air =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(1.0);\n}\n";
// Solid below y = 0.5, so a character at Ramp's start falls onto it.
constexpr const char* k_floor =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(0.0, 0.0, step(0.5, in.xy.y), 1.0);\n}\n";

class Update : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(GameSetup{})); }

    void start(GameSetup setup) {
        auto [state, startup] = new_game(std::move(setup));
        runtime_.emplace(std::move(state), std::move(startup), update, ui::Host::Headless);
        while (!game().sampler) {
            ASSERT_TRUE(runtime_->wait_and_process()) << "the sampler never arrived";
        }
    }

    const Glintvale& game() const { return runtime_->state(); }

    // Handles `message` and every follow-up it queues.
    void send(Message message) {
        runtime_->dispatch(std::move(message));
        settle();
    }
    void settle() {
        do {
            runtime_->process_pending();
        } while (runtime_->running() > 0 && runtime_->wait_and_process());
        runtime_->process_pending();
    }

    // Replaces the editor's text the way a player does: select all, paste.
    void type_text(const std::string& text) {
        send(message::CodeEditorAction{ui::SelectAll{}});
        send(message::CodeEditorAction{ui::PasteText{text}});
    }

    // Runs `steps` steps, one tick each.
    void run_steps(std::uint32_t steps) {
        const auto& running = std::get<automaton::Running>(game().run_state);
        const auto started = running.started;
        const std::uint32_t done = running.steps;
        for (std::uint32_t i = 1; i <= steps; ++i) {
            send(message::Tick{started + automaton::k_step_interval * std::int64_t{done + i}});
        }
    }

    bool stopped() const { return std::holds_alternative<automaton::Stopped>(game().run_state); }
    bool failed() const {
        return std::holds_alternative<automaton::CompileError>(game().run_state);
    }

    std::optional<Runtime> runtime_;
};

}  // namespace glintvale::app::testing
