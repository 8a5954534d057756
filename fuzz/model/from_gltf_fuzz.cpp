// libFuzzer target for from_gltf: any bytes must give a model within the
// bounds the input's size allows, or one of the failure texts; never an
// exception, a crash or a sanitizer report. Pure: the model reader only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <variant>

#include "model/model.hpp"

namespace {

using glintvale::model::LoadError;
using glintvale::model::Model;

bool is_failure_text(std::string_view text) {
    using namespace glintvale::model;
    for (std::string_view known : {k_invalid_file, k_no_mesh, k_no_primitives, k_no_positions,
                                   k_no_normals, k_no_colours, k_no_indices}) {
        if (text == known) return true;
    }
    return false;
}

// Triangles over the vertices kept, no more of either than the bytes can
// describe (a position takes 12 bytes, an index at least one).
bool is_sound(const Model& model, std::size_t size) {
    const auto vertices = model.vertices.size();
    return vertices * 12 <= size && model.indices.size() <= size && model.indices.size() % 3 == 0 &&
           std::all_of(model.indices.begin(), model.indices.end(),
                       [&](std::uint32_t i) { return i < vertices; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = glintvale::model::from_gltf(std::span(data, size));
    if (!result) {
        const std::string& message = result.error().message;
        if (!is_failure_text(message)) std::abort();
    } else if (!is_sound(result.value(), size)) {
        std::abort();
    }
    return 0;
}
