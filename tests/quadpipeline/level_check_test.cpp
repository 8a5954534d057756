// Compiling the player's fragment text: validation by the real WGSL front
// end and the trial of the level pipeline (Dawn's Null-backend device, no GPU
// needed).
#include "quadpipeline/level_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "assets/welcome.hpp"
#include "gpu/context.hpp"
#include "rules/level/level_name.hpp"
#include "rules/level/solutions.hpp"
#include "support/required.hpp"

namespace glintvale::quadpipeline {
namespace {

using shader::join_with_header;
using shader::VersionedShader;

// The smallest body that compiles: it relies on the header for VertexOutput and supplies the
// fs_main entry point. Tests append it to other text so that a missing entry point cannot be the
// reason for a refusal.
constexpr std::string_view k_red =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(1.0, 0.0, 0.0, 1.0);\n}\n";

TEST(CompileFragment, WelcomeTextCompiles) {
    auto result = compile_fragment(assets::welcome_wgsl);
    // GoogleTest evaluates the streamed message only when the check fails, so error() is read only
    // when there is no value.
    EXPECT_TRUE(result) << result.error().text;
}

// The body declares neither VertexOutput nor uniforms; it compiles because compile_fragment puts
// the header in front. The vec4 takes two components from in.xy and one from each of the two
// scalars.
TEST(CompileFragment, HeaderNamesNeedNoDeclaration) {
    auto result = compile_fragment(
        "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    return vec4<f32>(in.xy, sin(uniforms.time), uniforms.character_size);\n}\n");
    EXPECT_TRUE(result) << result.error().text;
}

// The constant is the first thing after the header, so this covers the seam where the two texts
// are joined.
TEST(CompileFragment, AFirstLineDeclarationStartsOnAFreshLine) {
    auto result = compile_fragment(std::string("const level_scale = 2.0;\n") + std::string(k_red));
    EXPECT_TRUE(result) << result.error().text;
}

TEST(CompileFragment, EveryLevelSolutionCompiles) {
    for (auto name : level::k_level_names) {
        auto result = compile_fragment(level::solution(name));
        EXPECT_TRUE(result) << level::display_text(name) << ": " << result.error().text;
    }
}

// Gives each test its own working shader, k_red at version 0. A failed ASSERT in SetUp keeps the
// test body from running, so the tests may dereference the optional without checking it.
class Recompile : public ::testing::Test {
  protected:
    void SetUp() override {
        auto first = compile_fragment(k_red);
        ASSERT_TRUE(first) << first.error().text;
        shader.emplace(VersionedShader{std::move(first).value(), 0});
    }
    std::optional<VersionedShader> shader;
};

TEST_F(Recompile, SyntaxErrorLeavesModuleAndVersionAlone) {
    // A copy, because recompile works on the shader in place and the later comparison needs the
    // text from before the call.
    const std::string before = shader->module.source();
    auto recompiled = recompile(*shader,
                                "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) "
                                "vec4<f32> {\n    let x = 1\n    return vec4<f32>(1.0);\n}\n");
    ASSERT_FALSE(recompiled);
    const std::string& error = recompiled.error().text;
    EXPECT_EQ(error, "expected ';' for variable declaration");
    EXPECT_EQ(error.find_first_of("0123456789"), std::string::npos) << "no line or column";
    EXPECT_EQ(shader->version, 0u);
    EXPECT_EQ(shader->module.source(), before);
}

// The version counts successful recompiles, not changes of text: 0 becomes 1, then 2, although the
// second text equals the first.
TEST_F(Recompile, SameTextTwiceRaisesTheVersionTwice) {
    EXPECT_TRUE(recompile(*shader, assets::welcome_wgsl));
    EXPECT_TRUE(recompile(*shader, assets::welcome_wgsl));
    EXPECT_EQ(shader->version, 2u);
    EXPECT_EQ(shader->module.source(), join_with_header(assets::welcome_wgsl));
}

TEST_F(Recompile, VersionWrapsToZero) {
    // The largest 32-bit value, so the next success wraps to 0. A newer version can therefore be
    // the smaller number: compare versions for inequality, not by order.
    shader->version = 4294967295u;
    EXPECT_TRUE(recompile(*shader, k_red));
    EXPECT_EQ(shader->version, 0u);
}

// Texts that must be refused with an error text: never a crash, never an
// error that escapes to the device's uncaptured-error callback.
struct BrokenText {
    // Also the suffix of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // A std::string rather than a C string, since one row holds a NUL byte that would otherwise
    // end the text early.
    std::string text;
    const char* expected;  // a part of the error text; empty to accept any
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Writing
// just the name keeps the megabyte-long texts out of the test output.
void PrintTo(const BrokenText& broken, std::ostream* out) {
    *out << broken.name;
}

std::vector<BrokenText> broken_texts() {
    // Leaves the function's brace open; each row that uses it supplies the body and, except for
    // UnclosedBrace, the closing brace.
    const std::string fs = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";
    std::string huge(1 << 20, ' ');
    huge += "fn broken( {";
    std::string huge_valid_but_no_entry;
    // Adds whole comment lines until the text reaches 1,048,576 bytes. It has no syntax error, so
    // the refusal must come from the missing fs_main.
    for (int i = 0; huge_valid_but_no_entry.size() < (1u << 20); ++i) {
        huge_valid_but_no_entry += "// padding line " + std::to_string(i) + "\n";
    }
    // Some rows depend on small details. LeadingEnable opens the player's text, yet the header's
    // declarations already precede it. EmbeddedNul passes the length 19 (9 characters, the NUL, 9
    // more) because the plain constructor would stop at the NUL. In InvalidUtf8InName, the byte c3
    // starts a two-byte sequence that '(' cannot complete.
    return {
        {"Empty", "", "fs_main"},
        {"OnlyComments", "// nothing here\n", "fs_main"},
        {"MissingSemicolon", fs + "    let x = 1\n    return vec4<f32>(1.0);\n}\n", "expected ';'"},
        {"UnclosedBrace", fs + "    return vec4<f32>(1.0);\n", "expected '}'"},
        {"UnknownIdentifier", fs + "    return colour;\n}\n", "unresolved value 'colour'"},
        {"VectorSizeMismatch", fs + "    return vec4<f32>(in.xy) + vec3<f32>(1.0);\n}\n",
         "no matching"},
        {"WrongReturnType", fs + "    return 1.0;\n}\n", "cannot convert"},
        {"NoFsMain",
         "@fragment\nfn main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
         "    return vec4<f32>(1.0);\n}\n",
         "fs_main"},
        {"FsMainIsAVertexStage",
         "@vertex\nfn fs_main(in: VertexInput) -> @builtin(position) vec4<f32> {\n"
         "    return vec4<f32>(1.0);\n}\n",
         "fs_main"},
        {"FsMainNotAnEntryPoint", "fn fs_main() -> vec4<f32> {\n    return vec4<f32>(1.0);\n}\n",
         "fs_main"},
        {"OutputTooNarrow",
         "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec2<f32> {\n"
         "    return vec2<f32>(1.0);\n}\n",
         "vec4<f32>"},
        {"ExtraBinding",
         "@group(0) @binding(5) var<uniform> extra: vec4<f32>;\n" + fs + "    return extra;\n}\n",
         "@group(0) @binding(5)"},
        {"SamplerScaleBinding",
         "@group(0) @binding(1) var<uniform> scale: f32;\n" + fs +
             "    return vec4<f32>(scale);\n}\n",
         "@group(0) @binding(1)"},
        {"InputFromColourRecord",
         "@fragment\nfn fs_main(in: VertexOutputColour) -> @location(0) vec4<f32> {\n"
         "    return vec4<f32>(in.colour, 1.0);\n}\n",
         "location 1"},
        {"OwnUniformsStruct", "struct Uniforms { a: f32 }\n" + std::string(k_red),
         "redeclaration of 'Uniforms'"},
        {"OwnUniformsVariable",
         "@group(0) @binding(0) var<uniform> uniforms: vec4<f32>;\n" + std::string(k_red),
         "redeclaration of 'uniforms'"},
        {"LeadingEnable", "enable f16;\n" + std::string(k_red),
         "directives must come before all global declarations"},
        {"InvalidUtf8", "\xff\xfe\xfd", "invalid UTF-8"},
        {"InvalidUtf8InName", "fn caf\xc3() {}\n" + std::string(k_red), "invalid UTF-8"},
        {"EmbeddedNul", std::string("fn f() {}\0 trailing", 19) + std::string(k_red),
         "null character found"},
        {"OneMegabyteOfSpaceThenSyntaxError", huge, "expected"},
        {"OneMegabyteWithoutEntryPoint", huge_valid_but_no_entry, "fs_main"},
        {"UnterminatedBlockComment", "/* never closed\n" + std::string(k_red),
         "unterminated block comment"},
        {"InfiniteRecursion", "fn f() -> f32 { return f(); }\n" + std::string(k_red),
         "cyclic dependency found: 'f' -> 'f'"},
        {"WritesFragDepth",
         "struct Out {\n    @builtin(frag_depth) depth: f32,\n"
         "    @location(0) colour: vec4<f32>,\n}\n"
         "@fragment\nfn fs_main(in: VertexOutput) -> Out {\n"
         "    return Out(0.5, vec4<f32>(1.0));\n}\n",
         "is writing to frag_depth"},
        {"DeeplyNested",
         fs + "    return vec4<f32>(" + std::string(2000, '(') + "1.0" + std::string(2000, ')') +
             ");\n}\n",
         "maximum parser recursive depth reached"},
    };
}

class BrokenTexts : public ::testing::TestWithParam<BrokenText> {};

TEST_P(BrokenTexts, AreRefusedWithAnErrorText) {
    const auto& broken = GetParam();
    // Compared as a difference, because earlier tests in the same process may already have raised
    // the count.
    const auto uncaptured_before = gpu::uncaptured_error_count();
    // Starting at 7 rather than 0 lets the version check catch a reset as well as an increment.
    VersionedShader shader{test_support::required(compile_fragment(k_red), "red shader"), 7};

    auto recompiled = recompile(shader, broken.text);

    ASSERT_FALSE(recompiled);
    const std::string& error = recompiled.error().text;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find(broken.expected), std::string::npos) << error;
    // Fragments of object labels and of the bracketed form in which Dawn names objects; the
    // player's error text must contain none of them.
    for (const char* internal : {"[", "Frag Shader", "Trial", "Validated shader"}) {
        EXPECT_EQ(error.find(internal), std::string::npos)
            << "names '" << internal << "': " << error;
    }
    EXPECT_EQ(shader.version, 7u);
    EXPECT_EQ(shader.module.source(), join_with_header(k_red));
    EXPECT_EQ(gpu::uncaptured_error_count(), uncaptured_before);
}

// The generator turns each row's name into the test's suffix, so a failure or a filter names the
// row instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, BrokenTexts, ::testing::ValuesIn(broken_texts()),
                         [](const auto& p) { return std::string(p.param.name); });

