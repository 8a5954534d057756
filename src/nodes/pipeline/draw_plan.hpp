// Which draws one frame of the node editor records, in order, from the
// instance counts and the radial menu flag: the background, the nodes and
// handles, the radial menu, the links and the sockets, each kind of node,
// the handles, the links and the sockets with one instanced draw. Pure:
// the GPU pass only carries the plan out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace glintvale::nodes::pipeline {

// The five render pipelines.
enum class Stage : std::uint8_t { Background, Nodes, RadialMenu, Links, Sockets };

// What one draw puts on screen; each has its mesh and instance source.
enum class Drawn : std::uint8_t {
    Background,    // the full-viewport quad, one instance
    DefaultNodes,  // "Node" mesh
    AddNodes,
    MultNodes,
    StepNodes,
    Handles,
    OutputNodes,
    InputX,      // "In X Node" for input instance 0
    InputY,      // "In Y Node" for input instance 1
    InputT,      // "In T Node" for input instance 2
    RadialMenu,  // one instance, no instance buffer
    Links,
    Sockets,  // the background quad once per socket
};

Stage stage_of(Drawn drawn);

// Instances per buffer after the last successful update.
struct InstanceCounts {
    std::uint32_t default_nodes = 0;
    std::uint32_t add = 0;
    std::uint32_t mult = 0;
    std::uint32_t step = 0;
    std::uint32_t input = 0;
    std::uint32_t output = 0;
    std::uint32_t links = 0;
    std::uint32_t handles = 0;
    std::uint32_t sockets = 0;
    bool operator==(const InstanceCounts&) const = default;
};

struct Draw {
    Drawn drawn = Drawn::Background;
    std::uint32_t first_instance = 0;
    std::uint32_t instance_end = 1;  // one past the last instance
    bool operator==(const Draw&) const = default;
};

inline constexpr std::size_t k_max_draws = 13;

class DrawPlan {
  public:
    void add(Draw draw) { draws_[size_++] = draw; }
    // A view into this plan: a plan that is about to be destroyed, such as
    // the one `plan_draws` returns, must be named before it is iterated.
    std::span<const Draw> draws() const& { return {draws_.data(), size_}; }
    std::span<const Draw> draws() const&& = delete;

  private:
    std::array<Draw, k_max_draws> draws_{};
    std::size_t size_ = 0;
};

// The node stage runs only when a default, add, mult, step or handle instance
// exists (input and output nodes alone do not start it); inside it a list
// without instances draws nothing. Input instances 0, 1 and 2 are drawn with
// the X, Y and T cards; any beyond the third are not drawn.
DrawPlan plan_draws(const InstanceCounts& counts, bool radial_menu_open);

}  // namespace glintvale::nodes::pipeline
