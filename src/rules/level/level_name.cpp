// Display texts of the level names.
#include "rules/level/level_name.hpp"

namespace glintvale::level {

std::string_view display_text(LevelName name) {
    switch (name) {
        case LevelName::Ramp:
            return "Ramp";
        case LevelName::Cliff:
            return "Cliff";
        case LevelName::Tower:
            return "Tower";
        case LevelName::ZigZag:
            return "ZigZag";
        case LevelName::Circle:
            return "Circle";
    }
    return "";  // unreachable for a valid enumerator
}

}  // namespace glintvale::level
