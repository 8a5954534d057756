// Node creation, literal conversion and the WGSL expression of each kind.
#include "nodes/graph/elements/node.hpp"
#include "base/overloaded.hpp"

#include <ostream>

#include "base/fatal.hpp"

namespace glintvale::nodes::graph {

namespace {

std::vector<Field> unlabelled(std::size_t count, const Literal& literal) {
    return std::vector<Field>(count, Field{std::nullopt, literal});
}

// The labels are stored as views, not copied, so they must outlive every node made from them; the
// string literals passed by creation_fields do.
std::vector<Field> labelled(std::initializer_list<std::string_view> labels,
                            const Literal& literal) {
    std::vector<Field> fields;
    for (std::string_view label : labels) fields.push_back(Field{label, literal});
    return fields;
}

// The starting literals of Add and Mult are neutral: an unlinked input adds 0 or multiplies by 1
// and leaves the result of the other inputs unchanged. Field order is a contract with
// extend_with_expression, which reads its arguments by the same index.
std::vector<Field> creation_fields(const NodeKind& kind, ValueType type) {
    const Literal zero = Literal::splat(type, 0.0f);
    const Literal one = Literal::splat(type, 1.0f);
    return std::visit(Overloaded{
                          [&](const Add&) { return unlabelled(3, zero); },
                          [&](const Mult&) { return unlabelled(3, one); },
                          [&](const Sub&) {
                              return labelled({"+", "-"}, zero);
                          },
                          [&](const Step&) {
                              return labelled({"threshold", "signal"}, zero);
                          },
                          [&](const Input&) { return std::vector<Field>{}; },
                          [&](const Output&) { return labelled({"output"}, zero); },
                      },
                      kind);
}

// Puts the separator between arguments only: a, b, c with " + " give a + b + c, one argument
// stands alone and none append nothing. No outer parentheses are added.
void append_joined(std::span<const std::string> arguments, std::string_view separator,
                   std::string& text) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += separator;
        text += arguments[i];
    }
}

// The output value as an opaque colour: a scalar is grey, a Vec2 red and
// green, a Vec3 the colour itself.
void append_output(ValueType type, const std::string& value, std::string& text) {
    switch (type) {
        case ValueType::Float:
            text += "vec4(vec3(" + value + "),1.0)";
            return;
        case ValueType::Vec2:
            text += "vec4(" + value + ",0.0,1.0)";
            return;
        case ValueType::Vec3:
            text += "vec4(" + value + ",1.0)";
            return;
        case ValueType::Vec4:
            // A Vec4 passes through as it is, so its fourth component takes the place of the 1.0
            // used for the narrower types.
            text += value;
            return;
    }
}

}  // namespace

std::string_view to_string(SetLiteralError error) {
    switch (error) {
        case SetLiteralError::NodeDoesNotExistError:
            return "NodeDoesNotExistError";
        case SetLiteralError::InputTypeError:
            return "InputTypeError";
    }
    return "InputTypeError";
}

std::ostream& operator<<(std::ostream& out, SetLiteralError error) {
    return out << to_string(error);
}

Node Node::create(float x, float y, ValueType value_type, NodeKind kind) {
    // The fields are built before kind is moved from, because creation_fields has to read the
    // kind.
    std::vector<Field> fields = creation_fields(kind, value_type);
    return Node{std::move(kind), std::move(fields), Vec2f{x, y}, value_type};
}

Status<SetLiteralError> Node::set_field(FieldIndex field, const Literal& literal) {
    if (field >= fields.size()) fatal("set_field: no such field");
    if (literal.type == value_type) {
        fields[field].literal = literal;
        return Ok{};
    }
    // A Float literal on a Float node was already stored above, so this case is a vector node: 0.5
    // on a Vec3 node becomes 0.5 in each component.
    if (literal.type == ValueType::Float) {
        fields[field].literal = Literal::splat(value_type, literal.values[0]);
        return Ok{};
    }
    // A Vec2 literal on a Vec3 node, or any vector on a Float node, ends here with the old literal
    // still in place.
    return SetLiteralError::InputTypeError;
}

void Node::extend_with_expression(std::span<const std::string> arguments, std::string& text) const {
    // The Step and Output cases index arguments directly, so this check keeps them within the
    // span. An Input node is created without fields and then takes an empty span.
    if (arguments.size() != fields.size()) {
        fatal("extend_with_expression: one argument per field is required");
    }
    std::visit(Overloaded{
                   [&](const Add&) { append_joined(arguments, " + ", text); },
                   [&](const Mult&) { append_joined(arguments, " * ", text); },
                   [&](const Sub&) { append_joined(arguments, " - ", text); },
                   // WGSL step(edge, x): the "signal" input is the edge.
                   [&](const Step&) { text += "step(" + arguments[1] + "," + arguments[0] + ")"; },
                   [&](const Input& input) { text += input.expression; },
                   [&](const Output&) { append_output(value_type, arguments[0], text); },
               },
               kind);
}

}  // namespace glintvale::nodes::graph
