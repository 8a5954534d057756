// Shared by the node, link, radial menu and lit fragment shaders.
struct VertexOutput {
    @builtin(position) position: vec4<f32>,
    @location(0) world_normal: vec3<f32>,
    @location(1) colour: vec3<f32>,
    @location(2) world_position: vec3<f32>,
};

struct Uniforms {
    scale: f32,
    aspect_ratio: f32,
    offset: vec2<f32>,
    mouse_position: vec2<f32>,
    radial_menu_position: vec2<f32>,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;

// A world point on the camera; height raises clip depth from `depth`.
fn to_clip(w: vec3<f32>, depth: f32) -> vec4<f32> {
    return vec4<f32>(w.x * uniforms.scale + uniforms.offset.x,
                     w.y * uniforms.scale * uniforms.aspect_ratio + uniforms.offset.y,
                     w.z * uniforms.scale + depth, 1.0);
}
