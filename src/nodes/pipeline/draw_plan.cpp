// The draws of one frame, in recording order.
#include "nodes/pipeline/draw_plan.hpp"

#include <algorithm>

namespace glintvale::nodes::pipeline {

namespace {

// Indexed by input instance, so the order decides which card each instance gets, and the length
// must match the limit of 3 in add_node_stage.
constexpr Drawn k_input_meshes[] = {Drawn::InputX, Drawn::InputY, Drawn::InputT};

void add_instanced(DrawPlan& plan, Drawn drawn, std::uint32_t count) {
    if (count > 0) plan.add({drawn, 0, count});
}

void add_node_stage(DrawPlan& plan, const InstanceCounts& counts) {
    add_instanced(plan, Drawn::DefaultNodes, counts.default_nodes);
    add_instanced(plan, Drawn::AddNodes, counts.add);
    add_instanced(plan, Drawn::MultNodes, counts.mult);
    add_instanced(plan, Drawn::StepNodes, counts.step);
    add_instanced(plan, Drawn::Handles, counts.handles);
    add_instanced(plan, Drawn::OutputNodes, counts.output);
    // Five input instances give 3 here, and the loop adds the ranges 0 to 1, 1 to 2 and 2 to 3.
    // Without the limit it would read past k_input_meshes.
    const std::uint32_t inputs = std::min<std::uint32_t>(counts.input, 3);
    for (std::uint32_t i = 0; i < inputs; ++i) plan.add({k_input_meshes[i], i, i + 1});
}

}  // namespace

Stage stage_of(Drawn drawn) {
    switch (drawn) {
        case Drawn::Background:
            return Stage::Background;
        case Drawn::RadialMenu:
            return Stage::RadialMenu;
        case Drawn::Links:
            return Stage::Links;
        case Drawn::Sockets:
            return Stage::Sockets;
        // Node cards, input cards and handles share one stage; a new Drawn value without its own
        // case lands here too.
        default:
            return Stage::Nodes;
    }
}

// At most 1 background, 9 node stage, 1 menu, 1 link and 1 socket draw make 13, exactly
// k_max_draws. DrawPlan::add does not check its bounds, so another draw needs a larger limit.
DrawPlan plan_draws(const InstanceCounts& counts, bool radial_menu_open) {
    DrawPlan plan;
    plan.add({Drawn::Background, 0, 1});
    const bool nodes = counts.default_nodes > 0 || counts.add > 0 || counts.mult > 0 ||
                       counts.step > 0 || counts.handles > 0;
    if (nodes) add_node_stage(plan, counts);
    if (radial_menu_open) plan.add({Drawn::RadialMenu, 0, 1});
    add_instanced(plan, Drawn::Links, counts.links);
    add_instanced(plan, Drawn::Sockets, counts.sockets);
    return plan;
}

}  // namespace glintvale::nodes::pipeline
