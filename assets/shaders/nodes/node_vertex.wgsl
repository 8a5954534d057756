
// Nodes and handles: the mesh lies in model XZ with +y up; it lands on the
// world plane at the instance's position, model -z pointing up the screen.
struct NodeVertex {
    @location(0) position: vec3<f32>,
    @location(1) normal: vec3<f32>,
    @location(2) colour: vec3<f32>,
    @location(3) node_position: vec2<f32>,
    @location(4) selected: f32,
};

@vertex
fn vs_main(vertex: NodeVertex) -> VertexOutput {
    let p = vertex.position;
    let n = vertex.normal;
    let w = vec3<f32>(vertex.node_position.x + p.x, vertex.node_position.y - p.z, p.y);
    var out: VertexOutput;
    out.position = to_clip(w, 0.5);
    out.world_normal = vec3<f32>(n.x, -n.z, n.y);
    out.colour = vertex.colour + vec3<f32>(0.2 * vertex.selected);
    out.world_position = w;
    return out;
}