// Where the first error stands, in lines of the player's body: the header's
// lines are not counted, and the text is compile_fragment's own.
struct LocatedError {
    const char* name;
    std::string body;
    // Empty when the error belongs to no single line, as with a missing fs_main or a binding that
    // the pipeline does not offer.
    std::optional<std::uint32_t> line;
};

void PrintTo(const LocatedError& located, std::ostream* out) {
    *out << located.name;
}

std::vector<LocatedError> located_errors() {
    const std::string fs = "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n";
    std::string comments;
    for (int i = 0; i < 10; ++i) comments += "// line " + std::to_string(i + 1) + "\n";
    return {
        {"FirstLine", "fn broken( {\n" + std::string(k_red), 1},
        {"UnknownNameOnLineThree", fs + "    return colour;\n}\n", 3},
        {"AfterTenCommentLines", comments + fs + "    return colour;\n}\n", 13},
        {"RedeclaredHeaderStruct", "struct Uniforms { a: f32 }\n" + std::string(k_red), 1},
        {"CrlfLineEnds", "// one\r\n// two\r\nfn broken( {\r\n" + std::string(k_red), 3},
        {"NoFsMain", "fn helper() {}\n", std::nullopt},
        {"ExtraBinding",
         "@group(0) @binding(5) var<uniform> extra: vec4<f32>;\n" + fs + "    return extra;\n}\n",
         std::nullopt},
    };
}

