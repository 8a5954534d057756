// The arguments of `glintvale verify`: what is accepted and what each
// mistake says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/verify.hpp"

namespace glintvale::app {
namespace {

// Hands argument lists straight to parse_verify_options, without running the program, and checks
// either the error text or the parsed fields. One table pairs each refused list with words its
// message must contain; the later tests use lists that parse and look at the level or level file,
// the shader choice, the step limit, the recording and the verbose flag. The shader choice is a
// variant, so it is checked by the alternative it holds. The tests share no state, so a case can
// be added to one table without touching the others.
struct Refused {
    std::vector<std::string> arguments;
    const char* says;
};

TEST(VerifyOptions, MistakesSayWhatIsWrong) {
    // Where a list has two mistakes, the row also fixes which is reported: "--solution" alone and
    // an empty list both complain of the missing level, and "--level" with nothing after it says
    // it needs a value, not that it is missing. The step limit 4294967296 is 2^32, one more than
    // 32 bits can hold, and must be refused rather than wrap round to 0.
    const std::vector<Refused> cases{
        {{}, "--level is missing"},
        {{"--solution"}, "--level is missing"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "Moon", "--solution"}, "there is no level named 'Moon'"},
        {{"--level", "Ramp"}, "give exactly one of --solution, --shader FILE and --saved"},
        {{"--level", "Ramp", "--solution", "--shader", "a.wgsl"},
         "give exactly one of --solution, --shader FILE and --saved"},
        {{"--level", "Ramp", "--saved", "--solution"},
         "give exactly one of --solution, --shader FILE and --saved"},
        {{"--level", "Ramp", "--solution", "--max-steps", "0"}, "--max-steps needs a whole number"},
        {{"--level", "Ramp", "--solution", "--max-steps", "12x"},
         "--max-steps needs a whole number"},
        {{"--level", "Ramp", "--solution", "--max-steps", "4294967296"},
         "--max-steps needs a whole number"},
        {{"--level", "Ramp", "--solution", "--fast"}, "unknown argument '--fast'"},
        {{"--level-file"}, "--level-file needs a value"},
        {{"--level-file", "a.level"}, "give exactly one of --solution, --shader FILE and --saved"},
        {{"--level-file", "a.level", "--level", "Ramp", "--solution"},
         "give one of --level NAME and --level-file FILE, not both"},
        {{"--level-file", "a.level", "--saved"}, "--saved goes with --level"},
        {{"--level", "Ramp", "--solution", "--record"}, "--record needs a value"},
        {{"--level", "Ramp", "--solution", "--record", ""}, "--record needs a file name"},
        {{"--level", "Ramp", "--solution", "--record-size", "512"},
         "--record-size goes with --record"},
        {{"--level", "Ramp", "--solution", "--record", "a.gif", "--record-size", "0"},
         "--record-size needs a whole number from 64 to 2048, not '0'"},
        {{"--level", "Ramp", "--solution", "--record", "a.gif", "--record-size", "64.5"},
         "--record-size needs a whole number from 64 to 2048, not '64.5'"},
    };
    for (const Refused& c : cases) {
        const auto parsed = parse_verify_options(c.arguments);
        // ASSERT leaves the whole test at the first list that is wrongly accepted, because the
        // next line reads an error that exists only after a refusal.
        ASSERT_FALSE(parsed.has_value()) << c.says;
        // A substring search, so the message may carry more text around these words; an empty
        // expectation would match anything.
        EXPECT_NE(parsed.error().find(c.says), std::string::npos) << parsed.error();
    }
}

TEST(VerifyOptions, AcceptsEveryLevelByItsPickerNameInAnyCase) {
    // The spellings mix lower, upper and mixed case, so an exact comparison of names would fail on
    // "cliff" and "TOWER".
    const std::vector<std::pair<std::string, level::LevelName>> names{
        {"Ramp", level::LevelName::Ramp},     {"cliff", level::LevelName::Cliff},
        {"TOWER", level::LevelName::Tower},   {"ZigZag", level::LevelName::ZigZag},
        {"circle", level::LevelName::Circle},
    };
    for (const auto& [name, level] : names) {
        const std::vector<std::string> arguments{"--level", name, "--solution"};
        const auto parsed = parse_verify_options(arguments);
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(parsed.value().level, level);
        // No limit is given in these lists, so the default has to come through.
        EXPECT_EQ(parsed.value().max_steps, k_default_max_steps);
        EXPECT_TRUE(std::holds_alternative<SolutionShader>(parsed.value().shader));
    }
}

TEST(VerifyOptions, TakesAShaderFileAndAStepLimit) {
    // The level comes last here, after the shader and the limit, so parsing cannot rely on seeing
    // it first.
    const std::vector<std::string> arguments{"--shader", "my.wgsl", "--max-steps",
                                             "250",      "--level", "Cliff"};
    const auto parsed = parse_verify_options(arguments);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed.value().max_steps, 250U);
    // Must stop the test on failure, since std::get on the next line throws when another
    // alternative is held.
    ASSERT_TRUE(std::holds_alternative<ShaderFile>(parsed.value().shader));
    EXPECT_EQ(std::get<ShaderFile>(parsed.value().shader).path, "my.wgsl");
}

