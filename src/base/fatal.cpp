// The one way the program stops on a broken built-in: the fixed message on
// standard error, then abort.
#include "base/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace glintvale {

void fatal(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace glintvale
