// The eleven node-editor models compiled into the program, with the label
// each one's GPU buffers carry. Pure data: depends on nothing but the
// standard library.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace glintvale::model {

struct EmbeddedModel {
    std::string_view label;               // e.g. "Add Node"; the buffers add " Vertex Buffer"
    std::span<const std::uint8_t> bytes;  // a complete GLB file
};

inline constexpr std::size_t k_embedded_model_count = 11;

// Node, Link, Handle, Step Node, Add Node, Multiply Node, In X Node,
// In Y Node, In T Node, Out Node, Radial Menu, in that order.
const std::array<EmbeddedModel, k_embedded_model_count>& embedded_models();

}  // namespace glintvale::model
