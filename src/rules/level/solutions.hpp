// The reference solution shader of each level: WGSL fragment bodies that rely
// only on the names of the fixed shader header. Constants of the program.
#pragma once

#include <string_view>

#include "rules/level/level_name.hpp"

namespace glintvale::level {

// The solution text of a level, LF line ends, ending with "}\n".
std::string_view solution(LevelName name);

}  // namespace glintvale::level
