// The shader node graph's model: creation, links with replacement and the
// cycle check, literals and their conversion, errors and their printed forms.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <vector>

#include "nodes/graph/graph.hpp"

namespace glintvale::nodes::graph {
namespace {

using LinkRow = std::tuple<LinkIndex, NodeIndex, NodeIndex, FieldIndex>;

// Lists the links as rows of slot, source, target and input, in the order link_indices gives.
// Freed slots give no row, so tests can compare whole vectors, also before and after a call that
// must change nothing.
std::vector<LinkRow> links_of(const ShaderNodeGraph& graph) {
    std::vector<LinkRow> rows;
    for (const LinkIndex link : graph.dag().link_indices()) {
        const auto& slot = *graph.dag().link(link);
        rows.emplace_back(link, slot.source, slot.target, slot.weight.input);
    }
    return rows;
}

TEST(ShaderNodeGraph, StartsWithOnlyTheOutputNode) {
    const ShaderNodeGraph graph{ValueType::Vec3};
    ASSERT_EQ(graph.node_count(), 1u);
    const Node& output = *graph.node(graph.output());
    EXPECT_TRUE(output.is_output());
    EXPECT_EQ(output.position, (Vec2f{4.0f, 0.0f}));
    EXPECT_EQ(output.value_type, ValueType::Vec3);
    ASSERT_EQ(output.fields.size(), 1u);
    EXPECT_EQ(output.fields[0].label, "output");
    EXPECT_EQ(output.fields[0].literal, Literal::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(links_of(graph).empty());
}

// One kind with its whole expected field list, in input order. The name becomes the test's suffix,
// so it must be unique in the suite.
struct CreationCase {
    const char* name;
    NodeKind kind;
    ValueType type;
    std::vector<Field> fields;
};

class NodeCreation : public ::testing::TestWithParam<CreationCase> {};

TEST_P(NodeCreation, GivesTheKindsFieldsWithLiteralsOfTheValueType) {
    const CreationCase& c = GetParam();
    const Node node = Node::create(1.5f, -2.0f, c.type, c.kind);
    EXPECT_EQ(node.fields, c.fields);
    EXPECT_EQ(node.position, (Vec2f{1.5f, -2.0f}));
    EXPECT_EQ(node.value_type, c.type);
}

const Literal k_zero = Literal::scalar(0.0f);

// Add's inputs start at 0 and Mult's at 1, so an unfed input does not change the sum or product.
// The literals take the node's width: a Vec2 Add starts from (0,0), a Float Mult from a single 1.
// Input has no fields and so accepts no link.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NodeCreation,
    ::testing::Values(
        CreationCase{"AddVec2", Add{}, ValueType::Vec2,
                     std::vector<Field>(3, Field{std::nullopt, Literal::vec2(0.0f, 0.0f)})},
        CreationCase{"MultVec4", Mult{}, ValueType::Vec4,
                     std::vector<Field>(3, Field{std::nullopt, Literal::vec4(1, 1, 1, 1)})},
        CreationCase{"MultFloat", Mult{}, ValueType::Float,
                     std::vector<Field>(3, Field{std::nullopt, Literal::scalar(1.0f)})},
        CreationCase{"Sub", Sub{}, ValueType::Float, {{"+", k_zero}, {"-", k_zero}}},
        CreationCase{"Step", Step{}, ValueType::Float, {{"threshold", k_zero}, {"signal", k_zero}}},
        CreationCase{"Input", Input{"in.xy.x"}, ValueType::Float, {}},
        CreationCase{"Output", Output{}, ValueType::Float, {{"output", k_zero}}}),
    [](const auto& test) { return test.param.name; });

// in.xy.x (1), in.xy.y (2), Add (3), Mult (4) beside the Float output (0).
class SmallGraph : public ::testing::Test {
  protected:
    // Declared first because members are initialised in declaration order and the four below
    // insert into it. Their own order fixes the indices 1 to 4.
    ShaderNodeGraph graph{ValueType::Float};
    NodeIndex x = graph.insert_node(Node::create(0, 0, ValueType::Float, Input{"in.xy.x"}));
    NodeIndex y = graph.insert_node(Node::create(0, 3, ValueType::Float, Input{"in.xy.y"}));
    NodeIndex add = graph.add_node(2, 0, Add{});
    NodeIndex mult = graph.add_node(2, 3, Mult{});
};

// An input holds at most one link, so the second add_link to input 1 drops the first. The old
// index must then look up as null and not reach the replacement.
TEST_F(SmallGraph, LinkingAFedInputReplacesItsLinkAndFreesTheOldSlot) {
    const LinkIndex old = graph.add_link(x, add, 1).value();
    const LinkIndex fresh = graph.add_link(y, add, 1).value();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(links_of(graph), (std::vector<LinkRow>{{fresh, y, add, 1}}));
    EXPECT_EQ(graph.incoming_link(add, 1), (IncomingLink{fresh, y}));
    EXPECT_EQ(graph.dag().link(old), nullptr);
}

// A link occupies the target's input, not the pair of nodes, so x and add may be joined twice as
// long as the inputs differ.
TEST_F(SmallGraph, TwoLinksFromOneSourceIntoDifferentInputsAreBothKept) {
    const LinkIndex first = graph.add_link(x, add, 0).value();
    const LinkIndex second = graph.add_link(x, add, 1).value();
    EXPECT_EQ(links_of(graph), (std::vector<LinkRow>{{first, x, add, 0}, {second, x, add, 1}}));
}

// With add -> mult -> output in place, the three attempts close cycles of one, two and three
// nodes: add onto itself, mult back to add, and output back to add.
TEST_F(SmallGraph, LinksClosingACycleAreRefusedAndChangeNothing) {
    ASSERT_TRUE(graph.add_link(add, mult, 0));
    ASSERT_TRUE(graph.add_link(mult, graph.output(), 0));
    const auto before = links_of(graph);
    // The inputs named here exist and are unfed, so neither a bad input nor a replacement is
    // involved.
    const std::vector<std::tuple<NodeIndex, NodeIndex, FieldIndex>> refused{
        {add, add, 2}, {mult, add, 1}, {graph.output(), add, 0}};
    for (const auto& [source, target, input] : refused) {
        const auto result = graph.add_link(source, target, input);
        ASSERT_FALSE(result) << source << " -> " << target;
        EXPECT_EQ(result.error(), AddLinkError{LinkWouldCycle{Link{input}}});
        EXPECT_EQ(links_of(graph), before);
    }
}

// mult -> add would replace x -> add at input 0 but closes a cycle with add -> mult. The old link
// may only go once the new one is accepted.
TEST_F(SmallGraph, ARefusedReplacementKeepsTheOldLink) {
    const LinkIndex old = graph.add_link(x, add, 0).value();
    ASSERT_TRUE(graph.add_link(add, mult, 0));
    const auto before = links_of(graph);
    EXPECT_FALSE(graph.add_link(mult, add, 0));
    EXPECT_EQ(links_of(graph), before);
    EXPECT_EQ(graph.incoming_link(add, 0), (IncomingLink{old, x}));
}

TEST_F(SmallGraph, LinksToMissingEndsOrInputsAreRefused) {
    const NodeIndex sub = graph.add_node(5, 5, Sub{});
    // Taken after sub is added, so it is 6, the first index past the nodes 0 to 5.
    const NodeIndex missing = graph.node_count();
    // Each row has one bad part: Sub has only inputs 0 and 1, an Input node has none, Add ends at
    // 2, and the missing node is tried as target and as source.
    const std::vector<std::tuple<NodeIndex, NodeIndex, FieldIndex>> refused{
        {x, sub, 2}, {add, y, 0}, {x, missing, 0}, {missing, add, 0}, {x, add, 3}};
    for (const auto& [source, target, input] : refused) {
        const auto result = graph.add_link(source, target, input);
        ASSERT_FALSE(result) << source << " -> " << target << " input " << int{input};
        EXPECT_EQ(result.error(), AddLinkError{InvalidLinkEnd{}});
    }
    EXPECT_TRUE(links_of(graph).empty());
}

TEST_F(SmallGraph, RemovedLinkLeavesItsInputUnfed) {
    const LinkIndex link = graph.add_link(x, add, 2).value();
    graph.remove_link(link);
    // The second call meets an already empty slot and must do nothing.
    graph.remove_link(link);
    EXPECT_EQ(graph.incoming_link(add, 2), std::nullopt);
    // Asking about a node past the end gives no link, the same answer as for an unfed input.
    EXPECT_EQ(graph.incoming_link(graph.node_count(), 0), std::nullopt);
    EXPECT_TRUE(links_of(graph).empty());
}

// x (1) -> add (3) input 0, add -> mult (4) input 1, y (2) -> mult input 0,
// mult -> output: removing add takes its two links, moves mult down to 3
// and renumbers every link's ends; the other links keep their slots and the
// incoming order.
TEST_F(SmallGraph, RemovingANodeTakesItsLinksAndMovesTheLaterNodesDown) {
    const LinkIndex into_add = graph.add_link(x, add, 0).value();
    const LinkIndex add_mult = graph.add_link(add, mult, 1).value();
    const LinkIndex y_mult = graph.add_link(y, mult, 0).value();
    const LinkIndex mult_out = graph.add_link(mult, graph.output(), 0).value();
    // Read before the removal, because the index held in mult, 4, names no node afterwards.
    const Vec2f mult_position = graph.node(mult)->position;
    ASSERT_TRUE(graph.remove_node(add));
    EXPECT_EQ(graph.node_count(), 4u);
    EXPECT_EQ(graph.node(3)->kind, NodeKind{Mult{}});
    EXPECT_EQ(graph.node(3)->position, mult_position);
    EXPECT_EQ(links_of(graph), (std::vector<LinkRow>{{y_mult, y, 3, 0}, {mult_out, 3, 0, 0}}));
    EXPECT_EQ(graph.dag().link(into_add), nullptr);
    EXPECT_EQ(graph.dag().link(add_mult), nullptr);
    EXPECT_EQ(graph.incoming_link(3, 0), (IncomingLink{y_mult, y}));
    EXPECT_EQ(graph.incoming_link(3, 1), std::nullopt);
    // The text must equal that of a graph built without add: in.xy.y is node_1 and the product
    // node_1 * 1.00 * 1.00 is node_2. The lambda uses EXPECT because a failing ASSERT returns
    // void, which a function returning a value does not allow.
    EXPECT_EQ(graph.shader(), [] {
        ShaderNodeGraph same{ValueType::Float};
        same.insert_node(Node::create(0, 0, ValueType::Float, Input{"in.xy.x"}));
        const NodeIndex in_y =
            same.insert_node(Node::create(0, 3, ValueType::Float, Input{"in.xy.y"}));
        const NodeIndex product = same.add_node(2, 3, Mult{});
        EXPECT_TRUE(same.add_link(in_y, product, 0));
        EXPECT_TRUE(same.add_link(product, same.output(), 0));
        return same.shader();
    }());
}

TEST_F(SmallGraph, TheOutputAndMissingNodesAreNotRemoved) {
    ASSERT_TRUE(graph.add_link(add, graph.output(), 0));
    // A separate copy to compare the whole graph with. The link into the output is there so that a
    // partial removal would show.
    const ShaderNodeGraph before = graph;
    EXPECT_FALSE(graph.remove_node(graph.output()));
    EXPECT_FALSE(graph.remove_node(graph.node_count()));
    EXPECT_EQ(graph, before);
    EXPECT_EQ(graph.output(), 0u);
}

// An empty error means the literal is accepted. stored is what input 1 must hold afterwards: the
// converted value, or the starting zero after a refusal.
struct LiteralCase {
    const char* name;
    ValueType node_type;
    Literal given;
    std::optional<SetLiteralError> error;
    Literal stored;
};

class SetLiteral : public ::testing::TestWithParam<LiteralCase> {};

// The node has its own value type inside a Float graph, so the conversion must go by the node and
// not by the graph. Only input 1 is set; input 0 must stay at zero.
TEST_P(SetLiteral, ConvertsOrRefusesByTheNodesValueType) {
    const LiteralCase& c = GetParam();
    ShaderNodeGraph graph{ValueType::Float};
    const NodeIndex node = graph.insert_node(Node::create(0, 0, c.node_type, Sub{}));
    const auto result = graph.set_literal(node, 1, c.given);
    if (c.error) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), *c.error);
    } else {
        EXPECT_TRUE(result);
    }
    EXPECT_EQ(graph.field_literal(node, 1), c.stored);
    EXPECT_EQ(graph.field_literal(node, 0), Literal::splat(c.node_type, 0.0f));
}

