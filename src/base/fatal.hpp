// How the program stops on a broken internal invariant or an unusable
// built-in resource: with a fixed message, never for anything a player or
// the machine can cause (those come back as a Result). Depends on nothing
// but the standard library.
#pragma once

#include <string_view>

namespace glintvale {

// Writes `message` and a line feed to standard error, then aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace glintvale
