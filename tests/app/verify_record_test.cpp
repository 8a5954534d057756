// `glintvale verify --record` as a player runs it: the real program draws
// the run off screen on the software driver and writes an animated GIF,
// read back here with giflib and with ImageMagick's `identify`. The frames
// follow the run's pace, the rings turn green, the level keeps its colours,
// the last frame says the time; mistakes in the command line and files that
// cannot be written say what is wrong and leave nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "record/caption.hpp"
#include "rules/level/level.hpp"
#include "support/gif_reader.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using glintvale::test_support::DecodedGif;
using glintvale::test_support::read_gif;
using glintvale::test_support::ScratchFolder;
using Rgb = std::array<std::uint8_t, 3>;

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error
};

Outcome run(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

Outcome run_verify(const std::string& arguments) {
    return run(std::string(GLINTVALE_PROGRAM) + " verify " + arguments);
}

// The number in "cleared: 726 steps, 5.042s".
std::uint32_t cleared_steps(const std::string& output) {
    const auto at = output.find("cleared: ");
    return at == std::string::npos ? 0
                                   : static_cast<std::uint32_t>(std::stoul(output.substr(at + 9)));
}

bool near(Rgb a, Rgb b, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int{a[c]} - int{b[c]}) > tolerance) return false;
    }
    return true;
}

// Pixels of `frame` near `colour` on the ring of `goal`, in a recording
// `side` pixels on a side (level y up, the image's rows top first).
int ring_pixels(const DecodedGif& gif, std::size_t frame, const glintvale::level::Goal& goal,
                Rgb colour) {
    const double scale = static_cast<double>(gif.width) / glintvale::level::k_side;
    const double cx = goal.x * scale;
    const double cy = (glintvale::level::k_side - goal.y) * scale;
    const double radius = goal.radius * scale;
    int count = 0;
    for (std::uint32_t y = 0; y < gif.height; ++y) {
        for (std::uint32_t x = 0; x < gif.width; ++x) {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (r > 0.8 && r < 1.05) count += near(gif.at(frame, x, y), colour, 8);
        }
    }
    return count;
}

// Pure black (the sprite) within `reach` pixels of a level point.
int sprite_pixels(const DecodedGif& gif, std::size_t frame, std::uint32_t level_x,
                  std::uint32_t level_y, std::uint32_t reach) {
    const double scale = static_cast<double>(gif.width) / glintvale::level::k_side;
    const auto cx = static_cast<std::int64_t>(level_x * scale);
    const auto cy = static_cast<std::int64_t>((glintvale::level::k_side - level_y) * scale);
    int count = 0;
    for (std::int64_t y = cy - reach; y <= cy + reach; ++y) {
        for (std::int64_t x = cx - reach; x <= cx + reach; ++x) {
            if (x < 0 || y < 0 || x >= gif.width || y >= gif.height) continue;
            count += gif.at(frame, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) ==
                     Rgb{0, 0, 0};
        }
    }
    return count;
}

