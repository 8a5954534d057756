// Fragment bodies for tests and benchmarks: one returning a colour computed
// from x and y (in.xy), and seeded random ones that read nothing but in.xy,
// each valid WGSL. Plain text; knows nothing of the GPU.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace glintvale::test_support {

// A fragment body returning `colour`, a WGSL vec4<f32> expression of
// `x` and `y` (in.xy).
inline std::string returning(std::string_view colour) {
    return "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
           "    let x = in.xy.x;\n    let y = in.xy.y;\n    return " +
           std::string(colour) + ";\n}\n";
}

// A random expression of x and y built from functions defined for every
// argument, so that each seed gives a valid static body.
class RandomShader {
  public:
    explicit RandomShader(std::uint32_t seed) : random_(seed) {}

    std::string body() {
        return returning("vec4<f32>(" + expression(4) + ", " + expression(4) + ", " +
                         expression(4) + ", " + expression(2) + ")");
    }

  private:
    std::string expression(int depth) {
        const int leaf = depth == 0 ? 0 : pick(9);
        switch (leaf) {
            case 0:
                return pick(3) == 0 ? constant() : (pick(2) == 0 ? "x" : "y");
            case 1:
                return "(" + expression(depth - 1) + " + " + expression(depth - 1) + ")";
            case 2:
                return "(" + expression(depth - 1) + " * " + constant() + ")";
            case 3:
                return "sin(" + constant() + " * " + expression(depth - 1) + ")";
            case 4:
                return "fract(" + expression(depth - 1) + " * " + constant() + ")";
            case 5:
                return "step(" + expression(depth - 1) + ", " + expression(depth - 1) + ")";
            case 6:
                return "mix(" + expression(depth - 1) + ", " + expression(depth - 1) + ", " +
                       expression(depth - 1) + ")";
            case 7:
                return "abs(" + expression(depth - 1) + " - " + constant() + ")";
            default:
                return "max(" + expression(depth - 1) + ", " + expression(depth - 1) + ")";
        }
    }

    std::string constant() {
        std::ostringstream text;
        text << std::uniform_real_distribution<float>(-20.0F, 20.0F)(random_);
        std::string digits = text.str();
        if (digits.find_first_of(".e") == std::string::npos) digits += ".0";
        return digits;
    }

    int pick(int choices) { return std::uniform_int_distribution<int>(0, choices - 1)(random_); }

    std::mt19937 random_;
};

}  // namespace glintvale::test_support