// A scalar is spread over all components, so 2.0 on a Vec2 node is stored as (2,2). A vector of
// the node's own width is stored as given, while Vec2 on Vec3 and Vec4 on Float are refused, with
// no padding or cutting.
INSTANTIATE_TEST_SUITE_P(
    Conversions, SetLiteral,
    ::testing::Values(
        LiteralCase{
            "FloatOnFloat", ValueType::Float, Literal::scalar(-0.3f), {}, Literal::scalar(-0.3f)},
        LiteralCase{
            "FloatOnVec2", ValueType::Vec2, Literal::scalar(2.0f), {}, Literal::vec2(2.0f, 2.0f)},
        LiteralCase{"FloatOnVec3",
                    ValueType::Vec3,
                    Literal::scalar(0.5f),
                    {},
                    Literal::vec3(0.5f, 0.5f, 0.5f)},
        LiteralCase{
            "FloatOnVec4", ValueType::Vec4, Literal::scalar(1.0f), {}, Literal::vec4(1, 1, 1, 1)},
        LiteralCase{
            "Vec3OnVec3", ValueType::Vec3, Literal::vec3(1, 2, 3), {}, Literal::vec3(1, 2, 3)},
        LiteralCase{"Vec2OnVec3", ValueType::Vec3, Literal::vec2(1, 2),
                    SetLiteralError::InputTypeError, Literal::vec3(0, 0, 0)},
        LiteralCase{"Vec4OnFloat", ValueType::Float, Literal::vec4(1, 2, 3, 4),
                    SetLiteralError::InputTypeError, Literal::scalar(0.0f)}),
    [](const auto& test) { return test.param.name; });

