// A level's text: what reads back, what a chat message may do to it, and
// what each kind of damage or hostility is called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/level/level.hpp"
#include "rules/level/solutions.hpp"
#include "save/level_text.hpp"

namespace glintvale::save {
namespace {

using level::Goal;
using level::LevelDefinition;

const std::string k_small =
    "glintvale level 1\n"
    "name Two rings\n"
    "start 200 800\n"
    "size 0.1\n"
    "goal 500 600 40\n"
    "goal 800 100 32\n"
    "solution\n"
    "| @fragment\n"
    "|\n"
    "| fn fs_main() {\n"
    "| \treturn;\n"
    "| }\n"
    "end\n";

// The same level as k_small in memory; the two must change together. A goal line has three numbers
// and no place for the last member of Goal, so that member is false here, as it is after reading.
LevelDefinition small_level() {
    return {"Two rings",
            {200, 800},
            0.1F,
            {Goal{500, 600, 40.0F, false}, Goal{800, 100, 32.0F, false}},
            "@fragment\n\nfn fs_main() {\n\treturn;\n}\n"};
}

// The longest of everything: name, goals, solution.
LevelDefinition largest_level() {
    // Name length, start and size are at their upper limits, and '~' is the last printable ASCII
    // character.
    LevelDefinition largest{std::string(level::k_max_name_bytes, '~'), {1023, 1023}, 0.5F, {}, {}};
    for (std::uint32_t i = 0; i < level::k_max_goals; ++i) {
        // With 32 goals, x falls from 1023 to 992 and y rises from 990 to 1021, so the goals
        // differ and stay inside the level.
        largest.goals.push_back(Goal{1023 - i, 990 + i, 256.0F, false});
    }
    std::string solution;
    // Each added line is 3 + 28 + 1 = 32 bytes. The limit of 8192 bytes is met exactly after 256
    // lines, well under the 512 lines allowed.
    while (solution.size() + 32 <= level::k_max_solution_bytes) {
        solution += "// " + std::string(28, '.') + "\n";
    }
    largest.solution = solution;
    return largest;
}

TEST(LevelText, IsWrittenLineByLine) {
    EXPECT_EQ(level_text(small_level()), k_small);
}

TEST(LevelText, EveryDefinitionReadsBackExactly) {
    std::vector<LevelDefinition> definitions{small_level(), largest_level()};
    // The lower limits: start and goal at 0, size 0.02 and radius 8. There is no solution, which
    // must read back as nullopt and not as an empty string.
    definitions.push_back({"a", {0, 0}, 0.02F, {Goal{0, 0, 8.0F, false}}, std::nullopt});
    // A solution of two empty lines is still a solution, written as two bare bars. The size needs
    // six digits to come back unchanged.
    definitions.push_back({"Odd size", {5, 6}, 0.123456F, {Goal{7, 8, 9.0F, false}}, "\n\n"});
    // Lines of this solution look like the format's own "end" and "|". The bar in front of each
    // keeps them apart, so "| end" does not close the level. Bytes above ASCII are allowed here,
    // unlike in the name.
    definitions.push_back({"UTF-8 and | in the solution",
                           {5, 6},
                           0.1F,
                           {Goal{7, 8, 9.0F, false}},
                           "// \xc3\xa9t\xc3\xa9 | end\nend\n|\n"});
    // Built-in levels have to fit the limits of the text as well, display name included, so
    // changing one of them can make this test fail.
    for (const level::LevelName name : level::k_level_names) {
        const level::Level built_in = level::get(name);
        definitions.push_back({std::string(level::display_text(name)), built_in.start,
                               built_in.character_size, built_in.goals, built_in.solution});
    }
    for (const LevelDefinition& definition : definitions) {
        SCOPED_TRACE(definition.name);
        // Checked first, so that a definition outside the limits is reported as such and not as a
        // failure to write or read it.
        const Status<> kept = level::check_limits(definition);
        ASSERT_TRUE(kept.has_value()) << kept.error();
        const std::string text = level_text(definition);
        EXPECT_LT(text.size(), k_max_level_text_bytes);
        const auto read = parse_level_text(text);
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(read.value(), definition);
    }
}

// What a chat message or an editor may do to a text that is still whole.
TEST(LevelText, ReadsAsPastedFromAChatMessage) {
    // Puts a carriage return before each line feed, the solution's lines included. The result must
    // equal small_level(), so none may remain in the solution.
    std::string crlf;
    for (const char c : k_small) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // The lines around the level may hold spaces and tabs, and "end" counts without a line feed
    // after it.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"CR LF line ends", crlf},
        {"blank lines around it", "\n  \n\t\n" + k_small + "\n \n"},
        {"no line feed after end", k_small.substr(0, k_small.size() - 1)},
    };
    for (const auto& [what, text] : cases) {
        const auto read = parse_level_text(text);
        ASSERT_TRUE(read.has_value()) << what << ": " << read.error();
        EXPECT_EQ(read.value(), small_level()) << what;
    }
}

// `text` with the first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Damage {
    const char* what;
    std::string text;
    std::string reason;
};

