// WGSL generation: the literal format, the text of small graphs, and agreement
// with the direct path-by-path queue on many random graphs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nodes/graph/graph.hpp"
#include "nodes/graph/path_queue_shader.hpp"
#include "nodes/graph/random_graph.hpp"

namespace glintvale::nodes::graph {
namespace {

// Has no newline at its end: each statement that follows brings its own line break and indent.
const std::string k_header = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {";

struct FormatCase {
    Literal literal;
    std::string text;
};

class LiteralFormat : public ::testing::TestWithParam<FormatCase> {};

// 0.125, 0.375 and 0.625 are exact in binary, so they are real ties: 0.125 goes down to 0.12 and
// 0.375 up to 0.38, an even last digit in both.
TEST_P(LiteralFormat, HasTwoDecimalsRoundedFromTheExactValueTiesToEven) {
    EXPECT_EQ(format_literal(GetParam().literal), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Literals, LiteralFormat,
    ::testing::Values(
        FormatCase{Literal::scalar(0.5f), "0.50"}, FormatCase{Literal::scalar(1.0f), "1.00"},
        FormatCase{Literal::scalar(-0.25f), "-0.25"}, FormatCase{Literal::scalar(0.125f), "0.12"},
        FormatCase{Literal::scalar(0.375f), "0.38"}, FormatCase{Literal::scalar(-0.625f), "-0.62"},
        // 2.675f is 2.67499995..., 0.005f is 0.00499999989...
        FormatCase{Literal::scalar(2.675f), "2.67"}, FormatCase{Literal::scalar(0.005f), "0.00"},
        FormatCase{Literal::scalar(123456.0f), "123456.00"},
        FormatCase{Literal::scalar(1e20f), "100000002004087734272.00"},
        FormatCase{Literal::vec2(1.0f, 0.5f), "vec2<f32>(1.00,0.50)"},
        FormatCase{Literal::vec3(0.0f, -1.0f, 0.125f), "vec3<f32>(0.00,-1.00,0.12)"},
        FormatCase{Literal::vec4(0.0f, 0.0f, 0.0f, 0.0f), "vec4<f32>(0.00,0.00,0.00,0.00)"}));

// Checks the constant itself, since the expected texts below are built from it: 9 characters, a
// line break and 56 more make 66.
TEST(Shader, HeaderIsTheTwoFixedLines) {
    EXPECT_EQ(k_header.size(), 66u);
}

TEST(Shader, UnlinkedOutputReturnsItsLiteral) {
    EXPECT_EQ(ShaderNodeGraph{ValueType::Float}.shader(),
              k_header + "\n    return vec4(vec3(0.00),1.0);\n}");
}

struct OutputCase {
    ValueType type;
    std::string line;
};

class OutputConversion : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputConversion, ReturnsAnOpaqueColour) {
    EXPECT_EQ(ShaderNodeGraph{GetParam().type}.shader(),
              k_header + "\n    return " + GetParam().line + ";\n}");
}

// A Float is repeated in red, green and blue, a Vec2 gets 0.0 for blue, and both, like Vec3, get
// alpha 1.0. A Vec4 passes through with its own alpha, 0.00 here. The added constants have one
// decimal, the formatted literals two.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, OutputConversion,
    ::testing::Values(OutputCase{ValueType::Float, "vec4(vec3(0.00),1.0)"},
                      OutputCase{ValueType::Vec2, "vec4(vec2<f32>(0.00,0.00),0.0,1.0)"},
                      OutputCase{ValueType::Vec3, "vec4(vec3<f32>(0.00,0.00,0.00),1.0)"},
                      OutputCase{ValueType::Vec4, "vec4<f32>(0.00,0.00,0.00,0.00)"}));

class ShaderOfGraph : public ::testing::Test {
  protected:
    NodeIndex input(const char* expression, float y) {
        return graph.insert_node(Node::create(-2, y, ValueType::Float, Input{expression}));
    }
    // A failed ASSERT marks the test as failed but returns only from this helper, so the calling
    // test still runs on.
    void link(NodeIndex source, NodeIndex target, FieldIndex in) {
        ASSERT_TRUE(graph.add_link(source, target, in));
    }
    std::string body(const std::string& lines) const { return k_header + lines + "\n}"; }

    ShaderNodeGraph graph{ValueType::Float};
};

// The links into m are taken newest first, so the path queue is output, m, y, x. Read from the
// back, this makes x node_1, y node_2 and m node_3, although m was inserted first. The unfed input
// 2 of m shows its literal 1.00.
TEST_F(ShaderOfGraph, NamesNodesInEmissionOrderMostRecentLinkFirst) {
    const NodeIndex m = graph.add_node(1, 0, Mult{});
    const NodeIndex x = input("in.xy.x", 1);
    const NodeIndex y = input("in.xy.y", 0);
    link(x, m, 0);
    link(y, m, 1);
    link(m, graph.output(), 0);
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = in.xy.x;"
                                   "\n    let node_2 = in.xy.y;"
                                   "\n    let node_3 = node_1 * node_2 * 1.00;"
                                   "\n    return vec4(vec3(node_3),1.0);"));
}

// The path queue is output, add, x, x: the second x met on the way back already has a name and is
// skipped.
TEST_F(ShaderOfGraph, ANodeFeedingTwoInputsIsDeclaredOnce) {
    const NodeIndex add = graph.add_node(1, 0, Add{});
    const NodeIndex x = input("in.xy.x", 1);
    input("uniforms.time", 2);  // feeds nothing, so writes nothing
    link(x, add, 0);
    link(x, add, 1);
    link(add, graph.output(), 0);
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = in.xy.x;"
                                   "\n    let node_2 = node_1 + node_1 + 0.00;"
                                   "\n    return vec4(vec3(node_2),1.0);"));
}

