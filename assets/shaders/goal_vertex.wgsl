// One quad per goal, spanning its centre plus or minus instance_size.
@vertex
fn vs_main(model: VertexInputInstanced) -> VertexOutputColour {
    var out: VertexOutputColour;
    let p = 2.0 * model.instance_position - 2.0 * model.instance_size;
    out.xy = vec2<f32>(model.uv.x, 1.0 - model.uv.y);
    out.clip_position = vec4<f32>(
        4.0 * model.instance_size * model.position - vec3<f32>(1.0, 1.0, 0.0) + vec3<f32>(p, 0.0),
        1.0);
    out.colour = model.colour;
    return out;
}
