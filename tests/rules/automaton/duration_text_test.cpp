// The text of a cleared run's time: three decimals, half up, unit chosen
// before rounding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "rules/automaton/duration_text.hpp"

namespace glintvale::automaton {
namespace {

struct TextCase {
    std::int64_t nanoseconds;
    const char* text;
};

class DurationText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DurationText, ReadsAs) {
    EXPECT_EQ(format_duration(std::chrono::nanoseconds{GetParam().nanoseconds}), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Durations, DurationText,
    ::testing::Values(TextCase{0, "0.000ns"},
                      TextCase{1, "1.000ns"},
                      TextCase{999, "999.000ns"},
                      TextCase{1'000, "1.000\xC2\xB5s"},
                      TextCase{999'999, "999.999\xC2\xB5s"},
                      TextCase{1'000'000, "1.000ms"},
                      TextCase{1'000'499, "1.000ms"},
                      TextCase{1'000'500, "1.001ms"},  // an exact half rounds up
                      TextCase{694'444'400, "694.444ms"},  // 100 steps
                      TextCase{999'999'936, "1000.000ms"},  // 144 steps: unit before rounding
                      TextCase{1'000'000'000, "1.000s"},
                      TextCase{2'000'500'000, "2.001s"},
                      TextCase{6'944'444'000, "6.944s"},  // 1000 steps
                      TextCase{29'826'159'861'958'980, "29826159.862s"},  // 2^32 - 1 steps
                      TextCase{-1'500'000, "-1.500ms"}));
// clang-format on

}  // namespace
}  // namespace glintvale::automaton
