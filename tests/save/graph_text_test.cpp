// The node graph's text form: a graph read back generates the same shader
// and writes the same text, and every malformed line is refused with where
// and what.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "nodes/editor.hpp"
#include "random_graph.hpp"
#include "save/format.hpp"
#include "save/graph_text.hpp"

namespace glintvale::save {
namespace {

namespace graph = nodes::graph;

// Returns nothing because ASSERT needs a void function. A failed ASSERT leaves this helper alone,
// so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void expect_round_trip(const graph::ShaderNodeGraph& original) {
    const std::string text = graph_text(original);
    const auto read = parse_graph(text);
    ASSERT_TRUE(read.has_value()) << read.error() << "\n" << text;
    // Two comparisons stand in for comparing the graphs: the shader shows that the graph still
    // means the same, and the text also covers what is written but is not shader code, such as the
    // positions.
    EXPECT_EQ(read.value().shader(), original.shader()) << text;
    EXPECT_EQ(graph_text(read.value()), text);
}

TEST(GraphText, TheStartingGraphReadsBack) {
    const nodes::NodeEditor editor;
    ASSERT_NO_FATAL_FAILURE(expect_round_trip(editor.graph()));
    // Node lines carry no number of their own; a node's number is its place among them, so the
    // output is 0 and the step node 4. "link 2 4 0" leads from "in.xy.y" to input 0 of the step
    // node, whose input 1 keeps its literal 0.5. A linked input still has its field line.
    EXPECT_EQ(graph_text(editor.graph()),
              "node output float 4 0\nfield 0 0\n"
              "node input float -2 2 \"in.xy.x\"\n"
              "node input float -2 0 \"in.xy.y\"\n"
              "node input float -2 -2 \"uniforms.time\"\n"
              "node step float 1 0\nfield 0 0\nfield 1 0.5\n"
              "link 4 0 0\nlink 2 4 0\n");
}

TEST(GraphText, PositionsAndLiteralsKeepEveryBit) {
    graph::ShaderNodeGraph original{graph::ValueType::Float};
    ASSERT_TRUE(original.move_node(original.output(), 1e-7f, -123456.789f));
    const auto input = original.insert_node(
        graph::Node::create(0.1f, 0.2f, graph::ValueType::Float, graph::Input{"uniforms.time"}));
    const auto mult = original.insert_node(
        graph::Node::create(-0.0f, 3.0f, graph::ValueType::Float, graph::Mult{}));
    // Inputs 0 and 2 keep literals while the link below takes input 1, so one node has both sorts
    // of input. The values need many digits or a large exponent, which a writer with a fixed short
    // precision would lose.
    ASSERT_TRUE(original.set_literal(mult, 2, graph::Literal::scalar(-0.333333f)));
    ASSERT_TRUE(original.set_literal(mult, 0, graph::Literal::scalar(7e30f)));
    ASSERT_TRUE(original.add_link(input, mult, 1));
    ASSERT_TRUE(original.add_link(mult, original.output(), 0));
    ASSERT_NO_FATAL_FAILURE(expect_round_trip(original));
    // The helper does not hand back the graph it read, so it is read once more to compare single
    // values.
    const auto read = parse_graph(graph_text(original));
    ASSERT_TRUE(read.has_value());
    // The index from the original graph works on the one read back because nodes keep their order
    // in the text. The comparison is exact, with no tolerance for rounding.
    EXPECT_EQ(read.value().node(mult)->fields[2].literal, graph::Literal::scalar(-0.333333f));
    EXPECT_EQ(read.value().node(mult)->fields[0].literal, graph::Literal::scalar(7e30f));
    EXPECT_EQ(read.value().node(original.output())->position, (graph::Vec2f{1e-7f, -123456.789f}));
}

// Random graphs with removed and re-added links: the order of each node's
// links decides the order of the generated lines, and it survives.
TEST(GraphText, RandomGraphsGenerateTheSameShaderAfterReading) {
    // The seed is fixed, so the graph number in a failure message leads back to the same graph
    // when the same build runs again.
    std::mt19937 rng(20261215);
    for (int i = 0; i < 300; ++i) {
        // Both options are needed: parse_graph() refuses vector nodes and other things the editor
        // never makes, so an unrestricted random graph could fail for that reason alone.
        const auto original =
            graph::testing::random_graph(rng, {.float_only = true, .editor_only = true});
        ASSERT_NO_FATAL_FAILURE(expect_round_trip(original)) << "graph " << i;
    }
}

TEST(GraphText, RefusesMalformedLinesSayingWhere) {
    const std::string output = "node output float 4 0\n";
    const std::string two = output + "node add float 0 0\n";
    // Numbers must be finite and fit a float, so nan and 1e99 count as a malformed node line. A
    // node can be well formed and still be refused because the editor never makes it. For links,
    // input 1 of the output does not exist, 300 gets a message of its own, and a node linked to
    // itself is already a cycle.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "no nodes"},
        {"node add float 0 0\n", "line 1: the first node must be the output"},
        {two + "node output float 1 1\n", "line 3: only the first node may be the output"},
        {"node blend float 0 0\n", "line 1: expected 'node <kind> <type> <x> <y>'"},
        {"node output mat4 0 0\n", "line 1: expected 'node <kind> <type> <x> <y>'"},
        {"node output float nan 0\n", "line 1: expected 'node <kind> <type> <x> <y>'"},
        {"node output float 1e99 0\n", "line 1: expected 'node <kind> <type> <x> <y>'"},
        {"node output float 0 0 7\n", "line 1: unexpected text after the node"},
        {output + "node input float 0 0 in.xy\n",
         "line 2: an input node needs its expression in quotes"},
        {output + "node input float 0 0 \"a\\q\"\n",
         "line 2: an input node needs its expression in quotes"},
        {output + "node input float 0 0 \"open\n",
         "line 2: an input node needs its expression in quotes"},
        // What the editor never makes: drawing a vector node's handles
        // would stop the game.
        {output + "node add vec2 6 6\n", "line 2: a vec2 node, which the editor never makes"},
        {"node output vec4 4 0\n", "line 1: a vec4 node, which the editor never makes"},
        {output + "node sub float 0 0\n", "line 2: a sub node, which the editor never makes"},
        {output + "node input float 0 0 \"uniforms.character_size\"\n",
         "line 2: an input the editor never makes"},
        {output + "node input float 0 0 \"" + std::string(2000, 'x') + "\"\n",
         "line 2: an input the editor never makes"},
        {"field 0 1\n", "line 1: a field before any node"},
        {output + "field 1 0\n", "line 2: no field 1"},
        {output + "field 0\n", "line 2: the field needs one number per component"},
        {output + "field 0 1 2\n", "line 2: more numbers than the node's type has components"},
        {"link 0 0 0\n", "line 1: a link before any node"},
        {two + "link 1 0\n", "line 3: expected 'link <source> <target> <input>'"},
        {two + "link 1 0 -1\n", "line 3: expected 'link <source> <target> <input>'"},
        {two + "link 7 0 0\n", "line 3: the link joins no such node or input"},
        {two + "link 1 0 1\n", "line 3: the link joins no such node or input"},
        {two + "link 1 0 300\n", "line 3: no input 300"},
        {two + "link 1 1 0\n", "line 3: the link would close a cycle"},
        {two + "link 1 0 0\nlink 1 0 0\n", "line 4: that input is linked twice"},
        {output + "wire 1 2\n", "line 2: expected node, field or link"},
        {"node output float 4 0", "line 1: no line end"},
        {"node output float 4 0\n" + std::string(5000, ' ') + "\n", "line 2: line too long"},
    };
    for (const auto& [text, says] : cases) {
        const auto read = parse_graph(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error(), says) << text;
    }
}