TEST(VerifyOptions, TakesALevelFile) {
    // The name with a space is one list element and has to stay whole. The test creates no such
    // file, so parsing must succeed without one.
    const std::vector<std::string> arguments{"--level-file", "two rings.level", "--solution"};
    const auto parsed = parse_verify_options(arguments);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed.value().level_file, "two rings.level");
    EXPECT_TRUE(std::holds_alternative<SolutionShader>(parsed.value().shader));
}

TEST(VerifyOptions, TakesARecordingAndItsSizeInEitherOrder) {
    struct Case {
        std::vector<std::string> arguments;
        std::uint32_t size;
    };
    // The first row gives no size and expects the default of 512; the others use 64 and 2048, the
    // two ends of the accepted range, both included. In the second row the size comes before
    // "--record", so whether the two go together can be judged only once the whole list is read.
    const std::vector<Case> cases{
        {{"--level", "Ramp", "--solution", "--record", "run.gif"}, 512},
        {{"--record-size", "64", "--level", "Ramp", "--record", "run.gif", "--solution"}, 64},
        {{"--level", "Ramp", "--record", "run.gif", "--solution", "--record-size", "2048"}, 2048},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_verify_options(c.arguments);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        // Guards the dereferences below, as the recording is optional and empty without
        // "--record".
        ASSERT_TRUE(parsed.value().record.has_value());
        EXPECT_EQ(parsed.value().record->path, "run.gif");
        EXPECT_EQ(parsed.value().record->size, c.size);
    }
    const std::vector<std::string> plain{"--level", "Ramp", "--solution"};
    EXPECT_FALSE(parse_verify_options(plain).value().record.has_value());
}

TEST(VerifyOptions, VerboseAnywhereAndOnlyWhenGiven) {
    const std::vector<std::vector<std::string>> verbose{
        {"--verbose", "--level", "Tower", "--solution"},
        {"--level", "Tower", "--verbose", "--solution"},
        {"--level", "Tower", "--solution", "--verbose"},
    };
    for (const auto& arguments : verbose) {
        const auto parsed = parse_verify_options(arguments);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_TRUE(parsed.value().verbose);
    }
    const std::vector<std::string> plain{"--level", "Tower", "--solution"};
    EXPECT_FALSE(parse_verify_options(plain).value().verbose);
    // The flag takes no value, so the "2" after it is a stray argument and the whole list is
    // refused.
    const std::vector<std::string> with_value{"--level", "Tower", "--solution", "--verbose", "2"};
    EXPECT_FALSE(parse_verify_options(with_value).has_value());
}

}  // namespace
}  // namespace glintvale::app
