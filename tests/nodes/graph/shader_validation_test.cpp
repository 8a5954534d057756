// Every text generated from random graphs of Float nodes validates behind the
// shader header and forms the level's fragment stage.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "nodes/graph/graph.hpp"
#include "nodes/graph/random_graph.hpp"
#include "quadpipeline/level_check.hpp"
#include "shader/shader.hpp"

namespace glintvale::nodes::graph {
namespace {

::testing::AssertionResult compiles(const std::string& body) {
    // A failure prints the compiler's message followed by the whole generated text, since the text
    // exists nowhere else once the graph is gone.
    const auto compiled = quadpipeline::compile_fragment(body);
    if (compiled) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << compiled.error().text << "\n" << body;
}

TEST(GeneratedShaderValidation, RandomFloatGraphsCompile) {
    // The fixed seed makes each run walk the same sequence of graphs, so the index in a failure
    // message names a graph that can be produced again.
    std::mt19937 rng{7};
    const testing::RandomGraphOptions options{
        .max_nodes = 10, .max_link_attempts = 8, .float_only = true};
    for (int i = 0; i < 400; ++i) {
        const ShaderNodeGraph graph = testing::random_graph(rng, options);
        ASSERT_TRUE(compiles(graph.shader())) << "graph " << i;
    }
}

TEST(GeneratedShaderValidation, TheTripleFedAddChainCompiles) {
    ShaderNodeGraph graph{ValueType::Float};
    NodeIndex previous =
        graph.insert_node(Node::create(0, 0, ValueType::Float, Input{"uniforms.time"}));
    // Each Add takes the previous node on all three inputs. Pasting the source expression into
    // every input would repeat the time uniform 3^20 = 3,486,784,401 times, so this compiles only
    // if shared results are reused.
    for (int i = 0; i < 20; ++i) {
        const NodeIndex add = graph.add_node(static_cast<float>(i), 0, Add{});
        for (FieldIndex in = 0; in < 3; ++in) ASSERT_TRUE(graph.add_link(previous, add, in));
        previous = add;
    }
    ASSERT_TRUE(graph.add_link(previous, graph.output(), 0));
    EXPECT_TRUE(compiles(graph.shader()));
}

}  // namespace
}  // namespace glintvale::nodes::graph
