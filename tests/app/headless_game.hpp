// One game without a window, through `update`: the real scene and sampler on
// the software driver, every message handled before the next is sent, and
// one Tick per step as verify sends them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include "app/glintvale.hpp"
#include "rules/automaton/schedule.hpp"
#include "ui/application.hpp"

namespace glintvale::app::test {

// Everything a step changes in `state`, as one line.
inline std::string where(const Glintvale& state) {
    std::ostringstream line;
    const auto& c = state.character;
    line << "(" << c.x << ", " << c.y << ") " << static_cast<int>(c.animation) << " state "
         << state.run_state.index();
    if (const auto* running = std::get_if<automaton::Running>(&state.run_state)) {
        line << " steps " << running->steps << " facing " << running->facing_left;
    }
    line << " goals";
    for (const auto& goal : state.level.goals) line << goal.reached;
    return line.str();
}

class HeadlessGame {
  public:
    using Runtime = ui::Runtime<Glintvale, Message>;

    // `setup` with no time budget for steps: each tick does its step.
    explicit HeadlessGame(GameSetup setup) {
        setup.step_budget = std::chrono::nanoseconds{0};
        auto [game, startup] = new_game(std::move(setup));
        runtime_.emplace(std::move(game), std::move(startup), update, ui::Host::Headless);
        while (!state().sampler && runtime_->wait_and_process()) {
        }
    }

    const Glintvale& state() const { return runtime_->state(); }

    void send(Message message) {
        runtime_->dispatch(std::move(message));
        do {
            runtime_->process_pending();
        } while (runtime_->running() > 0 && runtime_->wait_and_process());
        runtime_->process_pending();
    }

    // The level with `text` in the editor, or its solution when empty.
    void choose(level::LevelName name, const std::string& text) {
        send(message::LevelSelected{name});
        if (text.empty()) {
            send(message::LoadSolution{});
        } else {
            send(message::CodeEditorAction{ui::SelectAll{}});
            send(message::CodeEditorAction{ui::PasteText{text}});
        }
    }

    // Step `step` of the run, one tick as verify sends it; false once the
    // run has ended.
    bool step(std::uint32_t step) {
        const auto* running = std::get_if<automaton::Running>(&state().run_state);
        if (running == nullptr) return false;
        send(message::Tick{running->started + automaton::k_step_interval * std::int64_t{step}});
        return true;
    }

    // Everything a step changes, as one line.
    std::string where() const { return test::where(state()); }

  private:
    std::optional<Runtime> runtime_;
};

}  // namespace glintvale::app::test
