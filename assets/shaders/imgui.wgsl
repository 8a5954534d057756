// Draws Dear ImGui's vertex lists: positions in logical pixels, one texture
// per draw command, colours in sRGB that are linearised when the target
// stores sRGB itself. Solid fills point at the font atlas's white texel; they
// skip the texture read, which dominates a frame on a software rasteriser
// (an image texel at exactly that coordinate would read as white).
struct Uniforms {
    scale: vec2<f32>,
    translate: vec2<f32>,
    white_uv: vec2<f32>,
    linearise: f32,
}

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
@group(0) @binding(1) var texture_sampler: sampler;
@group(1) @binding(0) var texture: texture_2d<f32>;

struct VertexInput {
    @location(0) position: vec2<f32>,
    @location(1) uv: vec2<f32>,
    @location(2) colour: vec4<f32>,
}

struct VertexOutput {
    @builtin(position) clip_position: vec4<f32>,
    @location(0) uv: vec2<f32>,
    @location(1) colour: vec4<f32>,
}

@vertex
fn vs_main(in: VertexInput) -> VertexOutput {
    var out: VertexOutput;
    out.clip_position = vec4<f32>(in.position * uniforms.scale + uniforms.translate, 0.0, 1.0);
    out.uv = in.uv;
    out.colour = in.colour;
    return out;
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    var colour = in.colour;
    if (uniforms.linearise > 0.5) {
        colour = vec4<f32>(pow(colour.rgb, vec3<f32>(2.2)), colour.a);
    }
    if (all(abs(in.uv - uniforms.white_uv) < vec2<f32>(1e-6))) {
        return colour;
    }
    return colour * textureSampleLevel(texture, texture_sampler, in.uv, 0.0);
}
