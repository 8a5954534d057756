// Thousands of random action sequences: the graph stays acyclic with at most
// one link per input, nothing crashes, every reported text is a well-formed
// body that equals the generator's and the path-by-path queue's text, and
// outside a slider drag the last reported text always matches the graph.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"
#include "nodes/graph/path_queue_shader.hpp"

namespace glintvale::nodes {
namespace {

using graph::Vec2f;

const std::string k_header =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";

class ActionSource {
  public:
    explicit ActionSource(unsigned seed) : rng_(seed) {}

    float height_over_width() {
        static constexpr float k_ratios[] = {0.5f, 0.5625f, 1.0f, 1.25f};
        return k_ratios[below(4)];
    }

    EditorAction next(const testing::EditorDriver& driver) {
        const int roll = below(100);
        if (roll < 50) return aimed_move(driver);
        if (roll < 55) {
            return MouseMoved{below(10) != 0, uniform(-1.0f, 5.0f), uniform(-3.0f, 1.0f),
                              driver.hw};
        }
        if (roll < 70) return LeftPressed{};
        if (roll < 85) return LeftReleased{driver.hw};
        // Short pans: while the middle button is held, moves shift the view.
        if (roll < 86) return MiddlePressed{};
        if (roll < 90) return MiddleReleased{};
        if (roll < 95) return RightPressed{driver.hw};
        return Scrolled{below(2) == 0, 0.0f, uniform(-2.0f, 2.0f)};
    }

  private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }

    // A move onto a part of a random node, or onto a radial menu entry.
    MouseMoved aimed_move(const testing::EditorDriver& driver) {
        const EditorState& state = driver.editor.state();
        const auto* menu = std::get_if<RadialMenu>(&state);
        int part = below(menu ? 5 : 4);
        // While a link is drawn, mostly aim at the sockets it can be dropped on.
        if (below(3) != 0) {
            if (std::holds_alternative<LinkingFromInput>(state)) part = 1;
            if (std::holds_alternative<LinkingFromOutput>(state) ||
                std::holds_alternative<MovingLink>(state)) {
                part = 2;
            }
        }
        Vec2f world =
            menu && part == 4 ? menu_entry(*menu) : node_part(driver.editor.graph(), part);
        world = world + Vec2f{uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f)};
        const Vec2f mouse = driver.mouse_for(world);
        return MouseMoved{below(20) != 0, mouse.x, mouse.y, driver.hw};
    }

    Vec2f menu_entry(const RadialMenu& menu) {
        static constexpr Vec2f k_entries[] = {{-1, 0}, {0, 1}, {1, 0}};
        return menu.position + k_entries[below(3)];
    }

    // `part` 0: the grab strip, 1: the output socket, 2: an input socket,
    // 3: a handle, of a random node that has such a part where possible.
    Vec2f node_part(const graph::ShaderNodeGraph& graph, int part) {
        const graph::Node* node = nullptr;
        for (int attempt = 0; attempt < 8; ++attempt) {
            node = graph.node(
                static_cast<graph::NodeIndex>(below(static_cast<int>(graph.node_count()))));
            const bool has_part =
                part == 1 ? !node->is_output() : part < 2 || !node->fields.empty();
            if (has_part) break;
        }
        if (part == 0) return node->position + Vec2f{uniform(-0.9f, 0.9f), 0.8f};
        if (part == 1) return node->position + Vec2f{1.1f, 0.3f};
        if (node->fields.empty()) return node->position;
        const auto field =
            static_cast<graph::FieldIndex>(below(static_cast<int>(node->fields.size())));
        if (part == 3) return node->handle_position(field).value_or(node->position);
        return node->input_position(field);
    }

    std::mt19937 rng_;
};

using LinkRow = std::tuple<graph::LinkIndex, graph::NodeIndex, graph::NodeIndex, graph::FieldIndex>;

std::vector<LinkRow> links_of(const graph::ShaderNodeGraph& graph) {
    std::vector<LinkRow> rows;
    for (const graph::LinkIndex link : graph.dag().link_indices()) {
        const auto& slot = *graph.dag().link(link);
        rows.emplace_back(link, slot.source, slot.target, slot.weight.input);
    }
    return rows;
}

