// Bounds-checked pixel access to a sample image.
#include "rules/automaton/sample.hpp"

namespace glintvale::automaton {

Rgba Sample::pixel(std::uint32_t column, std::uint32_t row) const {
    if (column >= width || row >= height) {
        return {};
    }
    const std::size_t index = std::size_t{row} * width + column;  // below width x height
    if (index >= data.size() / 4) {
        return {};
    }
    const std::size_t offset = index * 4;
    return {data[offset], data[offset + 1], data[offset + 2], data[offset + 3]};
}

}  // namespace glintvale::automaton