TEST(LevelText, DamageIsNamed) {
    std::string many_goals = k_small;
    for (int i = 0; i < 31; ++i) many_goals = with(many_goals, "goal 500", "goal 1 1 8\ngoal 500");
    std::string long_solution =
        "glintvale level 1\nname a\nstart 1 1\nsize 0.1\ngoal 1 1 8\nsolution\n";
    for (int i = 0; i < 513; ++i) long_solution += "| x\n";
    long_solution += "end\n";
    std::string heavy_solution =
        "glintvale level 1\nname a\nstart 1 1\nsize 0.1\ngoal 1 1 8\nsolution\n";
    for (int i = 0; i < 9; ++i) heavy_solution += "| " + std::string(1000, 'x') + "\n";
    heavy_solution += "end\n";
    // Most cases change one thing in k_small, so one reason applies. Cutting "600 40" after five
    // characters leaves the radius 4, which is named as out of range, not as truncated. A name of
    // 33 characters breaks the rule for names, while one of 200 makes the line itself too long. A
    // size of 1e-1 is refused although it equals 0.1. The text with a NUL passes its length of 8,
    // because a string made from the bare literal would end at the NUL.
    const std::vector<Damage> cases{
        {"empty", "", "empty: there is no level in the text"},
        {"blank", "\n \n", "empty: there is no level in the text"},
        {"a shader", "@fragment\nfn fs_main() {}\n",
         "not a Glintvale level: its first line should be 'glintvale level 1'"},
        {"a saved file", with(k_small, "glintvale level 1", "glintvale shader 1"),
         "not a Glintvale level: its first line should be 'glintvale level 1'"},
        {"a newer version", with(k_small, "level 1", "level 2"),
         "written by a newer version (format 2)"},
        {"version zero", with(k_small, "level 1", "level 0"),
         "line 1: the version is not a whole number above 0"},
        {"version with a sign", with(k_small, "level 1", "level +1"),
         "line 1: the version is not a whole number above 0"},
        {"huge", k_small + std::string(k_max_level_text_bytes, '\n'),
         "too long to be a level (more than 16 KB)"},
        {"cut after the version", "glintvale level 1\n", "truncated: the text ends before 'name'"},
        {"cut among the goals", k_small.substr(0, k_small.find("goal 800")),
         "truncated: the text ends before 'end'"},
        {"cut inside the solution", k_small.substr(0, k_small.find("| }")),
         "truncated: the text ends inside the solution"},
        {"cut inside a number", k_small.substr(0, k_small.find("600 40") + 5),
         "line 5: the radius is not from 8 to 256"},
        {"no name", with(k_small, "name Two rings\n", ""), "line 2: expected 'name ...'"},
        {"an empty name", with(k_small, "name Two rings", "name "),
         "line 2: the name is not 1 to 32 printable ASCII characters without a space at either "
         "end"},
        {"a long name", with(k_small, "Two rings", std::string(33, 'x')),
         "line 2: the name is not 1 to 32 printable ASCII characters without a space at either "
         "end"},
        {"a control character in the name", with(k_small, "Two rings", "Two\x1b[2Jrings"),
         "line 2: the name is not 1 to 32 printable ASCII characters without a space at either "
         "end"},
        {"a header line past its limit", with(k_small, "Two rings", std::string(200, 'x')),
         "line 2: the line is too long"},
        {"start off the level", with(k_small, "start 200 800", "start 200 1024"),
         "line 3: the start lies outside the level (0 to 1023)"},
        {"a negative start", with(k_small, "start 200 800", "start -1 800"),
         "line 3: expected 'start <x> <y>' in whole level pixels"},
        {"a start past 32 bits", with(k_small, "start 200 800", "start 4294967296 800"),
         "line 3: expected 'start <x> <y>' in whole level pixels"},
        {"a third start number", with(k_small, "start 200 800", "start 200 800 5"),
         "line 3: expected 'start <x> <y>' in whole level pixels"},
        {"two spaces", with(k_small, "start 200 800", "start 200  800"),
         "line 3: expected 'start <x> <y>' in whole level pixels"},
        {"a size too small", with(k_small, "size 0.1", "size 0.01"),
         "line 4: the size is not a number from 0.02 to 0.5"},
        {"a size in exponent form", with(k_small, "size 0.1", "size 1e-1"),
         "line 4: the size is not a number from 0.02 to 0.5"},
        {"a size that is not a number", with(k_small, "size 0.1", "size nan"),
         "line 4: the size is not a number from 0.02 to 0.5"},
        {"no goal", with(with(k_small, "goal 500 600 40\n", ""), "goal 800 100 32\n", ""),
         "line 5: expected 'goal <x> <y> <radius>'"},
        {"a goal off the level", with(k_small, "goal 800 100", "goal 800 5000"),
         "line 6: the goal lies outside the level (0 to 1023)"},
        {"a radius too large", with(k_small, "800 100 32", "800 100 257"),
         "line 6: the radius is not from 8 to 256"},
        {"a fractional radius", with(k_small, "800 100 32", "800 100 32.5"),
         "line 6: expected 'goal <x> <y> <radius>' in whole level pixels"},
        {"a goal without a radius", with(k_small, "800 100 32", "800 100"),
         "line 6: expected 'goal <x> <y> <radius>' in whole level pixels"},
        {"more goals than a level holds", many_goals, "line 37: more than 32 goals"},
        {"an unknown line", with(k_small, "solution\n", "colour red\nsolution\n"),
         "line 7: expected 'goal', 'solution' or 'end'"},
        {"a solution line without its bar", with(k_small, "| @fragment", "@fragment"),
         "line 8: a solution line must start with '|'"},
        {"a bar without its space", with(k_small, "| @fragment", "|@fragment"),
         "line 8: expected '| ' before the text"},
        {"a control character in the solution", with(k_small, "| @fragment", "| @frag\x7fment"),
         "line 8: the solution holds a control character"},
        {"a solution without lines",
         with(k_small, "| @fragment\n|\n| fn fs_main() {\n| \treturn;\n| }\n", ""),
         "line 8: the solution has no lines"},
        {"too many solution lines", long_solution,
         "line 519: the solution has more than 512 lines"},
        {"too long a solution", heavy_solution, "line 15: the solution is longer than 8192 bytes"},
        {"too long a solution line", with(k_small, "| @fragment", "| " + std::string(1025, 'x')),
         "line 8: the line is too long"},
        {"something after the end", k_small + "end\n", "line 14: nothing may follow 'end'"},
        {"a second level after the end", k_small + k_small, "line 14: nothing may follow 'end'"},
        {"a NUL byte", with(k_small, "name Two", std::string("name T\0o", 8)),
         "line 2: the name is not 1 to 32 printable ASCII characters without a space at either "
         "end"},
    };
    for (const Damage& damage : cases) {
        const auto read = parse_level_text(damage.text);
        // Stops at the first text that is accepted, because error() may not be called on a result
        // that holds a value. A wrong message is only noted, and the remaining cases still run.
        ASSERT_FALSE(read.has_value()) << damage.what;
        EXPECT_EQ(read.error(), damage.reason) << damage.what;
    }
}

}  // namespace
}  // namespace glintvale::save
