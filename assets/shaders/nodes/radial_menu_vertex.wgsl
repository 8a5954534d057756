
// The radial menu: one mesh at the menu position, above the nodes.
struct MenuVertex {
    @location(0) position: vec3<f32>,
    @location(1) normal: vec3<f32>,
    @location(2) colour: vec3<f32>,
};

@vertex
fn vs_main(vertex: MenuVertex) -> VertexOutput {
    let p = vertex.position;
    let n = vertex.normal;
    let centre = uniforms.radial_menu_position;
    let w = vec3<f32>(centre.x + p.x, centre.y - p.z, p.y);
    var out: VertexOutput;
    out.position = to_clip(w, 0.6);
    out.world_normal = vec3<f32>(n.x, -n.z, n.y);
    out.colour = vertex.colour;
    out.world_position = w;
    return out;
}
