// The character's position lands at the centre of the target, and one target
// width covers 1 / scale level units.
@group(0) @binding(1) var<uniform> scale: f32;

@vertex
fn vs_main(model: VertexInput) -> VertexOutput {
    var out: VertexOutput;
    let s = 2.0 * uniforms.character_position * scale;
    out.xy = model.uv;
    out.clip_position = vec4<f32>(2.0 * model.position * scale - vec3<f32>(s, 0.0), 1.0);
    return out;
}
