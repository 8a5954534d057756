// Duration text in exact integer arithmetic: no floating-point rounding can
// move a value across a half.
#include "rules/automaton/duration_text.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace glintvale::automaton {

namespace {

struct Unit {
    std::uint64_t nanoseconds;
    std::string_view symbol;
};

// Largest first; "\xC2\xB5" is the UTF-8 micro sign.
constexpr std::array<Unit, 4> k_units{{
    {1'000'000'000, "s"},
    {1'000'000, "ms"},
    {1'000, "\xC2\xB5s"},
    {1, "ns"},
}};

const Unit& unit_for(std::uint64_t nanoseconds) {
    for (const Unit& unit : k_units) {
        if (nanoseconds >= unit.nanoseconds) return unit;
    }
    return k_units.back();
}

// The value in thousandths of `unit`, rounded half up.
std::uint64_t thousandths(std::uint64_t nanoseconds, const Unit& unit) {
    if (unit.nanoseconds < 1000) return nanoseconds * 1000;  // below 1000 ns: exact
    const std::uint64_t thousandth = unit.nanoseconds / 1000;
    return (nanoseconds + thousandth / 2) / thousandth;
}

std::string three_decimals(std::uint64_t value_in_thousandths) {
    std::string fraction = std::to_string(value_in_thousandths % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(value_in_thousandths / 1000) + "." + fraction;
}

}  // namespace

std::string format_duration(std::chrono::nanoseconds duration) {
    const std::int64_t count = duration.count();
    // The magnitude as unsigned, so that even the most negative count has one.
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const Unit& unit = unit_for(magnitude);
    return (count < 0 ? "-" : "") + three_decimals(thousandths(magnitude, unit)) +
           std::string{unit.symbol};
}

}  // namespace glintvale::automaton
