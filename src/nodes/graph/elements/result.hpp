// A value or the error that stands in its place. Recoverable failures of the
// node graph come back as a Result; nothing here throws for them.
// Depends on nothing but the standard library.
#pragma once

#include <utility>
#include <variant>

namespace glintvale::nodes::graph {

// The value of an operation that succeeds without producing anything.
struct Ok {
    bool operator==(const Ok&) const = default;
};

template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : content_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return content_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    // Asking for the missing side is a programming error and stops the program.
    const T& value() const { return std::get<0>(content_); }
    const E& error() const { return std::get<1>(content_); }

    bool operator==(const Result&) const = default;

  private:
    std::variant<T, E> content_;
};

// Success without a value, or an error.
template <class E>
using Status = Result<Ok, E>;

}  // namespace glintvale::nodes::graph
