// The goal ring is opaque between r = 0.85 and 0.95 and fades to nothing at
// 0.8 and 1.0.
@fragment
fn fs_main(in: VertexOutputColour) -> @location(0) vec4<f32> {
    let q = 2.0 * (in.xy - 0.5);
    let r = dot(q, q);
    return vec4<f32>(in.colour, (1.0 - smoothstep(0.95, 1.0, r)) * smoothstep(0.8, 0.85, r));
}
