// The shader gate against its real helper process, on Dawn's Null device
// (compiles) and lavapipe (draws): verdicts, deadlines that kill a stuck
// helper, the newest check winning, the cache, and helpers that cannot serve.
// Timeouts here only catch a hang; they measure nothing.
#include "shader_gate/gate.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "assets/welcome.hpp"
#include "base/text_limit.hpp"
#include "shader_gate/shaders.hpp"
#include "quadpipeline/level_check.hpp"

namespace glintvale::shader_gate {

// Found by argument-dependent lookup when a check of a kind fails.
std::ostream& operator<<(std::ostream& out, Verdict::Kind kind) {
    return out << display_name(kind);
}

namespace {

using namespace std::chrono_literals;
using Kind = Verdict::Kind;

constexpr auto k_hang = 20s;
const std::filesystem::path k_helper = GLINTVALE_SHADER_GATE_HELPER;

// Whether `condition` held within k_hang.
bool eventually(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + k_hang;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The verdict of a check run on another thread, or nothing when it hung.
std::optional<Verdict> within_hang_limit(std::future<Verdict>& pending) {
    if (pending.wait_for(k_hang) != std::future_status::ready) return std::nullopt;
    return pending.get();
}

std::future<Verdict> check_async(Gate& gate, std::string body) {
    return std::async(std::launch::async,
                      [&gate, body = std::move(body)] { return gate.check(body); });
}

// What the game shows for a body that does not compile.
std::string game_error_text(std::string_view body) {
    auto compiled = quadpipeline::compile_fragment(body);
    return compiled ? std::string() : compiled.error().text;
}

struct Judged {
    const char* name;
    std::string body;
    Kind kind;
    std::optional<std::uint32_t> line;
};

void PrintTo(const Judged& judged, std::ostream* out) {
    *out << judged.name;
}

std::vector<Judged> judged_bodies() {
    const std::string fs = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";
    std::string garbage;
    for (std::size_t i = 0; garbage.size() < (1u << 20); ++i) {
        garbage.push_back(static_cast<char>("@#$(){}<>;:%\0\xff abc"[(i * 7919) % 19]));
    }
    return {
        {"Welcome", std::string(assets::welcome_wgsl), Kind::Accepted, std::nullopt},
        {"UsesTimeAndCharacter",
         fs + "    let d = distance(in.xy, uniforms.character_position);\n"
              "    return vec4<f32>(d, sin(uniforms.time), uniforms.character_size, 1.0);\n}\n",
         Kind::Accepted, std::nullopt},
        {"SyntaxErrorOnLineThree", fs + "    let x = 1.0 +;\n    return vec4<f32>(x);\n}\n",
         Kind::CompileError, 3},
        {"UnknownNameOnLineFour", "// a comment\n" + fs + "    return colour;\n}\n",
         Kind::CompileError, 4},
        {"MissingFsMain", "fn helper() -> f32 { return 1.0; }\n", Kind::CompileError, std::nullopt},
        {"BindingTheLevelLacks",
         "@group(0) @binding(5) var<uniform> u: vec4f;\n" + fs + "    return u;\n}\n",
         Kind::CompileError, std::nullopt},
        {"OneMegabyteOfGarbage", garbage, Kind::CompileError, 1},
    };
}

// One gate, and so one helper, for the whole table: the helper carries on
// after every verdict. The budgets are wide, so that a machine busy with
// other work never turns an accepted text into a slow one here; the budgets
// themselves are tried below.
class GateVerdicts : public ::testing::TestWithParam<Judged> {
  protected:
    static void SetUpTestSuite() {
        gate = new Gate(k_helper, {},
                              Limits{.compile_budget = std::chrono::seconds(10),
                                     .draw_budget = std::chrono::seconds(2)});
    }
    static void TearDownTestSuite() {
        delete gate;
        gate = nullptr;
    }
    static Gate* gate;
};
Gate* GateVerdicts::gate = nullptr;

TEST_P(GateVerdicts, MatchTheGame) {
    const auto& judged = GetParam();
    auto pending = check_async(*gate, judged.body);
    const auto verdict = within_hang_limit(pending);
    ASSERT_TRUE(verdict) << "no verdict within " << k_hang.count() << " s";
    EXPECT_EQ(verdict->kind, judged.kind) << verdict->text;
    EXPECT_EQ(verdict->line, judged.line) << verdict->text;
    if (judged.kind == Kind::CompileError) {
        EXPECT_EQ(verdict->text, game_error_text(judged.body));
        EXPECT_FALSE(verdict->text.empty());
    } else {
        EXPECT_EQ(verdict->text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GateVerdicts, ::testing::ValuesIn(judged_bodies()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Gate, KillsAHelperStuckInADrawAndStartsAFreshOne) {
    // A compile budget no busy machine misses, so that the fresh helper's
    // first text is judged on its draw alone, and a draw budget that a solid
    // colour never misses on one, where a billion steps a pixel still do.
    Gate gate(k_helper, {},
              Limits{.compile_budget = std::chrono::seconds(10),
                     .draw_budget = std::chrono::seconds(2)});
    auto slow = check_async(gate, std::string(test_shaders::k_billion_loop));
    const auto verdict = within_hang_limit(slow);
    ASSERT_TRUE(verdict) << "no verdict within " << k_hang.count() << " s";
    EXPECT_EQ(verdict->kind, Kind::TooSlow) << verdict->text;
    EXPECT_EQ(verdict->text, too_slow_to_draw_text(gate.limits().draw_budget));

    auto next = check_async(gate, test_shaders::solid("0.0, 1.0, 0.0, 1.0"));
    const auto after = within_hang_limit(next);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->kind, Kind::Accepted) << after->text;
    EXPECT_EQ(gate.stats().helpers_started, 2u);
}

TEST(Gate, KillsAHelperStuckInTheCompiler) {
    // The chain takes the compiler several seconds; the budget is one, still
    // ample for the fresh helper's plain text after it on a busy machine, and
    // the draw budget is wide for the same reason.
    Gate gate(k_helper, {},
                    Limits{.compile_budget = 1000ms, .draw_budget = std::chrono::seconds(2)});
    auto chain = check_async(gate, test_shaders::call_chain(8000));
    const auto verdict = within_hang_limit(chain);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, Kind::TooSlow) << verdict->text;
    EXPECT_EQ(verdict->text, too_slow_to_compile_text(1000ms));

    auto next = check_async(gate, test_shaders::solid("1.0"));
    const auto after = within_hang_limit(next);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->kind, Kind::Accepted) << after->text;
}

TEST(Gate, ADrawOverBudgetIsTooSlowWithoutAKill) {
    // No draw of the whole level fits in a microsecond: the helper times the
    // draw itself, and carries on.
    Gate gate(k_helper, {},
                    Limits{.compile_budget = std::chrono::seconds(10), .draw_budget = 0ms});
    auto first = check_async(gate, test_shaders::solid("1.0"));
    const auto verdict = within_hang_limit(first);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, Kind::TooSlow) << verdict->text;
    EXPECT_EQ(verdict->text, too_slow_to_draw_text(0ms));

    auto second = check_async(gate, test_shaders::solid("0.5"));
    ASSERT_TRUE(within_hang_limit(second));
    EXPECT_EQ(gate.stats().helpers_started, 1u);
}

TEST(Gate, AHelperThatDiesOnATextRefusesThatText) {
    // Greets as a helper does, then crashes on the request: as the real one
    // does when the driver overflows its stack on a deep call chain.
    Gate gate("/bin/sh",
                    {"-c", "printf '\\001\\000\\000\\000R'; head -c 4 >/dev/null; kill -SEGV $$"});
    auto pending = check_async(gate, test_shaders::solid("1.0"));
    const auto verdict = within_hang_limit(pending);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, Kind::TooSlow) << verdict->text;
    EXPECT_EQ(verdict->text, broke_checker_text("it was killed by signal 11 (Segmentation fault)"));
}

TEST(Gate, TheNewestWaitingCheckWins) {
    // Budgets a solid colour never misses on a busy machine.
    Gate gate(k_helper, {},
              Limits{.compile_budget = std::chrono::seconds(10),
                     .draw_budget = std::chrono::seconds(2)});
    auto slow = check_async(gate, std::string(test_shaders::k_billion_loop));
    ASSERT_TRUE(eventually([&] { return gate.stats().requests_sent == 1; }));
    auto middle = check_async(gate, test_shaders::solid("1.0, 0.0, 0.0, 1.0"));
    ASSERT_TRUE(eventually([&] { return gate.stats().waiting == 1; }));
    auto newest = check_async(gate, test_shaders::solid("0.0, 0.0, 1.0, 1.0"));

    const auto middle_verdict = within_hang_limit(middle);
    const auto slow_verdict = within_hang_limit(slow);
    const auto newest_verdict = within_hang_limit(newest);
    ASSERT_TRUE(middle_verdict && slow_verdict && newest_verdict);
    EXPECT_EQ(middle_verdict->kind, Kind::Superseded);
    EXPECT_EQ(slow_verdict->kind, Kind::TooSlow);
    EXPECT_EQ(newest_verdict->kind, Kind::Accepted) << newest_verdict->text;
    EXPECT_EQ(gate.stats().requests_sent, 2u) << "the superseded text never reached a helper";
}

TEST(Gate, AnswersTheSameTextAgainFromItsCache) {
    // Budgets no busy machine misses: every text here is accepted or broken.
    Gate gate(k_helper, {},
              Limits{.compile_budget = std::chrono::seconds(10),
                     .draw_budget = std::chrono::seconds(2),
                     .cached_verdicts = 2});
    const std::string broken = test_shaders::solid("colour");
    const std::string red = test_shaders::solid("1.0, 0.0, 0.0, 1.0");
    const std::string green = test_shaders::solid("0.0, 1.0, 0.0, 1.0");
    const std::string blue = test_shaders::solid("0.0, 0.0, 1.0, 1.0");
    const Verdict first = gate.check(broken);
    EXPECT_EQ(gate.check(red).kind, Kind::Accepted);
    ASSERT_EQ(gate.stats().requests_sent, 2u);

    EXPECT_EQ(gate.check(broken), first);
    EXPECT_EQ(gate.check(red).kind, Kind::Accepted);
    EXPECT_EQ(gate.stats().requests_sent, 2u) << "both answered from the cache";

    // Two newer texts push the oldest out.
    EXPECT_EQ(gate.check(green).kind, Kind::Accepted);
    EXPECT_EQ(gate.check(blue).kind, Kind::Accepted);
    EXPECT_EQ(gate.check(broken), first);
    EXPECT_EQ(gate.stats().requests_sent, 5u);
}

TEST(Gate, ABodyTooLongToCarryIsRefusedWithoutAHelper) {
    Gate gate(k_helper, {});
    const auto verdict = gate.check(std::string(k_max_shader_bytes + 1, ' '));
    EXPECT_EQ(verdict.kind, Kind::CompileError);
    EXPECT_EQ(verdict.text, too_long_text(k_max_shader_bytes));
    EXPECT_EQ(gate.stats().helpers_started, 0u);
}

TEST(Gate, StopEndsTheCheckInTheHelperAndRefusesLaterOnes) {
    Gate gate(k_helper, {});
    auto slow = check_async(gate, std::string(test_shaders::k_billion_loop));
    ASSERT_TRUE(eventually([&] { return gate.stats().requests_sent == 1; }));
    gate.stop();
    const auto verdict = within_hang_limit(slow);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, Kind::Superseded) << verdict->text;
    EXPECT_EQ(gate.check(test_shaders::solid("1.0")).kind, Kind::Unavailable);
}

