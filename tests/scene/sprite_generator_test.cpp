// The committed sprite is exactly what tools/gen_sprite.py writes: run the
// generator into a temporary folder and compare the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace glintvale::scene {
namespace {

namespace fs = std::filesystem;

// The generator runs as a child process through the shell, and its output and the committed file
// are then read whole and compared in memory. Files are opened in binary mode, so no line-ending
// translation can change a byte, and a file that cannot be opened reads as an empty vector.
std::vector<char> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SpriteGenerator, CommittedSpriteMatchesAFreshGeneration) {
    const std::string python = GLINTVALE_PYTHON;
    if (python.empty()) GTEST_SKIP() << "python3 is not installed";
    const fs::path source = GLINTVALE_SOURCE_DIR;
    const test_support::ScratchFolder scratch("glintvale-sprite");
    const fs::path out = scratch.path() / "character.png";
    // The quotes keep a path with spaces in one argument.
    const std::string command = "\"" + python + "\" \"" +
                                (source / "tools" / "gen_sprite.py").string() + "\" --out \"" +
                                out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto generated = read_file(out);
    // Two unreadable files would both give empty vectors and compare equal, so emptiness is
    // checked first.
    EXPECT_FALSE(generated.empty());
    EXPECT_TRUE(generated == read_file(source / "assets" / "sprites" / "character.png"))
        << "assets/sprites/character.png differs from the generator's output";
}

}  // namespace
}  // namespace glintvale::scene
