// Shader assembly and validation against the real WGSL front end (Dawn's
// Null-backend device, no GPU needed).
#include "shader/shader.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string>

namespace glintvale::shader {
namespace {

// The tests follow a shader's text from assembly to verdict: the shared header is compared whole,
// joined to a body and passed to the validator, and then the functions that shorten an error
// message and decide whether a body is static are run over tables. The expected header is written
// out here and not taken from the function under test, so any change of spelling or order shows up
// as a failure. The tables pair a raw text with its exact result, and the static cases are
// validated first so that a typing slip in a snippet cannot pass as an answer. The last test runs
// in a child process, because what it checks happens at exit.
constexpr std::string_view k_expected_header =
    "struct VertexInput {\n"
    "    @location(0) position: vec3<f32>,\n"
    "    @location(1) uv: vec2<f32>,\n"
    "}\n"
    "\n"
    "struct VertexInputInstanced {\n"
    "    @location(0) position: vec3<f32>,\n"
    "    @location(1) uv: vec2<f32>,\n"
    "    @location(2) instance_position: vec2<f32>,\n"
    "    @location(3) instance_size: f32,\n"
    "    @location(4) colour: vec3<f32>,\n"
    "}\n"
    "\n"
    "struct VertexOutput {\n"
    "    @builtin(position) clip_position: vec4<f32>,\n"
    "    @location(0) xy: vec2<f32>,\n"
    "}\n"
    "\n"
    "struct VertexOutputColour {\n"
    "    @builtin(position) clip_position: vec4<f32>,\n"
    "    @location(0) xy: vec2<f32>,\n"
    "    @location(1) colour: vec3<f32>,\n"
    "}\n"
    "\n"
    "struct Uniforms {\n"
    "    time: f32,\n"
    "    character_size: f32,\n"
    "    character_position: vec2<f32>,\n"
    "}\n"
    "\n"
    "@group(0) @binding(0) var<uniform> uniforms: Uniforms;\n";

// The smallest body used here. It takes VertexOutput from the header, so it does not validate on
// its own.
constexpr std::string_view k_red =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(1.0, 0.0, 0.0, 1.0);\n}\n";

// The header is the contract with every player's shader: its names, order
// and final line feed must not drift.
TEST(ShaderHeader, IsExactlyTheSharedDeclarations) {
    EXPECT_EQ(shader_header(), k_expected_header);
}

TEST(ShaderHeader, JoiningIsPlainConcatenation) {
    EXPECT_EQ(join_with_header("x"), std::string(k_expected_header) + "x");
}

// Holds the function and not its text, so the body is fetched when the test runs and not while the
// suite is being registered.
struct BuiltIn {
    const char* name;
    std::string_view (*body)();
};

class BuiltInBody : public ::testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInBody, ValidatesBehindTheHeader) {
    auto result = validate_shader(join_with_header(GetParam().body()));
    EXPECT_TRUE(result) << result.error().text;
}

INSTANTIATE_TEST_SUITE_P(AllSix, BuiltInBody,
                         ::testing::Values(BuiltIn{"level_vertex", bodies::level_vertex},
                                           BuiltIn{"character_vertex", bodies::character_vertex},
                                           BuiltIn{"textured_fragment", bodies::textured_fragment},
                                           BuiltIn{"goal_vertex", bodies::goal_vertex},
                                           BuiltIn{"goal_fragment", bodies::goal_fragment},
                                           BuiltIn{"sampler_vertex", bodies::sampler_vertex}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ValidateShader, KeepsTheTextItValidated) {
    const std::string text = join_with_header(k_red);
    auto result = validate_shader(text);
    ASSERT_TRUE(result) << result.error().text;
    // The source is the whole joined text, header included, not just the player's body.
    EXPECT_EQ(result.value().source(), text);
}

TEST(ValidateShader, ErrorIsTheFrontEndMessageAlone) {
    auto result = validate_shader(
        "fn f() -> vec2<f32> {\n"
        "    return vec2<f32>(1.0) + vec3<f32>(1.0);\n}\n");
    ASSERT_FALSE(result);
    // No position, no label and none of the candidate overloads listed after it.
    EXPECT_EQ(result.error().text, "no matching overload for 'operator + (vec2<f32>, vec3<f32>)'");
}

TEST(ErrorTextForPlayer, KeepsTheFirstLineWithoutOurObjectNames) {
    // A bracketed object goes together with its surrounding parentheses and the blank before it,
    // so "stage ([...],) is" becomes "stage is". At the start of the text the blank after it goes
    // instead. A closing bracket inside a quoted label does not end the object, and a range such
    // as [0..3] or an object that is never closed stays as written. Doubled quotes become single
    // ones, and everything from the first line feed on is dropped.
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"Depth stencil state is not present when fragment stage ([ShaderModule \"Frag "
         "Shader\"],) is writing to frag_depth.",
         "Depth stencil state is not present when fragment stage is writing to frag_depth."},
        {"Entry point \"fs_main\" doesn't exist in the shader module [ShaderModule \"Frag "
         "Shader\"].\n - While validating fragment stage ([ShaderModule \"Frag Shader\"]).",
         "Entry point \"fs_main\" doesn't exist in the shader module."},
        {"[Invalid ShaderModule \"Sampler Frag Shader\"] is invalid.", "is invalid."},
        {"Two objects ([RenderPipeline \"A\"], [PipelineLayout]) differ.", "Two objects differ."},
        {"A label with a bracket [ShaderModule \"odd ] label\"] here.",
         "A label with a bracket here."},
        {"index 4 out of bounds [0..3]", "index 4 out of bounds [0..3]"},
        {"f(\"\"quoted\"\")", "f(\"quoted\")"},
        {"unclosed [ShaderModule \"Frag Shader", "unclosed [ShaderModule \"Frag Shader"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text_for_player(c.raw), c.shown) << c.raw;
}