// Helpers that cannot serve: each check says why, promptly.
struct BadHelper {
    const char* name;
    std::filesystem::path executable;
    std::vector<std::string> arguments;
    const char* expected;  // a part of the verdict's text
};

void PrintTo(const BadHelper& helper, std::ostream* out) {
    *out << helper.name;
}

class BadHelpers : public ::testing::TestWithParam<BadHelper> {};

TEST_P(BadHelpers, AreUnavailableWithAReason) {
    const auto& helper = GetParam();
    Gate gate(helper.executable, helper.arguments, Limits{.start_budget = 1s});
    auto pending = check_async(gate, test_shaders::solid("1.0"));
    const auto verdict = within_hang_limit(pending);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->kind, Kind::Unavailable);
    EXPECT_NE(verdict->text.find(helper.expected), std::string::npos) << verdict->text;
    // The next check tries a fresh helper rather than a dead one.
    auto again = check_async(gate, test_shaders::solid("0.5"));
    const auto second = within_hang_limit(again);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, Kind::Unavailable);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadHelpers,
    ::testing::Values(
        BadHelper{"Missing", "/nonexistent/shader_gate_helper", {}, "No such file or directory"},
        BadHelper{"NotExecutable", "/etc/passwd", {}, "Permission denied"},
        BadHelper{"ExitsAtOnce", "/bin/true", {}, "exited with status 0"},
        BadHelper{"FailsAtOnce", "/bin/false", {}, "exited with status 1"},
        BadHelper{"SpeaksNonsense", "/bin/echo", {"hello, gate"}, "more than"},
        BadHelper{"NeverGreets", "/bin/sleep", {"60"}, "did not get ready within 1000 ms"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace glintvale::shader_gate
