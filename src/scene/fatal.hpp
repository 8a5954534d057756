// How the scene stops the program: a broken invariant or a broken built-in
// resource leaves nothing sensible to draw. Depends on nothing but the
// standard library.
#pragma once

#include <string_view>

namespace glintvale::scene {

// Prints `message` on standard error and ends the program.
[[noreturn]] void fatal(std::string_view message);

}  // namespace glintvale::scene