// The largest graph the editor builds, every input linked and every number
// as long as its text gets, reads back, within the limit of a saved file;
// one node more is refused.
TEST(GraphText, TheLargestGraphOfTheEditorReadsBackAndOneNodeMoreIsRefused) {
    graph::ShaderNodeGraph largest{graph::ValueType::Float};
    ASSERT_TRUE(largest.move_node(largest.output(), -1.2345678e-30f, -1.2345678e-30f));
    // The output takes node 1. Links are collected first and added together after the loop,
    // because their sources have higher numbers than their targets and do not exist yet when the
    // target is made.
    std::vector<graph::NewLink> links{{1, 0, 0}};
    // Stops one short of the last index, which is kept for the input node added after the loop.
    for (graph::NodeIndex node = 1; node + 1 < graph::k_max_nodes; ++node) {
        largest.add_node(-1.2345678e-30f, -1.2345678e-30f, graph::Mult{});
        for (graph::FieldIndex input = 0; input < 3; ++input) {
            // Literals are set on inputs that get a link too, since their field lines are written
            // all the same and add to the length of the text.
            ASSERT_TRUE(largest.set_literal(node, input, graph::Literal::scalar(-1.2345678e-30f)));
            // Node n takes its three inputs from n+1, n+2 and n+3; node 1, for example, from 2, 3
            // and 4. Sources always have the higher number, so no cycle can form. The condition
            // leaves out sources past the last node, so the last mult node gets one link.
            if (node + 1 + input < graph::k_max_nodes) {
                links.push_back({node + 1 + input, node, input});
            }
        }
    }
    largest.add_node(-1.2345678e-30f, -1.2345678e-30f, graph::Input{"uniforms.time"});
    ASSERT_TRUE(largest.add_links(links));
    // One output, k_max_nodes - 2 mult nodes and one input node.
    ASSERT_EQ(largest.node_count(), graph::k_max_nodes);

    const std::string text = graph_text(largest);
    // The limit applies to the whole file, so the text is measured with its envelope around it.
    EXPECT_LE(wrap(FileKind::Graph, text).size(), k_max_file_bytes);
    const auto read = parse_graph(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(graph_text(read.value()), text);

    // Links come after the nodes, so the extra node goes in just before the first of them. Its
    // line is valid in itself and the existing numbers do not shift, which leaves the count as the
    // reason to refuse it.
    const std::size_t first_link = text.find("link ");
    const std::string one_more =
        text.substr(0, first_link) + "node add float 0 0\n" + text.substr(first_link);
    const auto refused = parse_graph(one_more);
    ASSERT_FALSE(refused.has_value());
    // The line number depends on k_max_nodes, so only the end of the message is compared.
    EXPECT_TRUE(refused.error().ends_with(": too many nodes")) << refused.error();
}

// A cycle is named at the first line that closes it, also when a later line
// is wrong as well.
TEST(GraphText, ACycleIsNamedAtTheLineThatClosesIt) {
    const std::string three = "node output float 4 0\nnode add float 0 0\nnode add float 1 0\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {three + "link 1 0 0\nlink 2 1 0\nlink 1 2 0\nlink 2 1 1\n",
         "line 6: the link would close a cycle"},
        {three + "link 1 2 0\nlink 2 1 0\nwire\n", "line 5: the link would close a cycle"},
        {three + "link 1 2 0\nlink 2 1 0\nlink 2 1 0\n", "line 5: the link would close a cycle"},
    };
    for (const auto& [text, says] : cases) {
        const auto read = parse_graph(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error(), says) << text;
    }
}

}  // namespace
}  // namespace glintvale::save
