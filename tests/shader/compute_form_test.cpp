// The compute form of a fragment body: stage and I/O attributes go, wherever
// and however they are written, and nothing else changes; a variable at
// module scope is refused; the form of every solution validates as the
// start of a compute shader.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rules/level/level_name.hpp"
#include "rules/level/solutions.hpp"
#include "shader/compute_form.hpp"
#include "shader/shader.hpp"

namespace glintvale::shader {
namespace {

// Two tables of WGSL snippets and two direct tests go from the parts to the whole: attribute
// removal alone, the refusal of module variables, the header, and last the real solutions. The
// earlier tests look at text or at the refusal, while the last one hands the result to the
// validator, because text that looks right may still not be valid WGSL. A table row's name becomes
// the test's suffix, so it must be unique in its table and hold just letters, digits and
// underscores.
struct Stripping {
    std::string_view name;
    std::string_view text;
    std::string_view expected;
};

// Each attribute leaves one space behind, beside the blanks around it.
class StageAttributes : public ::testing::TestWithParam<Stripping> {};

TEST_P(StageAttributes, AreTakenOutAndNothingElse) {
    EXPECT_EQ(without_stage_attributes(GetParam().text), GetParam().expected);
}

// The blanks in the expected texts are exact. In compute_entry two attributes turn into one space
// each and the blank after each stays, which gives the four spaces before fn. A comment inside an
// attribute goes with it, and an argument list that is never closed is taken to the end of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, StageAttributes,
    ::testing::Values(
        Stripping{"entry_point",
                  "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32>",
                  " \nfn fs_main(in: VertexOutput) ->   vec4<f32>"},
        Stripping{"spaced_and_commented", "@ /* why */ fragment fn f() -> @location ( 0 ) f32",
                  "  fn f() ->   f32"},
        Stripping{"nested_arguments",
                  "@builtin(position) p: vec4<f32>, @interpolate(flat, "
                  "either) c: u32, @invariant q: f32",
                  "  p: vec4<f32>,   c: u32,   q: f32"},
        Stripping{
            "other_attributes_stay",
            "@group(0) @binding(1) var<uniform> s: f32; "
            "@must_use fn g() -> i32 { return 1; }",
            "@group(0) @binding(1) var<uniform> s: f32; @must_use fn g() -> i32 { return 1; }"},
        Stripping{"compute_entry", "@compute @workgroup_size(8, 1) fn k() {}", "    fn k() {}"},
        Stripping{"in_comments_kept", "// @fragment\n/* @location(0) /* @builtin(x) */ */ fn f()",
                  "// @fragment\n/* @location(0) /* @builtin(x) */ */ fn f()"},
        Stripping{"longer_names_stay", "@fragmentary fn f() @locations(2)",
                  "@fragmentary fn f() @locations(2)"},
        Stripping{"unclosed_arguments", "@location(0", " "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct Variables {
    std::string_view name;
    std::string_view body;
    bool refused;
};

class ModuleVariables : public ::testing::TestWithParam<Variables> {};

TEST_P(ModuleVariables, AreRefusedOnlyAtModuleScope) {
    const auto form = compute_form(GetParam().body);
    EXPECT_EQ(!form, GetParam().refused);
    // The error may be read only when there is no value, so a row that wrongly succeeds fails at
    // the check above.
    if (!form) {
        EXPECT_NE(form.error().find("module scope"), std::string::npos);
    }
}

// In after_an_unbalanced_brace the extra closing brace would take a plain depth count to -1. The
// variable after it must still count as being at module scope, so a test for a depth of exactly
// zero would miss it.
INSTANTIATE_TEST_SUITE_P(
    Table, ModuleVariables,
    ::testing::Values(
        Variables{"private", "var<private> n: f32;\nfn f() {}", true},
        Variables{"after_a_function", "fn f() { var a = 1; }\nvar<private> n: i32 = 2;", true},
        Variables{"inside_functions", "fn f() { var a = 1; { var b = a; } }", false},
        Variables{"in_a_comment", "// var<private> n: f32;\n/* var x */ fn f() {}", false},
        Variables{"in_longer_names", "const variance = 1.0; fn f() -> f32 { return variance; }",
                  false},
        Variables{"after_an_unbalanced_brace", "fn f() { } } var<private> n: f32;", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ComputeHeader, IsTheHeaderWithPrivateUniformsAndNoStageAttributes) {
    const std::string_view header = compute_header();
    EXPECT_NE(header.find("var<private> uniforms: Uniforms;"), std::string_view::npos);
    EXPECT_EQ(header.find("var<uniform>"), std::string_view::npos);
    // No attribute at all may remain, so the group and binding of the uniform variable must go
    // together with its address space.
    EXPECT_EQ(header.find('@'), std::string_view::npos);
    EXPECT_NE(header.find("clip_position: vec4<f32>,"), std::string_view::npos);
    EXPECT_NE(header.find("xy: vec2<f32>,"), std::string_view::npos);
}

// Each solution's form, with a kernel that calls fs_main the way the
// stepping kernel does, validates.
TEST(ComputeForm, OfEverySolutionIsCallableFromAComputeEntryPoint) {
    // The caller declares neither VertexOutput nor uniforms, so the form has to bring both.
    // Assigning to uniforms is valid because the variable is private there; one in the uniform
    // address space is read-only. The leading line feed keeps the caller apart from a body that
    // ends in a line comment.
    constexpr std::string_view k_caller =
        "\n@compute @workgroup_size(1) fn caller() {\n"
        "    var point: VertexOutput;\n"
        "    uniforms = Uniforms(1.0, 0.1, vec2<f32>(0.5, 0.5));\n"
        "    let colour: vec4<f32> = fs_main(point);\n"
        "}\n";
    for (const level::LevelName name : level::k_level_names) {
        auto form = compute_form(level::solution(name));
        ASSERT_TRUE(form) << form.error();
        auto validated = validate_shader(form.value() + std::string(k_caller));
        EXPECT_TRUE(validated) << level::display_text(name) << ": " << validated.error().text;
        // The fragment stage's own text still needs its attributes.
        auto plain = validate_shader(form.value());
        EXPECT_TRUE(plain) << plain.error().text;
    }
}

}  // namespace
}  // namespace glintvale::shader
