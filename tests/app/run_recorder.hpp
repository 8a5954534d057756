// A run driven frame by frame through `update` and recorded as it goes:
// where the character stood at each step count the run reached, and the
// time it cleared in; the check that a run went step for step as a
// reference run did; and the nine pixels a step read. What a frame's tick
// waits for is the one thing a game driven another way changes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "app/glintvale.hpp"
#include "rules/automaton/sample.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/level.hpp"
#include "update_fixture.hpp"

namespace glintvale::app::testing {

// Where the character stood at each step count a run reached, and how the
// run ended.
struct RunRecord {
    std::map<std::uint32_t, automaton::Character> after_steps;
    std::optional<std::chrono::nanoseconds> cleared;
};

// A pixel around where the character stood for a step, and the colour the
// step's sample read for it.
struct ReadPixel {
    level::PixelPosition pixel;
    automaton::Rgba rgba;
};

// The nine pixels of the 3 x 3 sample `read` that a step standing at
// `stood` read, row by row from the top.
inline std::vector<ReadPixel> read_around(const automaton::Character& stood,
                                          const automaton::SampleImage& read) {
    std::vector<ReadPixel> pixels;
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 3; ++column) {
            const std::size_t at = (row * 3 + column) * 4;
            pixels.push_back({{stood.x + column - 1, stood.y + 1 - row},
                              {read[at], read[at + 1], read[at + 2], read[at + 3]}});
        }
    }
    return pixels;
}

// A script a table of runs plays on `Fixture`, by name.
template <class Fixture>
struct Play {
    const char* name;
    std::function<void(Fixture&)> play;
};

// `Game` (Update, or a fixture built on it) with its runs recorded. Public,
// for the scripts of tests' tables.
template <class Game>
class RunRecorder : public Game {
  public:
    using Game::game;
    using Game::send;

    const automaton::Running* running_state() const {
        return std::get_if<automaton::Running>(&game().run_state);
    }
    std::uint32_t steps() const { return running_state() != nullptr ? running_state()->steps : 0; }

    void record() {
        if (const auto* run = running_state()) {
            record_.after_steps[run->steps] = game().character;
        } else if (const auto* cleared = std::get_if<automaton::Cleared>(&game().run_state)) {
            record_.cleared = cleared->duration;
        }
    }

    // Starts a run; frames then come `spacing` apart from its start.
    void run() {
        record_ = {};
        send(message::Run{});
        ASSERT_NE(running_state(), nullptr);
        frame_ = running_state()->started;
        record();
    }

    void frame(std::chrono::nanoseconds spacing = automaton::k_step_interval) {
        frame_ += spacing;
        tick(frame_);
        record();
    }

    // One step of a paused run, recorded.
    void step_once() {
        send(message::StepOnce{});
        record();
    }

    // `frames` frames of the run, then paused and one step; where the
    // character stood before that step.
    automaton::Character step_after_pausing(int frames) {
        for (int i = 0; i < frames; ++i) frame();
        send(message::Pause{});
        const automaton::Character before = game().character;
        send(message::StepOnce{});
        return before;
    }

    // Frames until the level is cleared, 5000 at the most.
    void frames_until_cleared(std::chrono::nanoseconds spacing = automaton::k_step_interval) {
        for (int i = 0; i < 5000 && running_state() != nullptr; ++i) frame(spacing);
        EXPECT_TRUE(record_.cleared.has_value()) << "not cleared after " << steps() << " steps";
    }

    // A run at `speed` from its start, framed until it clears.
    void run_until_cleared_at(std::uint32_t speed,
                              std::chrono::nanoseconds spacing = automaton::k_step_interval) {
        send(message::SetSpeed{speed});
        run();
        frames_until_cleared(spacing);
    }

    // The run recorded stood where `reference` stood after every step count
    // it reached, and cleared in the same time.
    void expect_step_for_step(const RunRecord& reference) const {
        for (const auto& [count, character] : record_.after_steps) {
            const auto expected = reference.after_steps.find(count);
            ASSERT_NE(expected, reference.after_steps.end()) << count << " steps";
            EXPECT_EQ(character, expected->second) << "after " << count << " steps";
        }
        EXPECT_EQ(record_.cleared, reference.cleared) << "the cleared time counts steps";
    }

    RunRecord record_;
    ui::Instant frame_{};

  protected:
    // A frame's tick at `at`, and what it waits for before the frame is
    // recorded: here every follow-up it queues.
    virtual void tick(ui::Instant at) { send(message::Tick{at}); }
};

}  // namespace glintvale::app::testing
