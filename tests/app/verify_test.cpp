// `glintvale verify` as a player runs it: the real program, the real gate
// and sampler on the software driver. Every level's solution clears it; a
// shader that does not compile, a run that does not finish and a wrong
// command line each end with their own status and last line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error

    // The last line, without its line feed.
    std::string last_line(int from_end = 0) const {
        std::string text = output;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        for (int i = 0; i < from_end; ++i) {
            const auto end = text.rfind('\n');
            text = end == std::string::npos ? std::string() : text.substr(0, end);
        }
        const auto start = text.rfind('\n');
        return start == std::string::npos ? text : text.substr(start + 1);
    }
};

Outcome run_verify(const std::string& arguments) {
    const std::string command = std::string(GLINTVALE_PROGRAM) + " verify " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string shader_file(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

class Solutions : public ::testing::TestWithParam<const char*> {};

TEST_P(Solutions, ClearTheirLevel) {
    const Outcome outcome = run_verify(std::string("--level ") + GetParam() + " --solution");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_TRUE(outcome.last_line().starts_with("cleared: ")) << outcome.output;
    EXPECT_TRUE(outcome.last_line(1).starts_with("ended at (")) << outcome.output;
    EXPECT_NE(outcome.last_line(1).find(", goals reached "), std::string::npos);
    std::cout << GetParam() << ": " << outcome.last_line() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Levels, Solutions,
                         ::testing::Values("Ramp", "Cliff", "Tower", "ZigZag", "Circle"));

TEST(Verify, AShaderThatDoesNotCompileSaysWhyWithStatusTwo) {
    const auto path = shader_file("broken.wgsl", "fn fs_main( {\n");
    const Outcome outcome = run_verify("--level Ramp --shader " + path);
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_TRUE(outcome.last_line().starts_with("compile error: ")) << outcome.output;
}

TEST(Verify, ARunThatDoesNotClearSaysWhereTheCharacterEnded) {
    // All air: the character falls one pixel per step from (200, 800).
    const auto path =
        shader_file("air.wgsl",
                    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
                    "    return vec4<f32>(1.0);\n}\n");
    const Outcome outcome = run_verify("--level Ramp --shader " + path + " --max-steps 30");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_EQ(outcome.last_line(), "not cleared after 30 steps");
    EXPECT_EQ(outcome.last_line(1),
              "ended at (200, 770), falling, facing right, goals reached 0 of 2");
}

TEST(Verify, UsageMistakesEndWithStatus64) {
    for (const char* arguments : {"", "--level Ramp", "--level Moon --solution",
                                  "--level Ramp --shader /no/such/file.wgsl"}) {
        const Outcome outcome = run_verify(arguments);
        EXPECT_EQ(outcome.status, 64) << arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("usage: glintvale verify"), std::string::npos) << arguments;
    }
}

}  // namespace
