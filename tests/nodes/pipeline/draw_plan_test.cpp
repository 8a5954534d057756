// Which draws a frame records for given instance counts and menu state.
#include <gtest/gtest.h>

#include <vector>

#include "nodes/pipeline/draw_plan.hpp"

namespace glintvale::nodes::pipeline {
namespace {

// Copies the draws out because the plan ends with this function. Comparing vectors then checks
// order and length as well as the single draws.
std::vector<Draw> planned(const InstanceCounts& counts, bool menu) {
    const DrawPlan plan = plan_draws(counts, menu);
    return {plan.draws().begin(), plan.draws().end()};
}

TEST(DrawPlan, DrawsFollowTheCountsAndTheMenu) {
    // The two numbers are a first instance and an end that is not drawn, not a first and a count:
    // {1, 2} is instance 1 alone. The three input cards share one instance list, with X, Y and T
    // taking instances 0, 1 and 2.
    const Draw background{Drawn::Background, 0, 1};
    const Draw in_x{Drawn::InputX, 0, 1};
    const Draw in_y{Drawn::InputY, 1, 2};
    const Draw in_t{Drawn::InputT, 2, 3};
    struct Case {
        const char* name;
        InstanceCounts counts;
        bool menu;
        std::vector<Draw> draws;
    };
    // A count left out of a row stands for an empty list, which must give no draw. Input and
    // output cards need a handle or a node of another kind beside them: inputs 3 and outputs 1
    // alone plan neither, while input 1 with handle 1 plans the X card. The capacity row gives its
    // counts by position, in the order default, add, mult, step, input, output, links, handles,
    // sockets, so reordering those fields changes its meaning.
    const Case cases[] = {
        {"starting editor",
         {.step = 1, .input = 3, .output = 1, .links = 8, .handles = 1, .sockets = 7},
         false,
         {background,
          {Drawn::StepNodes, 0, 1},
          {Drawn::Handles, 0, 1},
          {Drawn::OutputNodes, 0, 1},
          in_x,
          in_y,
          in_t,
          {Drawn::Links, 0, 8},
          {Drawn::Sockets, 0, 7}}},
        {"no links, no sockets, menu closed: background and nodes only",
         {.add = 2, .input = 3},
         false,
         {background, {Drawn::AddNodes, 0, 2}, in_x, in_y, in_t}},
        {"every node kind in order, handles before the output",
         {.default_nodes = 1, .add = 2, .mult = 3, .step = 4, .output = 5, .handles = 6},
         false,
         {background,
          {Drawn::DefaultNodes, 0, 1},
          {Drawn::AddNodes, 0, 2},
          {Drawn::MultNodes, 0, 3},
          {Drawn::StepNodes, 0, 4},
          {Drawn::Handles, 0, 6},
          {Drawn::OutputNodes, 0, 5}}},
        {"inputs and outputs alone do not start the node stage",
         {.input = 3, .output = 1, .links = 2, .sockets = 4},
         false,
         {background, {Drawn::Links, 0, 2}, {Drawn::Sockets, 0, 4}}},
        {"a fourth input is not drawn",
         {.mult = 1, .input = 4},
         false,
         {background, {Drawn::MultNodes, 0, 1}, in_x, in_y, in_t}},
        {"a single input uses the X card only",
         {.input = 1, .handles = 1},
         false,
         {background, {Drawn::Handles, 0, 1}, in_x}},
        {"open menu after the nodes, before links and sockets",
         {.step = 1, .links = 3, .sockets = 2},
         true,
         {background,
          {Drawn::StepNodes, 0, 1},
          {Drawn::RadialMenu, 0, 1},
          {Drawn::Links, 0, 3},
          {Drawn::Sockets, 0, 2}}},
        {"nothing at all", {}, false, {background}},
        {"everything at capacity",
         {64, 64, 64, 64, 64, 64, 32768, 64, 256},
         true,
         {background,
          {Drawn::DefaultNodes, 0, 64},
          {Drawn::AddNodes, 0, 64},
          {Drawn::MultNodes, 0, 64},
          {Drawn::StepNodes, 0, 64},
          {Drawn::Handles, 0, 64},
          {Drawn::OutputNodes, 0, 64},
          in_x,
          in_y,
          in_t,
          {Drawn::RadialMenu, 0, 1},
          {Drawn::Links, 0, 32768},
          {Drawn::Sockets, 0, 256}}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(planned(c.counts, c.menu), c.draws) << c.name;
}

TEST(DrawPlan, EachDrawUsesThePipelineOfItsStage) {
    struct Case {
        Drawn drawn;
        Stage stage;
    };
    // Handles and the input cards are draws of their own yet share the node stage, so several
    // Drawn values map to one Stage.
    const Case cases[] = {
        {Drawn::Background, Stage::Background}, {Drawn::DefaultNodes, Stage::Nodes},
        {Drawn::Handles, Stage::Nodes},         {Drawn::InputT, Stage::Nodes},
        {Drawn::OutputNodes, Stage::Nodes},     {Drawn::RadialMenu, Stage::RadialMenu},
        {Drawn::Links, Stage::Links},           {Drawn::Sockets, Stage::Sockets},
    };
    for (const Case& c : cases) {
        // A scoped enum has no stream output of its own, so the message shows its number.
        EXPECT_EQ(stage_of(c.drawn), c.stage) << static_cast<int>(c.drawn);
    }
}

}  // namespace
}  // namespace glintvale::nodes::pipeline
