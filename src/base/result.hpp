// A value or the error that stands in its place: how every expected failure
// comes back, from a refused GPU device to a player's shader that does not
// compile or a link that would close a cycle. Nothing here throws for them.
// Depends on nothing but the standard library.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace glintvale {

// An error told in words, for failures whose only use is to be shown or
// logged. Tagged so that a Result<std::string> stays unambiguous.
struct Error {
    std::string message;
};

// The value of an operation that succeeds without producing anything.
struct Ok {
    bool operator==(const Ok&) const = default;
};

// A T, or an E in its place. E defaults to an error text, built from an
// Error; any other E is built from itself.
template <class T, class E = std::string>
class [[nodiscard]] Result {
    static constexpr bool k_text = std::is_same_v<E, std::string>;

  public:
    Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    Result(E error)  // NOLINT: implicit by design
        requires(!k_text)
        : content_(std::in_place_index<1>, std::move(error)) {}
    Result(Error error)  // NOLINT: implicit by design
        requires k_text : content_(std::in_place_index<1>, std::move(error.message)) {}

    [[nodiscard]] bool has_value() const { return content_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Asking for the missing side is a programming error and stops the
    // program (std::bad_variant_access, never caught).
    [[nodiscard]] T& value() & { return std::get<0>(content_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(content_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(content_)); }
    [[nodiscard]] const E& error() const { return std::get<1>(content_); }

    bool operator==(const Result&) const = default;

  private:
    std::variant<T, E> content_;
};

// Success without a value, or an error.
template <class E = std::string>
using Status = Result<Ok, E>;

}  // namespace glintvale
