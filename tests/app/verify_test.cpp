// `glintvale verify` as a player runs it: the real program, the real gate
// and sampler on the software driver. Every level's solution clears it; a
// shader that does not compile, a run that does not finish and a wrong
// command line each end with their own status and last line; --saved plays
// the shader the game saved, read from the data folder and left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "rules/level/solutions.hpp"
#include "save/folder.hpp"
#include "support/scratch_folder.hpp"

namespace {

using glintvale::test_support::ScratchFolder;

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

// `environment` ("NAME=value ") goes before the program on the shell's line.
Outcome run_program(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        environment + std::string(GLINTVALE_PROGRAM) + " " + arguments + " 2>&1";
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

Outcome run_verify(const std::string& arguments, const std::string& environment = "") {
    return run_program("verify " + arguments, environment);
}

// A file of the test process's own holding `text`; its path.
std::string shader_file(const std::string& name, const std::string& text) {
    static const ScratchFolder files("verify-files", ScratchFolder::Owner::Process);
    const auto path = files.path() / name;
    std::ofstream(path) << text;
    return path.string();
}

// Each solution's clear, from a simulation of our own rules outside the game
// that evaluates each solution in 32-bit floats at the level points.
struct Clear {
    const char* level;
    const char* line;
};

class Solutions : public ::testing::TestWithParam<Clear> {};

TEST_P(Solutions, ClearTheirLevelInTheStepsOfTheLevelPoints) {
    const Outcome outcome = run_verify(std::string("--level ") + GetParam().level + " --solution");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.last_line(), GetParam().line) << outcome.output;
    EXPECT_TRUE(outcome.last_line(1).starts_with("ended at (")) << outcome.output;
    EXPECT_NE(outcome.last_line(1).find(", goals reached "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, Solutions,
                         ::testing::Values(Clear{"Ramp", "cleared: 726 steps, 5.042s"},
                                           Clear{"Cliff", "cleared: 985 steps, 6.840s"},
                                           Clear{"Tower", "cleared: 2190 steps, 15.208s"},
                                           Clear{"ZigZag", "cleared: 965 steps, 6.701s"},
                                           Clear{"Circle", "cleared: 3000 steps, 20.833s"}),
                         [](const auto& p) { return std::string(p.param.level); });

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

TEST(Verify, SavedPlaysTheShaderTheGameSavedForTheLevel) {
    const ScratchFolder scratch("verify-saved");
    const auto data = scratch.path() / "data";
    const auto folder = data / "glintvale";
    const auto text = std::string(glintvale::level::solution(glintvale::level::LevelName::Cliff));
    ASSERT_TRUE(glintvale::save::write_atomically(
        folder / glintvale::save::shader_file(glintvale::level::LevelName::Cliff),
        glintvale::save::wrap(glintvale::save::FileKind::Shader, text)));
    const std::string with_data = "XDG_DATA_HOME=" + data.string() + " ";

    const Outcome cleared = run_verify("--level Cliff --saved", with_data);
    EXPECT_EQ(cleared.status, 0) << cleared.output;
    EXPECT_TRUE(cleared.last_line().starts_with("cleared: ")) << cleared.output;

    const Outcome nothing = run_verify("--level Ramp --saved", with_data);
    EXPECT_EQ(nothing.status, 64) << nothing.output;
    EXPECT_NE(nothing.output.find("no shader is saved for Ramp"), std::string::npos)
        << nothing.output;

    const auto damaged = folder / glintvale::save::shader_file(glintvale::level::LevelName::Tower);
    std::ofstream(damaged) << "not ours";
    const Outcome corrupt = run_verify("--level Tower --saved", with_data);
    EXPECT_EQ(corrupt.status, 64) << corrupt.output;
    EXPECT_NE(corrupt.output.find("is not a Glintvale shader file"), std::string::npos)
        << corrupt.output;
    EXPECT_TRUE(std::filesystem::exists(damaged)) << "verify only reads";
}

// Anything but a regular file within the saved files' limit is a usage
// mistake that says what is wrong, found without reading it: a FIFO would
// block a reader for good, /dev/zero never ends. `timeout` ends a verify
// that blocks anyway (status 124).
TEST(Verify, ShaderFilesThatAreNotRegularFilesWithinTheLimitAreRefused) {
    namespace fs = std::filesystem;
    const ScratchFolder scratch("verify-not-regular");
    const fs::path& folder = scratch.path();
    fs::create_directories(folder / "a-folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo", folder / "link-to-fifo");
    {
        std::ofstream large(folder / "large.wgsl");
        large << std::string(glintvale::k_max_shader_bytes + 1, ' ');
    }
    const std::vector<std::pair<fs::path, std::string>> cases{
        {folder / "fifo", "is not a regular file"},
        {folder / "link-to-fifo", "is not a regular file"},
        {folder / "a-folder", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {folder / "large.wgsl", "is larger than "},
        {folder / "nothing.wgsl", "does not exist"},
    };
    for (const auto& [path, says] : cases) {
        const Outcome outcome = run_verify("--level Ramp --shader " + path.string(), "timeout 30 ");
        EXPECT_EQ(outcome.status, 64) << path << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("glintvale verify: the shader file '" + path.string() + "' " +
                                      says),
                  std::string::npos)
            << outcome.output;
    }

    // The data folder's shader as a FIFO: --saved says so as well.
    const fs::path data = folder / "data";
    fs::create_directories(data / "glintvale");
    ASSERT_EQ(::mkfifo((data / "glintvale" / "ramp.shader").c_str(), 0600), 0);
    const Outcome saved =
        run_verify("--level Ramp --saved", "timeout 30 env XDG_DATA_HOME=" + data.string() + " ");
    EXPECT_EQ(saved.status, 64) << saved.output;
    EXPECT_NE(saved.output.find("is not a regular file"), std::string::npos) << saved.output;
}

// A level's text, with its reference solution when one is given.
std::string level_file(const std::string& name, const std::optional<std::string>& solution,
                       const std::string& goals = "goal 800 400 40\ngoal 300 600 40\n") {
    std::string text = "glintvale level 1\nname " + name + "\nstart 200 800\nsize 0.1\n" + goals;
    if (solution) {
        text += "solution\n";
        std::string_view rest = *solution;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            text += (line.empty() ? "|" : "| ") + std::string(line) + "\n";
            rest.remove_prefix(end + 1);
        }
    }
    return shader_file(name + ".level", text + "end\n");
}

// A level file plays its own level: with its solution, with a shader, and
// never when its solution does not clear it (status 3), whatever the shader.
TEST(Verify, ALevelFilePlaysItsOwnLevel) {
    const std::string ramp(glintvale::level::solution(glintvale::level::LevelName::Ramp));
    const std::string floor =
        "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    return vec4<f32>(0.1, 0.1, 0.1 + step(0.1, in.xy.y), 1.0);\n}\n";
    const std::string with_solution = level_file("ramp-again", ramp);
    const std::string without = level_file("bare", std::nullopt);
    // A goal on the floor the flat shader makes, far to the right: the Ramp
    // solution never brings the character there.
    const std::string refused = level_file("refused", ramp, "goal 1000 110 40\n");
    const std::string floor_file = shader_file("floor.wgsl", floor);

    const Outcome solved = run_verify("--level-file " + with_solution + " --solution");
    EXPECT_EQ(solved.status, 0) << solved.output;
    EXPECT_EQ(solved.last_line(), "cleared: 726 steps, 5.042s") << solved.output;

    const Outcome own_shader =
        run_verify("--level-file " + without + " --shader " + floor_file, "");
    EXPECT_EQ(own_shader.status, 1) << own_shader.output;
    EXPECT_EQ(own_shader.last_line(), "not cleared after 100000 steps") << own_shader.output;

    const Outcome refusal =
        run_verify("--level-file " + refused + " --shader " + floor_file + " --max-steps 2000");
    EXPECT_EQ(refusal.status, 3) << refusal.output;
    EXPECT_EQ(refusal.last_line(), "refused: the level's solution does not clear it")
        << refusal.output;
    EXPECT_EQ(refusal.last_line(1), "not cleared after 2000 steps") << refusal.output;

    const Outcome floor_clears = run_verify(
        "--level-file " + level_file("on-the-floor", floor, "goal 1000 110 40\n") + " --solution");
    EXPECT_EQ(floor_clears.status, 0) << floor_clears.output;
}

TEST(Verify, ALevelFileThatIsNotALevelSaysWhy) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {shader_file("junk.level",
                     "\x7f"
                     "ELF..."),
         "is not a level: not a Glintvale level: its first line should be 'glintvale level 1'"},
        {shader_file("cut.level",
                     "glintvale level 1\nname Cut\nstart 1 1\nsize 0.1\ngoal 5 5 40\n"),
         "is not a level: truncated: the text ends before 'end'"},
        {shader_file("huge.level", std::string(20000, '\n')), "is larger than 16 KB"},
        {level_file("bare", std::nullopt), "has no solution"},
        {"/dev/zero", "is not a regular file"},
        {"/no/such.level", "does not exist"},
    };
    for (const auto& [path, says] : cases) {
        const Outcome outcome = run_verify("--level-file " + path + " --solution", "timeout 30 ");
        EXPECT_EQ(outcome.status, 64) << path << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("glintvale verify: the level file '" + path + "' " + says),
                  std::string::npos)
            << outcome.output;
    }
}

// The window's command line too: what is wrong, then the usage, before any
// window opens.
TEST(CommandLine, WindowMistakesSayWhatIsWrong) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--window", "glintvale: unknown argument '--window'"},
        {"--screenshot", "glintvale: --screenshot needs a value"},
        {"--screenshot shot.png --frames 0",
         "glintvale: --frames needs a whole number above 0, not '0'"},
        {"--frames 3", "glintvale: --frames goes with --screenshot"},
    };
    for (const auto& [arguments, says] : cases) {
        const Outcome outcome = run_program(arguments, "DISPLAY= ");
        EXPECT_EQ(outcome.status, 64) << arguments << "\n" << outcome.output;
        EXPECT_TRUE(outcome.output.starts_with(says + "\nusage: glintvale")) << outcome.output;
    }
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
