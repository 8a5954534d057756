// libFuzzer target for the saved-file readers: any bytes, read as a shader,
// graph or best-times file, give the payload or a reason; a payload read as a
// graph or as best times gives the value or "line N: ..."; never a crash, a
// fixed stop or a sanitizer report. A graph that reads back is used as the
// game uses it after "My shader": its shader generated, its geometry drawn,
// its text written and read again unchanged.
//
// The first byte picks the reader; the rest is the input. The parsers are
// also fed directly, since a fuzzer rarely forges the envelope's checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/format.hpp"
#include "save/graph_text.hpp"

namespace {

using namespace glintvale;

void check(bool holds) {
    if (!holds) std::abort();
}

// Every reason starts "line N: " or is "no nodes".
bool is_reason(const std::string& reason) {
    return reason == "no nodes" || reason.starts_with("line ");
}

void use_graph(std::string_view text) {
    auto read = save::parse_graph(text);
    if (!read) {
        check(is_reason(read.error()));
        return;
    }
    const nodes::graph::ShaderNodeGraph& graph = read.value();
    check(graph.node_count() <= nodes::graph::k_max_nodes);
    const std::string shader = graph.shader();
    check(shader.ends_with("\n}"));
    std::size_t fields = 0;
    (void)graph.visit_fields([&](const nodes::graph::FieldGeometry&) { return ++fields, true; });
    (void)graph.output_sockets();
    (void)graph.link_splines();
    (void)graph.hit(0.0f, 0.0f);
    const std::string written = save::graph_text(graph);
    const auto again = save::parse_graph(written);
    check(again.has_value());
    check(save::graph_text(again.value()) == written);
    check(again.value().shader() == shader);
}

void use_best_times(std::string_view text) {
    auto read = save::parse_best_times(text);
    if (!read) {
        check(read.error().starts_with("line "));
        return;
    }
    const auto again = save::parse_best_times(save::best_times_text(read.value()));
    check(again.has_value() && again.value() == read.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<save::FileKind>((data[0] & 0x7f) % 3);
    const bool enveloped = (data[0] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string payload(bytes);
    if (enveloped) {
        auto unwrapped = save::unwrap(kind, bytes);
        if (!unwrapped) return 0;
        payload = std::move(unwrapped).value();
        check(save::unwrap(kind, save::wrap(kind, payload)).value() == payload);
    }
    switch (kind) {
        case save::FileKind::Graph:
            use_graph(payload);
            break;
        case save::FileKind::BestTimes:
            use_best_times(payload);
            break;
        case save::FileKind::Shader:
            break;
    }
    return 0;
}
