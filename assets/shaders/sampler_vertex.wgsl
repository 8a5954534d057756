// The character's position lands at the centre of the target, and one target
// width covers 1 / scale level units. The quad reaches half a level past each
// edge of the level, so that no point of the level, its edges included, lies
// on an edge of the quad; what lies beyond the level is left out by the pass.
@group(0) @binding(1) var<uniform> scale: f32;

@vertex
fn vs_main(model: VertexInput) -> VertexOutput {
    var out: VertexOutput;
    let corner = 2.0 * model.position.xy - 0.5;
    let s = 2.0 * uniforms.character_position * scale;
    out.xy = 2.0 * model.uv - 0.5;
    out.clip_position = vec4<f32>(2.0 * corner * scale - s, model.position.z, 1.0);
    return out;
}
