// The envelope of saved files and the best-times payload: what reads back,
// and what each kind of damage is called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/format.hpp"

namespace glintvale::save {
namespace {

// The space after \x01 ends the hex escape; without it the b of "bytes" would be read as another
// hex digit. The text doubles as a payload with bytes outside ASCII and, below, as a plain shader
// that lacks the header.
const std::string k_text = "@fragment fn fs_main() {}\n\xff\x01 bytes of any kind";

// The payloads go from no bytes to 100000 line feeds. The header is made of lines too, so the last
// payload would come back wrong if reading took a line feed of the payload for part of the header.
TEST(Envelope, EveryPayloadReadsBackExactly) {
    for (const std::string& payload :
         {std::string(), std::string("x"), k_text, std::string(100000, '\n')}) {
        for (const FileKind kind : {FileKind::Shader, FileKind::Graph, FileKind::BestTimes}) {
            const auto read = unwrap(kind, wrap(kind, payload));
            // ASSERT leaves the test before value() is called on a failed read, and the streamed
            // error() is evaluated only when the check fails.
            ASSERT_TRUE(read.has_value()) << read.error();
            EXPECT_EQ(read.value(), payload);
        }
    }
}

// The longest text the game keeps fits a saved file; one byte more does not.
TEST(Envelope, APayloadAtTheLimitFitsAndOneByteMoreIsTooLarge) {
    const std::string longest(k_max_payload_bytes, 'x');
    const std::string file = wrap(FileKind::Shader, longest);
    EXPECT_LE(file.size(), k_max_file_bytes);
    EXPECT_EQ(unwrap(FileKind::Shader, file).value(), longest);
    // wrap() still builds a file from a payload over the limit; the refusal comes from unwrap(),
    // when the file is read.
    const auto over = unwrap(FileKind::Shader, wrap(FileKind::Shader, longest + 'x'));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), "too large to be a saved file");
}

TEST(Envelope, StartsWithTheKindAndVersion) {
    const std::string file = wrap(FileKind::BestTimes, "ramp 5\n");
    // "ramp 5\n" is 7 bytes, line feed included, which gives "length 7". The digits of the
    // checksum are left open.
    EXPECT_TRUE(file.starts_with("glintvale best-times 1\nlength 7\nfnv1a64 ")) << file;
}

struct Damage {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST(Envelope, DamageIsNamed) {
    const std::string good = wrap(FileKind::Shader, k_text);
    std::string flipped = good;
    // Turns the i of "kind" at the end of the payload into h. The length stays right, so the
    // checksum is what has to notice.
    flipped[flipped.size() - 3] ^= 0x01;
    std::string newer = good;
    // The first " 1\n" is the end of the header's first line, so this changes the version and
    // leaves the payload as it was.
    newer.replace(newer.find(" 1\n"), 3, " 2\n");
    std::string bad_length = good;
    bad_length.replace(bad_length.find("length "), 7, "length -");
    // A file that stops inside its first line, here after "glintvale sh", counts as truncated,
    // while a complete first line without a version number is not a shader file at all. A file of
    // another kind gets that same answer although its envelope is whole.
    const std::vector<Damage> cases{
        {"empty", "", "empty"},
        {"a PNG", "\x89PNG\r\n\x1a\n....", "not a Glintvale shader file"},
        {"a graph file", wrap(FileKind::Graph, k_text), "not a Glintvale shader file"},
        {"plain WGSL", k_text, "not a Glintvale shader file"},
        {"cut in the first line", good.substr(0, 12), "truncated"},
        {"cut in the header", good.substr(0, good.find("fnv1a64") + 3), "truncated"},
        {"cut in the payload", good.substr(0, good.size() - 5), "truncated"},
        {"bytes after the end", good + "tail", "corrupt (bytes after the end)"},
        {"one bit flipped", flipped, "corrupt (checksum mismatch)"},
        {"a newer format", newer, "written by a newer version (format 2)"},
        {"a negative length", bad_length, "corrupt (header)"},
        {"no version", "glintvale shader x\n", "not a Glintvale shader file"},
    };
    for (const Damage& c : cases) {
        const auto read = unwrap(FileKind::Shader, c.bytes);
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error(), c.reason) << c.name;
    }
}

// Circle is set before Ramp, yet ramp is written first: the order comes from the levels, not from
// the assignments.
TEST(BestTimesText, ReadsBackAndListsLevelsInPickerOrder) {
    BestTimes times;
    times.of(level::LevelName::Circle) = 4000;
    times.of(level::LevelName::Ramp) = 720;
    const std::string text = best_times_text(times);
    EXPECT_EQ(text, "ramp 720\ncircle 4000\n");
    const auto read = parse_best_times(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read.value(), times);
    // No text means no times yet, not an error.
    EXPECT_EQ(parse_best_times("").value(), BestTimes{});
}

// The player's own levels follow the built-in ones, behind the word "own", and a1 comes before
// two-rings although it was added later.
TEST(BestTimesText, KeepsThePlayersOwnLevelsByStem) {
    BestTimes times;
    times.of(level::LevelName::Cliff) = 900;
    times.own["two-rings"] = 1500;
    times.own["a1"] = 7;
    const std::string text = best_times_text(times);
    EXPECT_EQ(text, "cliff 900\nown a1 7\nown two-rings 1500\n");
    const auto read = parse_best_times(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read.value(), times);
}

// The loop includes its upper bound, so it writes 101 lines, l0 to l100, and the last of them is
// the one refused.
TEST(BestTimesText, HoldsNoMoreOwnLevelsThanAreKept) {
    std::string text;
    for (std::size_t i = 0; i <= k_max_own_levels; ++i)
        text += "own l" + std::to_string(i) + " 5\n";
    const auto read = parse_best_times(text);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), "line 101: more than 100 levels of the player's own");
}

// 4294967296 is 2 to the 32nd, one more than 32 bits hold, and is refused instead of wrapping to
// 0. A repeated level is an error at its second line; neither time wins. The stem "../ramp" is
// refused because it would lead out of a directory if used in a path.
TEST(BestTimesText, RefusesWhatDoesNotFit) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"moon 5\n", "line 1: no level named 'moon'"},
        {"ramp 5\nramp 6\n", "line 2: a second time for ramp"},
        {"ramp 0\n", "line 1: the steps are not a whole number above 0"},
        {"ramp -3\n", "line 1: the steps are not a whole number above 0"},
        {"ramp 4294967296\n", "line 1: the steps are not a whole number above 0"},
        {"ramp 5", "line 1: no line end"},
        {"ramp\n", "line 1: expected '<level> <steps>'"},
        {"own 5\n", "line 1: expected 'own <level> <steps>'"},
        {"own ../ramp 5\n", "line 1: '../ramp' cannot name a level"},
        {"own Ramp 5\n", "line 1: 'Ramp' cannot name a level"},
        {"own x 0\n", "line 1: the steps are not a whole number above 0"},
        {"own x 5 6\n", "line 1: the steps are not a whole number above 0"},
        {"own x 5\nown x 6\n", "line 2: a second time for x"},
    };
    for (const auto& [text, says] : cases) {
        const auto read = parse_best_times(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error(), says);
    }
}

}  // namespace
}  // namespace glintvale::save
