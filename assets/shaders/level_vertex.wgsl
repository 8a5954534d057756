// The level quad fills its target; xy is the level coordinate.
@vertex
fn vs_main(model: VertexInput) -> VertexOutput {
    var out: VertexOutput;
    out.xy = model.uv;
    out.clip_position = vec4<f32>(2.0 * model.position - vec3<f32>(1.0, 1.0, 0.0), 1.0);
    return out;
}
