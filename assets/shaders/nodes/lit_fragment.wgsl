
// A fixed main light plus a point light that follows the pointer, 0.8 above
// the plane. The result is left unclamped.
@fragment
fn fs_main(vertex: VertexOutput) -> @location(0) vec4<f32> {
    let light = vec3<f32>(uniforms.mouse_position, 0.8);
    let main_light = normalize(vec3<f32>(0.8, -0.2, -0.9));
    let v = vertex.world_position - light;
    let l = v / pow(dot(v, v), 1.5);
    let normal = vertex.world_normal;
    let shade = -1.2 * dot(normal, main_light) - 0.8 * dot(normal, l);
    return vec4<f32>(shade * vertex.colour, 1.0);
}
