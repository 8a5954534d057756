// The embedded model table; the bytes come from assets/models/ at build time.
// Pure data: no reader, no GPU.
#include "model/embedded.hpp"

#include <string_view>

#include "assets/models.hpp"

namespace glintvale::model {
namespace {

// Wraps each embedded asset as a labelled byte view, gathers the views in one table and hands out
// that table by reference; no model bytes are copied.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

const std::array<EmbeddedModel, k_embedded_model_count>& embedded_models() {
    // Built on the first call and shared by later ones. A row too many fails to compile, but a
    // missing row compiles and leaves an entry with an empty label and no bytes at the end.
    static const std::array<EmbeddedModel, k_embedded_model_count> models{{
        {"Node", as_bytes(assets::node_glb)},
        {"Link", as_bytes(assets::link_glb)},
        {"Handle", as_bytes(assets::handle_glb)},
        {"Step Node", as_bytes(assets::step_node_glb)},
        {"Add Node", as_bytes(assets::add_node_glb)},
        {"Multiply Node", as_bytes(assets::multiply_node_glb)},
        {"In X Node", as_bytes(assets::in_x_node_glb)},
        {"In Y Node", as_bytes(assets::in_y_node_glb)},
        {"In T Node", as_bytes(assets::in_t_node_glb)},
        {"Out Node", as_bytes(assets::out_node_glb)},
        {"Radial Menu", as_bytes(assets::radial_menu_glb)},
    }};
    return models;
}

}  // namespace glintvale::model
