// When a timed draw of the gate is tried again: load only adds to a draw's
// time, so a draw a little over the budget is timed again, and one far over
// it, or the last of the draws allowed, decides.
#include "shader_gate/budgets.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace glintvale::shader_gate::budget {
namespace {

using namespace std::chrono_literals;

TEST(TimedDraws, OnlyADrawAFewTimesOverTheBudgetIsTimedAgain) {
    struct Case {
        std::chrono::nanoseconds cost;
        int draws_timed;
        bool again;
    };
    const Case cases[] = {
        {100ms, 1, false},  // within the budget: decided
        {250ms, 1, false},  // at the budget is within it
        {251ms, 1, true},   // just over: may be load
        {1000ms, 1, true},  // four times the budget still may be
        {1001ms, 1, false}, // further over is the shader's own cost
        {300ms, 2, true},
        {300ms, 3, false},  // the last draw allowed decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time_draw_again(c.cost, 250ms, c.draws_timed), c.again)
            << c.cost.count() << " ns, draw " << c.draws_timed;
    }
    EXPECT_EQ(k_timed_draws, 3);
}

}  // namespace
}  // namespace glintvale::shader_gate::budget