TEST(VerifyRecord, TheRampSolutionsRunAtItsOwnPaceWithTheRingsTurningGreen) {
    const ScratchFolder scratch("record-ramp");
    const fs::path& folder = scratch.path();
    const fs::path path = folder / "ramp.gif";
    const Outcome outcome = run_verify("--level Ramp --solution --record " + path.string());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const std::uint32_t steps = cleared_steps(outcome.output);
    ASSERT_GT(steps, 0U) << outcome.output;
    // A frame every sixth step from the start, and one at the end.
    const std::size_t frames = steps / 6 + 1 + (steps % 6 != 0 ? 1 : 0);
    EXPECT_NE(outcome.output.find("recorded " + path.string() + ": " + std::to_string(frames) +
                                  " frames, 512 x 512, " + std::to_string(fs::file_size(path)) +
                                  " bytes\n"),
              std::string::npos)
        << outcome.output;

    const DecodedGif gif = read_gif(path);
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, 512U);
    EXPECT_EQ(gif.height, 512U);
    EXPECT_TRUE(gif.repeats_forever);
    ASSERT_EQ(gif.frames.size(), frames);
    int shown = 0;
    for (std::size_t i = 0; i + 1 < frames; ++i) shown += gif.frames[i].delay;
    // The run's own time, steps / 144 s, in hundredths.
    EXPECT_EQ(shown, static_cast<int>(std::lround(steps * 100.0 / 144.0)));
    EXPECT_EQ(gif.frames.back().delay, 300);

    const auto level = glintvale::level::get(glintvale::level::LevelName::Ramp);
    for (const auto& goal : level.goals) {
        EXPECT_GT(ring_pixels(gif, 0, goal, {255, 0, 0}), 10) << goal.x;
        EXPECT_EQ(ring_pixels(gif, 0, goal, {51, 255, 0}), 0) << goal.x;
        EXPECT_GT(ring_pixels(gif, frames - 1, goal, {51, 255, 0}), 10) << goal.x;
        EXPECT_EQ(ring_pixels(gif, frames - 1, goal, {255, 0, 0}), 0) << goal.x;
    }
    // The sprite stands at the start first, and has left it at the end.
    EXPECT_GT(sprite_pixels(gif, 0, level.start.x, level.start.y, 30), 20);
    EXPECT_EQ(sprite_pixels(gif, frames - 1, level.start.x, level.start.y, 30), 0);

    // The last frame's bottom band carries the caption: the band's colour
    // with text in the text's colour; the frame before has neither.
    const auto in_band = [&](std::size_t frame, Rgb colour) {
        int count = 0;
        for (std::uint32_t y = 512 - glintvale::record::band_height(512); y < 512; ++y) {
            for (std::uint32_t x = 0; x < 512; ++x) count += gif.at(frame, x, y) == colour;
        }
        return count;
    };
    using glintvale::record::k_band_colour;
    using glintvale::record::k_text_colour;
    EXPECT_GT(in_band(frames - 1, k_band_colour), 512 * 40);
    EXPECT_GT(in_band(frames - 1, k_text_colour), 200);
    EXPECT_EQ(in_band(frames - 2, k_band_colour), 0);
    EXPECT_EQ(in_band(frames - 2, k_text_colour), 0);

    // ImageMagick reads the same frames, sizes and delays.
    const Outcome identified = run("identify -format '%W %H %T\\n' " + path.string());
    ASSERT_EQ(identified.status, 0) << identified.output;
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = identified.output.find("512 512 ", at)) != std::string::npos;
         ++at) {
        ++lines;
    }
    EXPECT_EQ(lines, frames) << identified.output;
}

TEST(VerifyRecord, KeepsTheLevelsOwnColoursAtAnySizeAndEndsARunThatDoesNotClear) {
    const ScratchFolder scratch("record-colours");
    const fs::path& folder = scratch.path();
    // Sky above a third of the level, ground below: colours off the palette's
    // fixed cube, which would move them by up to 25 per channel.
    const fs::path shader = folder / "two.wgsl";
    std::ofstream(shader) << "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
                             "    if (in.xy.y > 0.3) { return vec4<f32>(0.1, 0.2, 0.9, 1.0); }\n"
                             "    return vec4<f32>(0.55, 0.35, 0.15, 1.0);\n}\n";
    const Rgb sky{26, 51, 230};
    const Rgb ground{140, 89, 38};
    struct Case {
        std::uint32_t size;
        std::uint32_t steps;
    };
    for (const Case& c : std::vector<Case>{{256, 30}, {100, 13}}) {
        const fs::path path = folder / ("two-" + std::to_string(c.size) + ".gif");
        const Outcome outcome = run_verify(
            "--level Ramp --shader " + shader.string() + " --max-steps " + std::to_string(c.steps) +
            " --record " + path.string() + " --record-size " + std::to_string(c.size));
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        const DecodedGif gif = read_gif(path);
        ASSERT_EQ(gif.error, "") << outcome.output;
        EXPECT_EQ(gif.width, c.size);
        ASSERT_EQ(gif.frames.size(), c.steps / 6 + 1 + (c.steps % 6 != 0 ? 1 : 0));
        for (std::size_t frame : {std::size_t{0}, gif.frames.size() - 1}) {
            EXPECT_TRUE(near(gif.at(frame, c.size * 9 / 10, c.size / 10), sky, 1)) << c.size;
            EXPECT_TRUE(near(gif.at(frame, c.size * 9 / 10, c.size * 3 / 4), ground, 1)) << c.size;
        }
    }
}

