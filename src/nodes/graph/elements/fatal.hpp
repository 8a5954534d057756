// Stops the program on a broken internal invariant with a fixed message.
// Depends on nothing but the standard library.
#pragma once

#include <string_view>

namespace glintvale::nodes::graph {

// Writes the message and a line feed to standard error, then aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace glintvale::nodes::graph
