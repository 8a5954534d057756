
// Link segments: the unit tube (along model +y, radius 1) stretched from the
// segment's start to its end and bent to follow the two end tangents.
struct LinkVertex {
    @location(0) position: vec3<f32>,
    @location(1) normal: vec3<f32>,
    @location(2) colour: vec3<f32>,
    @location(3) start_position: vec2<f32>,
    @location(4) end_position: vec2<f32>,
    @location(5) start_direction: vec2<f32>,
    @location(6) end_direction: vec2<f32>,
    @location(7) radius: f32,
};

@vertex
fn vs_main(vertex: LinkVertex) -> VertexOutput {
    let p = vertex.position;
    let n = vertex.normal;
    let t = p.y;
    let s = mix(vertex.start_position, vertex.end_position, t);
    let d = mix(vertex.start_direction, vertex.end_direction, t);
    let side = vec2<f32>(d.y, -d.x);
    let w = vec3<f32>(s + side * p.x * vertex.radius, p.z * vertex.radius);
    var out: VertexOutput;
    out.position = to_clip(w, 0.5);
    out.world_normal = vec3<f32>(n.x * side.x, n.x * side.y, n.z);
    out.colour = vec3<f32>(0.5, 0.5, 0.5);
    out.world_position = w;
    return out;
}