// The graph holds only the output, so past_end is 1. move_node reports the same error value as
// set_literal, and the output node, which cannot be removed, can still be moved.
TEST(ShaderNodeGraph, MissingNodesAreReportedByMoveAndSetLiteral) {
    ShaderNodeGraph graph{ValueType::Float};
    const NodeIndex past_end = graph.node_count();
    const auto set = graph.set_literal(past_end, 0, Literal::scalar(1.0f));
    const auto moved = graph.move_node(past_end, 1.0f, 1.0f);
    ASSERT_FALSE(set);
    ASSERT_FALSE(moved);
    EXPECT_EQ(set.error(), SetLiteralError::NodeDoesNotExistError);
    EXPECT_EQ(moved.error(), SetLiteralError::NodeDoesNotExistError);
    EXPECT_TRUE(graph.move_node(graph.output(), -1.0f, 2.5f));
    EXPECT_EQ(graph.node(graph.output())->position, (Vec2f{-1.0f, 2.5f}));
}

TEST(SetLiteralError, PrintsItsExactName) {
    std::ostringstream out;
    out << SetLiteralError::NodeDoesNotExistError << '|' << SetLiteralError::InputTypeError;
    EXPECT_EQ(out.str(), "NodeDoesNotExistError|InputTypeError");
}

}  // namespace
}  // namespace glintvale::nodes::graph