TEST_F(ShaderOfGraph, UnlinkedSubAndStepUseTheirLiterals) {
    const NodeIndex sub = graph.add_node(0, 0, Sub{});
    const NodeIndex step = graph.add_node(1, 0, Step{});
    ASSERT_TRUE(graph.set_literal(step, 0, Literal::scalar(0.25f)));
    link(sub, step, 1);
    link(step, graph.output(), 0);
    // Step writes input 1 before input 0, so the linked sub comes first and the literal 0.25
    // second.
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = 0.00 - 0.00;"
                                   "\n    let node_2 = step(node_1,0.25);"
                                   "\n    return vec4(vec3(node_2),1.0);"));
    // Without this link sub no longer reaches the output: its line goes, step becomes node_1 and
    // input 1 falls back to 0.00.
    graph.remove_link(graph.incoming_link(step, 1)->link);
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = step(0.00,0.25);"
                                   "\n    return vec4(vec3(node_1),1.0);"));
}

TEST_F(ShaderOfGraph, ASharedNodeIsDeclaredBeforeItsDeepestConsumer) {
    // x feeds both a and b directly, and b again through a: x's last queue
    // entry is under a, below b, so it must come first.
    const NodeIndex x = input("in.xy.x", 0);
    const NodeIndex a = graph.add_node(0, 0, Add{});
    const NodeIndex b = graph.add_node(1, 0, Add{});
    // The path queue is output, b, a, x, x. Link order affects only the naming; the arguments of b
    // follow the input numbers, so x at input 0 comes before a at input 1.
    link(x, b, 0);
    link(x, a, 0);
    link(a, b, 1);
    link(b, graph.output(), 0);
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = in.xy.x;"
                                   "\n    let node_2 = node_1 + 0.00 + 0.00;"
                                   "\n    let node_3 = node_1 + node_2 + 0.00;"
                                   "\n    return vec4(vec3(node_3),1.0);"));
}

TEST_F(ShaderOfGraph, NodesOfOneDepthAreNamedByTheirLastQueueEntries) {
    // Queue: output, m, p, q, a, b, a. Walking it back to front, a's last entry
    // comes before b's, so a is named first although p lists b after a.
    const NodeIndex a = input("in.xy.x", 1);
    const NodeIndex b = input("in.xy.y", 0);
    const NodeIndex p = graph.add_node(0, 1, Add{});
    const NodeIndex q = graph.add_node(0, -1, Sub{});
    const NodeIndex m = graph.add_node(2, 0, Mult{});
    // Linking p after q puts p first in the queue, so on the way back q is named before p: q is
    // node_3 and p is node_4.
    link(q, m, 0);
    link(p, m, 1);
    link(m, graph.output(), 0);
    link(b, p, 0);
    link(a, p, 1);
    link(a, q, 0);
    EXPECT_EQ(graph.shader(), body("\n    let node_1 = in.xy.x;"
                                   "\n    let node_2 = in.xy.y;"
                                   "\n    let node_3 = node_1 - 0.00;"
                                   "\n    let node_4 = node_2 + node_1 + 0.00;"
                                   "\n    let node_5 = node_3 * node_4 * 1.00;"
                                   "\n    return vec4(vec3(node_5),1.0);"));
}

TEST(Shader, TripleFedAddChainOfTwentyGeneratesItsText) {
    // 3^20 paths to the output: the path-by-path queue would not fit in memory.
    ShaderNodeGraph graph{ValueType::Float};
    NodeIndex previous =
        graph.insert_node(Node::create(0, 0, ValueType::Float, Input{"uniforms.time"}));
    std::string expected = k_header + "\n    let node_1 = uniforms.time;";
    // i is also the node's number in the text: uniforms.time is node_1, so the first add, at i =
    // 2, gives node_2 = node_1 + node_1 + node_1, and the twentieth is node_21.
    for (int i = 2; i <= 21; ++i) {
        const NodeIndex add = graph.add_node(static_cast<float>(i), 0, Add{});
        for (FieldIndex in = 0; in < 3; ++in) ASSERT_TRUE(graph.add_link(previous, add, in));
        const std::string p = "node_" + std::to_string(i - 1);
        expected += "\n    let node_" + std::to_string(i) + " = " + p + " + " + p + " + " + p + ";";
        previous = add;
    }
    ASSERT_TRUE(graph.add_link(previous, graph.output(), 0));
    expected += "\n    return vec4(vec3(node_21),1.0);\n}";
    EXPECT_EQ(graph.shader(), expected);
}

TEST(Shader, MatchesThePathByPathQueueOnRandomGraphs) {
    // One generator feeds the whole loop, so graph i can only be rebuilt by first making those
    // before it. The standard leaves the algorithm of uniform_int_distribution open, so another
    // library may give other graphs for this seed.
    std::mt19937 rng{20240611};
    int deep = 0;
    for (int i = 0; i < 3000; ++i) {
        const ShaderNodeGraph graph = testing::random_graph(rng);
        const auto reference = testing::path_queue_shader(graph);
        // At most 8 nodes with up to 3 inputs each stand behind the output's single input, so the
        // queue has at most 1 + (1 + 3 + ... + 3^7) = 3281 entries, far below the default limit of
        // 1,048,576.
        ASSERT_TRUE(reference) << "graph " << i << " has too many paths for the reference";
        ASSERT_EQ(graph.shader(), *reference) << "graph " << i;
        // Names are given out in order and the output writes return, not let, so finding this text
        // means at least four nodes feed the output.
        if (reference->find("let node_4 =") != std::string::npos) ++deep;
    }
    // The comparison only means something if many graphs feed the output
    // through several nodes.
    EXPECT_GT(deep, 300);
}

}  // namespace
}  // namespace glintvale::nodes::graph