// Acyclic (every node can be ordered so that links only point forward) with
// every link into an existing input and at most one link per input.
::testing::AssertionResult well_formed(const graph::ShaderNodeGraph& graph) {
    const std::uint32_t count = graph.node_count();
    std::vector<int> fed(count, 0);
    std::vector<std::vector<bool>> input_used(count);
    for (std::uint32_t n = 0; n < count; ++n) input_used[n].resize(graph.node(n)->fields.size());
    for (const auto& [link, source, target, input] : links_of(graph)) {
        if (source >= count || target >= count || input >= input_used[target].size()) {
            return ::testing::AssertionFailure() << "link " << link << " has a bad end";
        }
        if (input_used[target][input]) {
            return ::testing::AssertionFailure() << "two links into one input, link " << link;
        }
        input_used[target][input] = true;
        ++fed[target];
    }
    std::vector<graph::NodeIndex> ready;
    for (graph::NodeIndex n = 0; n < count; ++n) {
        if (fed[n] == 0) ready.push_back(n);
    }
    std::uint32_t ordered = 0;
    while (!ready.empty()) {
        const graph::NodeIndex n = ready.back();
        ready.pop_back();
        ++ordered;
        for (const auto& [link, source, target, input] : links_of(graph)) {
            if (source == n && --fed[target] == 0) ready.push_back(target);
        }
    }
    if (ordered != count) return ::testing::AssertionFailure() << "the graph has a cycle";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult well_formed_body(const std::string& text) {
    const auto last_line = text.rfind('\n');
    const auto return_line = text.rfind("\n    return ", last_line - 1);
    if (text.rfind(k_header, 0) != 0) return ::testing::AssertionFailure() << "header: " << text;
    if (text.substr(last_line) != "\n}") return ::testing::AssertionFailure() << "end: " << text;
    if (return_line == std::string::npos || text[last_line - 1] != ';' ||
        text.find('\n', return_line + 1) != last_line) {
        return ::testing::AssertionFailure() << "return line: " << text;
    }
    return ::testing::AssertionSuccess();
}

struct Tally {
    int shaders = 0;
    int refusals = 0;
    int nodes_added = 0;
};

void run_sequence(unsigned seed, int length, Tally& tally) {
    ActionSource source{seed};
    testing::EditorDriver driver{source.height_over_width()};
    std::string code = driver.editor.shader();
    for (int step = 0; step < length; ++step) {
        const EditorAction action = source.next(driver);
        const auto links_before = links_of(driver.editor.graph());
        const auto nodes_before = driver.editor.graph().node_count();
        const auto event = driver.editor.handle_action(action);
        const auto& graph = driver.editor.graph();
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", action " << step);
        ASSERT_TRUE(well_formed(graph));
        ASSERT_GE(driver.editor.zoom(), NodeEditor::k_min_zoom);
        tally.nodes_added += static_cast<int>(graph.node_count() - nodes_before);
        if (event && std::holds_alternative<ShaderChanged>(*event)) {
            code = std::get<ShaderChanged>(*event).text;
            ++tally.shaders;
            ASSERT_TRUE(well_formed_body(code));
            ASSERT_EQ(code, driver.editor.shader());
            const auto reference = graph::testing::path_queue_shader(graph, 1u << 16);
            if (reference) {
                ASSERT_EQ(code, *reference);
            }
        } else if (event) {
            ++tally.refusals;
            ASSERT_EQ(links_of(graph), links_before);
        }
        if (!std::holds_alternative<DraggingHandle>(driver.editor.state())) {
            ASSERT_EQ(driver.editor.shader(), code) << "the code no longer matches the graph";
        }
    }
}

TEST(EditorProperty, RandomActionSequencesKeepTheGraphAndTheCodeSound) {
    Tally tally;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        run_sequence(seed, 120, tally);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The sequences must reach the interesting paths, not idle around.
    EXPECT_GT(tally.shaders, 4000);
    EXPECT_GT(tally.refusals, 100);
    EXPECT_GT(tally.nodes_added, 800);
}

}  // namespace
}  // namespace glintvale::nodes
