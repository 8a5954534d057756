// Stops the program on a broken internal invariant with a fixed message.
#include "nodes/graph/elements/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace glintvale::nodes::graph {

void fatal(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace glintvale::nodes::graph
