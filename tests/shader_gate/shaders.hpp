// Bodies the gate tests and benchmarks judge: plain ones that draw at once,
// and ones built to stall the driver or the compiler.
#pragma once

#include <string>
#include <string_view>

namespace glintvale::shader_gate::test_shaders {

inline std::string solid(std::string_view colour) {
    return "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
           "    return vec4<f32>(" +
           std::string(colour) + ");\n}\n";
}

// A billion iterations for every pixel: one 3 x 3 sample alone takes
// seconds on the software driver.
inline constexpr std::string_view k_billion_loop =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    var total = 0.0;\n"
    "    for (var i = 0u; i < 1000000000u; i = i + 1u) {\n"
    "        total = total + sin(f32(i) * in.xy.x);\n"
    "    }\n"
    "    return vec4<f32>(fract(total), in.xy, 1.0);\n}\n";

// A valid chain of `depth` functions, each calling the one before: thousands
// deep, it takes the compiler seconds. (Named g0, g1, ...: a function f32
// would hide the type.)
inline std::string call_chain(int depth) {
    std::string body = "fn g0(x: f32) -> f32 { return x + 1.0; }\n";
    for (int i = 1; i < depth; ++i) {
        body += "fn g" + std::to_string(i) + "(x: f32) -> f32 { return g" + std::to_string(i - 1) +
                "(x) * 0.5; }\n";
    }
    body +=
        "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    return vec4<f32>(g" +
        std::to_string(depth - 1) + "(in.xy.x), 0.0, 0.0, 1.0);\n}\n";
    return body;
}

}  // namespace glintvale::shader_gate::test_shaders
