// Printing the fixed message and ending the program.
#include "scene/fatal.hpp"

#include <cstdlib>
#include <iostream>

namespace glintvale::scene {

void fatal(std::string_view message) {
    std::cerr << message << std::endl;
    std::abort();
}

}  // namespace glintvale::scene