// On a terminal (`script` gives the program one) a line counts the frames,
// rewritten in place and cleared at the end; through a pipe there is none.
TEST(VerifyRecord, APipeGetsNoProgressLineATerminalOneRewrittenInPlace) {
    const ScratchFolder scratch("record-progress");
    const fs::path& folder = scratch.path();
    const std::string arguments =
        "--level Ramp --solution --max-steps 12 --record-size 64 --record ";
    const Outcome piped = run_verify(arguments + (folder / "piped.gif").string());
    EXPECT_EQ(piped.status, 1) << piped.output;
    EXPECT_EQ(piped.output.find("recording:"), std::string::npos) << piped.output;

    const Outcome terminal = run("script -qec '" + std::string(GLINTVALE_PROGRAM) + " verify " +
                                 arguments + (folder / "terminal.gif").string() + "' /dev/null");
    EXPECT_EQ(terminal.status, 1) << terminal.output;
    for (const char* line :
         {"\rrecording: frame 1 at 0.00s\x1b[K", "\rrecording: frame 2 at 0.04s\x1b[K",
          "\rrecording: frame 3 at 0.08s\x1b[K", "\r\x1b[K"}) {
        EXPECT_NE(terminal.output.find(line), std::string::npos) << terminal.output;
    }
    EXPECT_TRUE(fs::exists(folder / "terminal.gif"));
}

TEST(VerifyRecord, CommandLineMistakesSayWhatIsWrong) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--record", "--record needs a value"},
        {"--record ''", "--record needs a file name"},
        {"--record-size 256", "--record-size goes with --record"},
        {"--record a.gif --record-size 63",
         "--record-size needs a whole number from 64 to 2048, not '63'"},
        {"--record a.gif --record-size 2049",
         "--record-size needs a whole number from 64 to 2048, not '2049'"},
        {"--record a.gif --record-size big",
         "--record-size needs a whole number from 64 to 2048, not 'big'"},
        {"--record a.gif --record-size", "--record-size needs a value"},
    };
    for (const auto& [arguments, says] : cases) {
        const Outcome outcome = run_verify("--level Ramp --solution " + arguments);
        EXPECT_EQ(outcome.status, 64) << arguments << "\n" << outcome.output;
        EXPECT_TRUE(outcome.output.starts_with("glintvale verify: " + says + "\nusage: "))
            << outcome.output;
    }
}

TEST(VerifyRecord, AFileThatCannotBeWrittenSaysWhyAndLeavesNothingBehind) {
    const ScratchFolder scratch("record-unwritable");
    const fs::path& folder = scratch.path();
    fs::create_directories(folder / "a-folder");
    std::ofstream(folder / "a-folder" / "inside") << "kept";
    std::ofstream(folder / "a-file") << "kept";
    const std::vector<std::pair<fs::path, std::string>> cases{
        {folder / "a-folder", "Is a directory"},
        {folder / "a-file" / "run.gif", "Not a directory"},
    };
    for (const auto& [path, says] : cases) {
        const Outcome outcome = run_verify("--level Ramp --solution --max-steps 12 --record " +
                                           path.string() + " --record-size 64");
        EXPECT_EQ(outcome.status, 73) << outcome.output;
        EXPECT_NE(outcome.output.find("glintvale verify: cannot write the recording '" +
                                      path.string() + "': " + says),
                  std::string::npos)
            << outcome.output;
    }
    // Only what was there before: no temporary file, nothing written over.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a-file", "a-folder", "a-folder/inside"}));
    std::ifstream kept(folder / "a-file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

}  // namespace
