// The committed models are exactly what tools/gen_models.py writes: run the
// generator into a temporary folder and compare every file byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace glintvale::model {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so the caller checks that the committed one exists
// first. Binary mode keeps line endings from being translated.
std::vector<char> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ModelGenerator, CommittedModelsMatchAFreshGeneration) {
    const std::string python = GLINTVALE_PYTHON;
    if (python.empty()) GTEST_SKIP() << "python3 is not installed";
    const fs::path source = GLINTVALE_SOURCE_DIR;
    const test_support::ScratchFolder scratch("glintvale-models");
    const fs::path& out = scratch.path();
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command = "\"" + python + "\" \"" +
                                (source / "tools" / "gen_models.py").string() + "\" --out \"" +
                                out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = source / "assets" / "models" / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed << " is not committed";
        // Comparing inside EXPECT_TRUE keeps whole model files out of the failure message. A
        // difference lets the loop go on to the next file.
        EXPECT_TRUE(read_file(entry.path()) == read_file(committed))
            << committed << " differs from the generator's output";
        ++compared;
    }
    // An empty output folder would pass the loop without a single comparison. The number has to
    // change whenever the generator writes more or fewer files.
    EXPECT_EQ(compared, 11);
}

}  // namespace
}  // namespace glintvale::model
