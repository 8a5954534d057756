// Sockets: soft white discs on the background quad, one per instance, grown
// when highlighted, just above the node tops.
struct Uniforms {
    scale: f32,
    aspect_ratio: f32,
    offset: vec2<f32>,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;

struct SocketVertex {
    @location(0) position: vec3<f32>,
    @location(1) uv: vec2<f32>,
    @location(3) instance_position: vec2<f32>,
    @location(4) selected: f32,
};

struct SocketOutput {
    @builtin(position) clip_position: vec4<f32>,
    @location(0) xy: vec2<f32>,
};

@vertex
fn vs_main(vertex: SocketVertex) -> SocketOutput {
    let size = mix(0.2, 0.3, vertex.selected);
    let w = size * (vertex.position - vec3<f32>(0.5, 0.5, 0.0)) +
            vec3<f32>(vertex.instance_position, 0.5);
    var out: SocketOutput;
    out.xy = vec2<f32>(2.0 * vertex.uv.x - 1.0, 2.0 * (1.0 - vertex.uv.y) - 1.0);
    out.clip_position = vec4<f32>(w.x * uniforms.scale + uniforms.offset.x,
                                  w.y * uniforms.scale * uniforms.aspect_ratio + uniforms.offset.y,
                                  w.z * uniforms.scale + 0.5, 1.0);
    return out;
}

// Hermite step written out, falling from 1 at r = 0.9 to 0 at r = 1.
fn hermite(a: f32, b: f32, x: f32) -> f32 {
    let t = clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

@fragment
fn fs_main(vertex: SocketOutput) -> @location(0) vec4<f32> {
    let r = dot(vertex.xy, vertex.xy);
    return vec4<f32>(1.0, 1.0, 1.0, hermite(1.0, 0.9, r));
}
