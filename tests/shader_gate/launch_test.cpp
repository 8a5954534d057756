// Helpers forked by the zygote: they are this process's own children (it
// reaps them and reads how they ended), a gate on the zygote kills a stuck
// helper and gets a fresh one from it, a helper asked for below the game
// runs every thread of its own below it, and a zygote that is gone is said
// to be. Each test forks its zygote from the test's main thread, with no other
// thread running.
#include "shader_gate/launch.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "shader_gate/gate.hpp"
#include "shader_gate/helper/serve.hpp"
#include "shader_gate/shaders.hpp"

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;

// Answers one byte with the same byte, then leaves with status 7.
int echo_once() {
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) != 1) return 1;
    if (::write(STDOUT_FILENO, &byte, 1) != 1) return 2;
    return 7;
}

TEST(Zygote, ForksHelpersThatAreThisProcesssOwnChildren) {
    auto zygote = Zygote::start(echo_once);
    ASSERT_TRUE(zygote) << zygote.error();
    for (const char byte : {'a', 'b'}) {
        auto launched = zygote.value()->launch();
        ASSERT_TRUE(launched) << launched.error();
        const int socket = launched.value().socket.get();
        ASSERT_EQ(::write(socket, &byte, 1), 1);
        char back = 0;
        ASSERT_EQ(::read(socket, &back, 1), 1);
        EXPECT_EQ(back, byte);
        int status = 0;
        ASSERT_EQ(::waitpid(launched.value().pid, &status, 0), launched.value().pid)
            << "the helper is not this process's child";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    }
}

// Writes its own niceness and that of a thread it starts, as two ints.
int tell_niceness() {
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    int thread = -100;
    std::thread([&] { thread = ::getpriority(PRIO_PROCESS, 0); }).join();
    const std::array<int, 2> told{own, thread};
    return ::write(STDOUT_FILENO, told.data(), sizeof told) == sizeof told ? 0 : 1;
}

TEST(Zygote, HelpersBelowTheGameRunEveryThreadNicer) {
    auto zygote = Zygote::start(tell_niceness);
    ASSERT_TRUE(zygote) << zygote.error();
    errno = 0;
    const int game = ::getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    struct Case {
        Priority priority;
        int expected;
    };
    for (const Case& c : {Case{Priority::Game, game},
                          Case{Priority::BelowGame, std::min(game + k_below_game_niceness, 19)},
                          Case{Priority::Game, game}}) {
        auto launched = zygote.value()->launch(c.priority);
        ASSERT_TRUE(launched) << launched.error();
        std::array<int, 2> told{};
        ASSERT_EQ(::read(launched.value().socket.get(), told.data(), sizeof told),
                  static_cast<ssize_t>(sizeof told));
        EXPECT_EQ(told[0], c.expected) << "the helper's own thread";
        EXPECT_EQ(told[1], c.expected) << "a thread the helper started";
        int status = 0;
        ASSERT_EQ(::waitpid(launched.value().pid, &status, 0), launched.value().pid);
    }
}

TEST(Zygote, AGateOnItReplacesAKilledHelper) {
    auto zygote = Zygote::start(serve_standard_streams);
    ASSERT_TRUE(zygote) << zygote.error();
    // Budgets a solid colour never misses on a busy machine, where a billion
    // steps a pixel still do.
    Gate gate(Zygote::launcher(zygote.value()),
              Limits{.compile_budget = 10s, .draw_budget = 2s});
    auto slow = std::async(std::launch::async, [&] {
        return gate.check(test_shaders::k_billion_loop);
    });
    ASSERT_EQ(slow.wait_for(20s), std::future_status::ready);
    const Verdict verdict = slow.get();
    EXPECT_EQ(verdict.kind, Verdict::Kind::TooSlow) << verdict.text;
    const Verdict next = gate.check(test_shaders::solid("0.0, 1.0, 0.0, 1.0"));
    EXPECT_EQ(next.kind, Verdict::Kind::Accepted) << next.text;
    EXPECT_EQ(gate.stats().helpers_started, 2u);
}

TEST(Zygote, ALaunchAfterItIsGoneSaysSo) {
    auto zygote = Zygote::start(echo_once);
    ASSERT_TRUE(zygote) << zygote.error();
    ASSERT_EQ(::kill(zygote.value()->pid(), SIGKILL), 0);
    auto launched = zygote.value()->launch();
    ASSERT_FALSE(launched);
    EXPECT_NE(launched.error().find("the zygote is gone"), std::string::npos) << launched.error();
}

}  // namespace
}  // namespace glintvale::shader_gate