// A static body reads nothing but the interpolated xy; everything else that
// tells one drawing of the level from another makes it not static, and so
// does any mention of a built-in value or a binding.
TEST(IsStatic, OnlyBodiesThatReadNothingButXy) {
    // Puts prelude at module scope ahead of an entry point that returns colour, which must be an
    // expression of type vec4<f32>.
    const auto returning = [](std::string_view prelude, std::string_view colour) {
        return std::string(prelude) +
               "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
               "    return " +
               std::string(colour) + ";\n}\n";
    };
    // Where the text alone cannot settle it, the answer leans to false. The uncalled function, the
    // word builtin in a comment and the body's own dpdy leave the picture unchanged from frame to
    // frame, yet those bodies count as not static.
    const struct {
        const char* what;
        std::string body;
        bool is_static;
    } cases[] = {
        {"a constant colour", std::string(k_red), true},
        {"xy through helpers, a private variable and discard",
         returning(
             "var<private> k: f32 = 2.0;\nfn f(v: vec2<f32>) -> f32 { return sin(k * v.x); }\n",
             "select(vec4<f32>(f(in.xy), in.xy.y, 0.5, 1.0), vec4<f32>(0.0), in.xy.x > 2.0)"),
         true},
        {"its own entry parameter at location 0",
         "@fragment\nfn fs_main(@location(0) p: vec2<f32>) -> @location(0) vec4<f32> {\n"
         "    return vec4<f32>(p, 0.0, 1.0);\n}\n",
         true},
        {"the time", returning("", "vec4<f32>(uniforms.time)"), false},
        {"the character", returning("", "vec4<f32>(uniforms.character_position, 0.0, 1.0)"), false},
        {"the uniforms in a function never called",
         returning("fn unused() -> f32 { return uniforms.character_size; }\n", "vec4<f32>(1.0)"),
         false},
        {"clip_position", returning("", "vec4<f32>(in.clip_position.xy / 4.0, 0.0, 1.0)"), false},
        {"a derivative", returning("", "vec4<f32>(dpdx(in.xy.x * in.xy.x))"), false},
        {"fwidthFine", returning("", "vec4<f32>(fwidthFine(in.xy.y))"), false},
        {"the position as a parameter of its own",
         "@fragment\nfn fs_main(@builtin(position) p: vec4<f32>) -> @location(0) vec4<f32> {\n"
         "    return p / 4.0;\n}\n",
         false},
        {"a uniform of its own at binding 0",
         returning("@group(0) @binding(0) var<uniform> mine: vec4<f32>;\n", "mine"), false},
        {"the word in a comment only", "// no builtin here\n" + std::string(k_red), false},
        {"a function of its own named like a derivative",
         returning("fn dpdy(v: f32) -> f32 { return v; }\n", "vec4<f32>(dpdy(in.xy.x))"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The body with its own uniform at binding 0 is valid beside the header's, because two
        // variables may share a binding as long as no single entry point uses both.
        auto valid = validate_shader(join_with_header(c.body));
        ASSERT_TRUE(valid) << valid.error().text;
        // Gets the body without the header. The header itself contains a built-in and a binding,
        // so the joined text would mention both in every case.
        EXPECT_EQ(is_static(c.body), c.is_static);
    }
}

TEST(StaticHeader, KeepsTheRecordsWithoutClipPositionOrTheUniformBinding) {
    const std::string_view header = static_header();
    // The search covers the whole struct, so xy must keep its location and be the sole field left.
    EXPECT_NE(header.find("struct VertexOutput {\n    @location(0) xy: vec2<f32>,\n}\n"),
              std::string_view::npos);
    EXPECT_EQ(header.find("clip_position"), std::string_view::npos);
    EXPECT_EQ(header.find("var<uniform>"), std::string_view::npos);
    // A body written for the full header must still compile, which needs VertexOutput to keep its
    // name.
    EXPECT_TRUE(validate_shader(std::string(header) + std::string(k_red)));
}

// At exit the validation device is released and its lost callback logs. The
// logger must still exist then, also when its first use came after the first
// validation (a sanitizer build reports the freed logger at exit otherwise).
TEST(ValidatorAtExit, LogsThroughALiveLoggerWhenTheLoggerCameAfterIt) {
    // This style starts the test program anew for the child, so no validator or logger made by an
    // earlier test is inherited and the order set up below is the real first use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child has to leave through std::exit, which runs the destructors of static objects; that
    // teardown is what is being tested. Code 2 marks a failed validation, so it cannot be taken
    // for a clean exit.
    EXPECT_EXIT(
        {
            if (!validate_shader(join_with_header(k_red))) std::exit(2);
            spdlog::warn("the logger's first use, after the first validation");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace glintvale::shader
