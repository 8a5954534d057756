// Thousands of random action sequences, keys among them (undo, redo, copy,
// paste, duplicate, delete): the graph stays acyclic with at most
// one link per input, nothing crashes, every reported text is a well-formed
// body that equals the generator's and the path-by-path queue's text, and
// outside a slider drag the last reported text always matches the graph.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "nodes/action_source.hpp"
#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"
#include "nodes/graph/path_queue_shader.hpp"

namespace glintvale::nodes {
namespace {

using graph::Vec2f;

// The header ends in a line break, so a text passes the prefix test below only if the header line
// is complete.
const std::string k_header =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";

using LinkRow = std::tuple<graph::LinkIndex, graph::NodeIndex, graph::NodeIndex, graph::FieldIndex>;

// Rows come in slot order and carry the link index, so comparing two results also notices a link
// that moved to another slot. The dereference relies on link_indices yielding occupied slots,
// because link gives null for a free one.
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
        // The order of these tests matters: target must be known to be in range before
        // input_used[target] is read for its size, and all three must pass before the indexing
        // below.
        if (source >= count || target >= count || input >= input_used[target].size()) {
            return ::testing::AssertionFailure() << "link " << link << " has a bad end";
        }
        if (input_used[target][input]) {
            return ::testing::AssertionFailure() << "two links into one input, link " << link;
        }
        input_used[target][input] = true;
        ++fed[target];
    }
    // Nodes are taken in topological order, starting from those that no link feeds. Taking a node
    // uses up its outgoing links, and a target becomes ready when its count in fed drops to zero.
    // Two links from one source into different inputs of one target are counted twice in fed and
    // taken off twice.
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
    // Nodes on a cycle wait for each other and never become ready. With links 0 to 1 and 1 to 0,
    // ready starts empty, ordered stays 0 and count is 2.
    if (ordered != count) return ::testing::AssertionFailure() << "the graph has a cycle";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult well_formed_body(const std::string& text) {
    const auto last_line = text.rfind('\n');
    const auto return_line = text.rfind("\n    return ", last_line - 1);
    // This test has to come first. A text that starts with the header holds a line break, so
    // last_line is a real position and the substr and index below stay in range.
    if (text.rfind(k_header, 0) != 0) return ::testing::AssertionFailure() << "header: " << text;
    if (text.substr(last_line) != "\n}") return ::testing::AssertionFailure() << "end: " << text;
    // The first line break after the return line must be the last one in the text, which makes the
    // return statement the final line before the closing brace.
    if (return_line == std::string::npos || text[last_line - 1] != ';' ||
        text.find('\n', return_line + 1) != last_line) {
        return ::testing::AssertionFailure() << "return line: " << text;
    }
    return ::testing::AssertionSuccess();
}

// Totals over all seeds, so the test can tell whether the random actions reached shader changes,
// refusals and new nodes at all.
struct Tally {
    int shaders = 0;
    int refusals = 0;
    int nodes_added = 0;
};

// Plays one seeded sequence and checks the editor after every action. A failed ASSERT leaves only
// this function, so the caller has to look for fatal failures itself.
void run_sequence(unsigned seed, int length, Tally& tally) {
    testing::ActionSource source{seed};
    testing::EditorDriver driver{source.height_over_width()};
    // No event reports the starting text, so it is read here as the first value the graph is
    // compared with.
    std::string code = driver.editor.shader();
    for (int step = 0; step < length; ++step) {
        const EditorAction action = source.next_with_keys(driver, 10);
        const auto links_before = links_of(driver.editor.graph());
        const auto nodes_before = driver.editor.graph().node_count();
        const auto event = driver.editor.handle_action(action);
        const auto& graph = driver.editor.graph();
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", action " << step);
        ASSERT_TRUE(well_formed(graph));
        ASSERT_GE(driver.editor.zoom(), NodeEditor::k_min_zoom);
        // A deletion can lower the count, and the unsigned difference would then wrap around, so
        // only growth is added.
        if (graph.node_count() > nodes_before) {
            tally.nodes_added += static_cast<int>(graph.node_count() - nodes_before);
        }
        if (event && std::holds_alternative<ShaderChanged>(*event)) {
            code = std::get<ShaderChanged>(*event).text;
            ++tally.shaders;
            ASSERT_TRUE(well_formed_body(code));
            ASSERT_EQ(code, driver.editor.shader());
            // The reference may come back empty, in which case this comparison is skipped and the
            // other checks stand alone.
            const auto reference = graph::testing::path_queue_shader(graph, 1u << 16);
            if (reference) {
                ASSERT_EQ(code, *reference);
            }
        } else if (event) {
            // Any event other than ShaderChanged counts as a refusal and must leave each link in
            // its old slot.
            ++tally.refusals;
            ASSERT_EQ(links_of(graph), links_before);
        }
        // While a handle is dragged the literal changes with each move but is reported only when
        // the drag ends, so the two texts may differ until then.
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
