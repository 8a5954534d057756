// The five reference solutions, stored verbatim: the texts below are byte for
// byte what "Load solution" puts into the code editor, so keep their LF line
// ends and the line feed after the closing brace.
#include "rules/level/solutions.hpp"

namespace glintvale::level {

namespace {

// Holds five WGSL fragment shaders and picks one by level name. Each returns blue 0.1 for ground
// and 1.1 for open space, mostly by testing y against a floor height with step. The raw strings
// start right after the opening bracket, which leaves no blank first line, and solution returns
// views of these constants, valid for the whole run.
constexpr std::string_view k_ramp = R"wgsl(//A ramp using the step function.

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    return vec4<f32>(0.1,0.1,0.1+step(0.7,y + 0.4*x), 1.0);
}
)wgsl";

// Left of x 0.49 the floor is 0.7 + 0.4x; from there on it is 0, so the goal column at 512 / 1024
// = 0.5 is open from top to bottom.
constexpr std::string_view k_cliff = R"wgsl(// Using the mix function to partition the level
// An if statement could also be used

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    let t = mix(0.7+0.4*x,0.0,step(0.49,x));
    return vec4<f32>(0.1,0.1,0.1+step(t,y), 1.0);
}
)wgsl";

// The left wall reaches x 0.45 after 2.5 seconds (0.4 * 2.5 = 1), leaving a shaft up to 0.55 whose
// floor rises by 0.05, or 51.2 pixels, a second.
constexpr std::string_view k_tower = R"wgsl(// A time-based solution
// Can you make a faster solution?

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    let time = uniforms.time;
    let left_wall = 1.0-step(mix(0.0,0.45,clamp(0.4*time,0.0,1.0)), x);
    let right_wall = step(0.55, x);
    return vec4<f32>(0.1,0.1,0.1+step(0.08+0.05*time+left_wall+right_wall,y), 1.0);
}
)wgsl";

constexpr std::string_view k_zigzag = R"wgsl(// To make a zigzag we can use sin or modulo
// But is this the fastest solution?

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    return vec4<f32>(0.1,0.1,0.1+step(0.49+0.06*sin(16*x+3.2),y), 1.0);
}
)wgsl";

constexpr std::string_view k_circle = R"wgsl(//Here's a pretty complex solution!
//Can you find a simpler one?

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    let time = uniforms.time;
    let r2 = dot(in.xy-0.5, in.xy-0.5);
    let centre = step(0.3,x)*1.0-(step(0.7,x));
    let updown = 1.6*step(0.5,x)-0.6;
    let elevator = step(0.1,10.0*(((y-0.09*updown*time) % 0.1+0.1) % 0.1));
    let walls = step(0.15,0.5-abs(x-0.5));
    let outer_circle = step(r2, 0.1);
    let inner_circle = 1.0-step(r2, 0.085);
    let parabola = step(y,0.6-5.0*(x-0.5)*(x-0.5));
    let circles = mix(inner_circle, outer_circle, parabola);
    let level = mix(elevator*walls, circles, centre);
    return vec4<f32>(0.1,0.1, 0.1+level, 1.0);
}
)wgsl";

}  // namespace

std::string_view solution(LevelName name) {
    switch (name) {
        case LevelName::Ramp:
            return k_ramp;
        case LevelName::Cliff:
            return k_cliff;
        case LevelName::Tower:
            return k_tower;
        case LevelName::ZigZag:
            return k_zigzag;
        case LevelName::Circle:
            return k_circle;
    }
    return {};
}

}  // namespace glintvale::level
