// The editor's background: a full-viewport quad behind everything with a grid
// that follows the zoom and pan.
struct Uniforms {
    scale: f32,
    aspect_ratio: f32,
    offset: vec2<f32>,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;

struct QuadVertex {
    @location(0) position: vec3<f32>,
    @location(1) uv: vec2<f32>,
};

struct QuadOutput {
    @builtin(position) clip_position: vec4<f32>,
    @location(0) xy: vec2<f32>,
};

@vertex
fn vs_main(vertex: QuadVertex) -> QuadOutput {
    var out: QuadOutput;
    out.clip_position = vec4<f32>(2.0 * vertex.position.x - 1.0, 2.0 * vertex.position.y - 1.0,
                                  0.1, 1.0);
    out.xy = vertex.uv;
    return out;
}

// Hermite step written out: the lower edge may lie above the upper one, which
// makes it fall from 1 to 0.
fn hermite(a: vec2<f32>, b: vec2<f32>, x: vec2<f32>) -> vec2<f32> {
    let t = clamp((x - a) / (b - a), vec2<f32>(0.0), vec2<f32>(1.0));
    return t * t * (3.0 - 2.0 * t);
}

@fragment
fn fs_main(vertex: QuadOutput) -> @location(0) vec4<f32> {
    let k = 5.0 / uniforms.scale;
    let uv = fract((vertex.xy - 0.5 - 0.5 * uniforms.offset) * k);
    let line_aa = fwidth(vertex.xy * k);
    let line_width = min(max(line_aa.x, 0.1), 0.5);
    let brightness = saturate(0.1 / line_width);
    let g = 1.0 - abs(fract(uv) * 2.0 - 1.0);
    let grid2 = hermite(vec2<f32>(line_width) + line_aa, vec2<f32>(line_width) - line_aa, g);
    let grid = mix(grid2.x, 1.0, grid2.y) * brightness;
    return vec4<f32>(vec3<f32>(0.05 + 0.05 * grid), 1.0);
}
