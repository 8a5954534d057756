// The level as an image drawn elsewhere: rows top first, one texel per level
// pixel, shown as drawn.
@group(0) @binding(2) var level_image: texture_2d<f32>;
@group(0) @binding(3) var level_sampler: sampler;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    return textureSample(level_image, level_sampler, vec2<f32>(in.xy.x, 1.0 - in.xy.y));
}