class LocatedErrors : public ::testing::TestWithParam<LocatedError> {};

TEST_P(LocatedErrors, NameTheBodyLineOfTheFirstError) {
    const auto& located = GetParam();
    auto compiled = compile_fragment(located.body);
    ASSERT_FALSE(compiled);
    // Compares optionals, so a row without a line fails if the error reports one.
    EXPECT_EQ(compiled.error().line, located.line) << compiled.error().text;
}

INSTANTIATE_TEST_SUITE_P(Table, LocatedErrors, ::testing::ValuesIn(located_errors()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CompileFragment, AcceptsTheWelcomeText) {
    auto compiled = compile_fragment(assets::welcome_wgsl);
    ASSERT_TRUE(compiled) << compiled.error().text;
    // The module keeps the joined text, header included, not just the player's body.
    EXPECT_EQ(compiled.value().source(), join_with_header(assets::welcome_wgsl));
}

// The header is 31 lines long: the joined text's line 32 is the body's first.
TEST(BodyLine, HeaderLinesHaveNoBodyLine) {
    // The first and last header lines give an empty result rather than 0 or a wrapped number. Past
    // them the body line is the joined line less 31, so 71 gives 40.
    EXPECT_EQ(shader::body_line(1), std::nullopt);
    EXPECT_EQ(shader::body_line(31), std::nullopt);
    EXPECT_EQ(shader::body_line(32), 1u);
    EXPECT_EQ(shader::body_line(71), 40u);
}

}  // namespace
}  // namespace glintvale::quadpipeline
