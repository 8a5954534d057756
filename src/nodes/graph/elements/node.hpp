// A shader node: its kind, fields (inputs with literals), position and value
// type; its geometry and hit test on the world plane; and the WGSL expression
// it stands for. Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "nodes/graph/elements/link.hpp"
#include "nodes/graph/elements/literal.hpp"
#include "nodes/graph/elements/vec2.hpp"

namespace glintvale::nodes::graph {

// Node kinds; the variant's alternative index is the kind's code (0 to 5).
struct Add {
    bool operator==(const Add&) const = default;
};
struct Mult {
    bool operator==(const Mult&) const = default;
};
struct Sub {
    bool operator==(const Sub&) const = default;
};
struct Step {
    bool operator==(const Step&) const = default;
};
// A WGSL expression over the names the shader header puts in scope.
struct Input {
    std::string expression;
    bool operator==(const Input&) const = default;
};
struct Output {
    bool operator==(const Output&) const = default;
};
using NodeKind = std::variant<Add, Mult, Sub, Step, Input, Output>;

// One input slot of a node.
struct Field {
    std::optional<std::string_view> label;  // a constant text, or none
    Literal literal;                        // used when no link feeds this input

    bool operator==(const Field&) const = default;
};

enum class SetLiteralError : std::uint8_t { NodeDoesNotExistError, InputTypeError };

// Exactly "NodeDoesNotExistError" or "InputTypeError".
std::string_view to_string(SetLiteralError error);
std::ostream& operator<<(std::ostream& out, SetLiteralError error);

// The part of a node under a point.
struct Grab {
    bool operator==(const Grab&) const = default;
};
struct InputSocket {
    FieldIndex input = 0;
    bool operator==(const InputSocket&) const = default;
};
struct OutputSocket {
    bool operator==(const OutputSocket&) const = default;
};
struct Handle {
    FieldIndex field = 0;
    bool operator==(const Handle&) const = default;
};
using HitTarget = std::variant<Grab, InputSocket, OutputSocket, Handle>;

struct Node {
    NodeKind kind;
    std::vector<Field> fields;  // fixed by the kind at creation
    Vec2f position;             // the node centre, world units
    ValueType value_type = ValueType::Float;

    // A node with the kind's fields, labels and creation literals ("zero", or
    // "one" for Mult) of the given value type.
    static Node create(float x, float y, ValueType value_type, NodeKind kind);

    // Stores a literal of the node's type; a Float literal on a vector node is
    // spread over every component. Another vector type stores nothing.
    // Precondition: field < fields.size().
    Status<SetLiteralError> set_field(FieldIndex field, const Literal& literal);

    bool is_output() const { return std::holds_alternative<Output>(kind); }

    // Centre of input socket i.
    Vec2f input_position(FieldIndex input) const;
    // Centre of the output socket; none for the Output node.
    std::optional<Vec2f> output_position() const;
    // Centre of a field's slider handle; only Float literals have one.
    // Precondition: field < fields.size().
    std::optional<Vec2f> handle_position(FieldIndex field) const;
    // The part under the point: grab strip, output socket, then per field its
    // input socket and its handle; none outside the hit box. Links are not
    // considered: a linked Float field still reports its handle.
    std::optional<HitTarget> hit(float px, float py) const;

    // Appends the node's WGSL expression, given one argument text per field
    // in field order. Precondition: arguments.size() == fields.size().
    void extend_with_expression(std::span<const std::string> arguments, std::string& text) const;

    bool operator==(const Node&) const = default;
};

}  // namespace glintvale::nodes::graph
