struct VertexInput {
    @location(0) position: vec3<f32>,
    @location(1) uv: vec2<f32>,
}

struct VertexInputInstanced {
    @location(0) position: vec3<f32>,
    @location(1) uv: vec2<f32>,
    @location(2) instance_position: vec2<f32>,
    @location(3) instance_size: f32,
    @location(4) colour: vec3<f32>,
}

struct VertexOutput {
    @builtin(position) clip_position: vec4<f32>,
    @location(0) xy: vec2<f32>,
}

struct VertexOutputColour {
    @builtin(position) clip_position: vec4<f32>,
    @location(0) xy: vec2<f32>,
    @location(1) colour: vec3<f32>,
}

struct Uniforms {
    time: f32,
    character_size: f32,
    character_position: vec2<f32>,
}

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
