// The sprite: a square of side character_size / 2 level units whose bottom
// edge is centred on the character's position.
@vertex
fn vs_main(model: VertexInput) -> VertexOutput {
    var out: VertexOutput;
    out.xy = vec2<f32>(model.uv.x, 1.0 - model.uv.y);
    let p = 2.0 * uniforms.character_position - vec2<f32>(0.5 * uniforms.character_size, 0.0);
    out.clip_position = vec4<f32>(
        uniforms.character_size * model.position - vec3<f32>(1.0, 1.0, 0.0) + vec3<f32>(p, 0.0),
        1.0);
    return out;
}
