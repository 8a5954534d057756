// The game's shader gate when the program file is gone: a player's package
// upgrade or rebuild replaces or removes it while the game runs. The gate's
// helpers are forked from the game as it was started, so shaders are still
// judged in a helper, and a slow one is still refused while the window
// answers; no text runs unchecked in the game's process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_window.hpp"

namespace glintvale::app::testing {
namespace {

class ProgramRemoved : public GameWindow {
  protected:
    void before_start() override {
        copy_ = folder() / "glintvale-copy";
        std::filesystem::remove(copy_);
        std::filesystem::copy_file(GLINTVALE_PROGRAM, copy_);
        std::filesystem::permissions(copy_, std::filesystem::perms::owner_all);
    }
    std::filesystem::path program_path() const override { return copy_; }

    std::filesystem::path copy_;
};

TEST_F(ProgramRemoved, ShadersAreStillJudgedByTheGate) {
    // The window is up; no shader has been judged yet, so no helper runs.
    ASSERT_TRUE(std::filesystem::remove(copy_));
    const std::size_t start = mark();
    ASSERT_NO_FATAL_FAILURE(type_code(
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; for "
        "(var i = 0u; i < 1000000000u; i = i + 1u) { s = s + sin(f32(i)); } return "
        "vec4<f32>(s, s, s, 1.0); }"));
    ASSERT_TRUE(wait_for_input_handled()) << "the window stopped answering";
    EXPECT_TRUE(poll_until(
        [&] { return log().find("shader verdict: TooSlow\n", start) != std::string::npos; },
        k_timeout))
        << log().substr(start);
    EXPECT_EQ(log().find("shader verdict: Unavailable", start), std::string::npos)
        << log().substr(start);
    ASSERT_TRUE(wait_for_input_handled()) << "the window stopped answering";
}

}  // namespace
}  // namespace glintvale::app::testing
