// Welcome to Glintvale!
// Here's how it works:
// Your shader creates the level.
// Pixels are solid if the blue channel is less than 0.5, otherwise air.
// On the ground, the character walks until they hit a wall more than
// a pixel high, then walks back in the opposite direction.
// If the floor rises by one pixel, the character will climb with it.
//
// Your objective is to make the character touch each goal circle!
//
// Here's what you have in scope:
// Uniforms {
//     time : f32, - time in seconds since the level started
//     character_size: f32, - the size of the character
//     character_position: vec2<f32> - 0,0 bottom left, 1,1 top right
// }
// VertexOutput {
//     clip_position: vec4<f32>, - don't worry about this!
//     xy: vec2<f32>, - pixel position. 0,0 bottom left, 1,1 top right
// }
// The output is four RGBA colour channels, ranging from 0.0 to 1.0.

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
    let x = in.xy.x;
    let y = in.xy.y;
    return vec4<f32>(in.xy, step(0.5,y), 1.0);
}
