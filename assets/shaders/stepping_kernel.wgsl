
// The automaton stepped ahead on the GPU, appended to the compute form of the
// player's shader (whose fs_main it calls). One invocation walks the steps in
// order: for each it evaluates fs_main at the nine level points around the
// character with that step's uniforms, stores the bytes a 3 x 3 RGBA8 target
// would hold, and moves the character by the move table, which the host
// builds from its own stepping rule. Every input of fs_main comes from a
// buffer the host wrote, so the values are exactly the host's and no
// expression of this kernel can be folded into the player's arithmetic.

struct GlintvaleSteppingParams {
    x: u32,
    y: u32,
    facing_left: u32,
    count: u32,
    character_size: f32,
    side: u32,
}

@group(0) @binding(0) var<uniform> glintvale_params: GlintvaleSteppingParams;
// The simulated time of each step to take, in order.
@group(0) @binding(1) var<storage, read> glintvale_times: array<f32>;
// Indexed by the solid pixels of the window (bit 3 * row + column) plus 512
// when facing left: dx + 1 in bits 0-1, dy + 1 in bits 2-3, a turn in bit 4.
@group(0) @binding(2) var<storage, read> glintvale_moves: array<u32, 1024>;
// Level pixel c as a level coordinate, for c from 0 to side - 1.
@group(0) @binding(3) var<storage, read> glintvale_coordinates: array<f32>;
// clip_position of the nine pixels of the 3 x 3 target, rows top first.
@group(0) @binding(4) var<storage, read> glintvale_clip_positions: array<vec4<f32>, 9>;
// Word 0: the steps taken. Then per step: x, y, and the nine pixels, each
// red | green << 8 | blue << 16 | alpha << 24.
@group(0) @binding(5) var<storage, read_write> glintvale_records: array<u32>;

const glintvale_record_words = 11u;
// What every pixel beyond the level holds: opaque black.
const glintvale_beyond_level = 0xff000000u;

// The byte an RGBA8 unorm target stores for a channel value: NaN gives 0;
// otherwise the value clamped to 0..1, times 255 in f32, rounded to the
// nearest integer with ties to even.
fn glintvale_unorm8(value: f32) -> u32 {
    if ((bitcast<u32>(value) & 0x7fffffffu) > 0x7f800000u) {
        return 0u;
    }
    return u32(round(clamp(value, 0.0, 1.0) * 255.0));
}

fn glintvale_pixel(colour: vec4<f32>) -> u32 {
    return glintvale_unorm8(colour.x) | (glintvale_unorm8(colour.y) << 8u) |
           (glintvale_unorm8(colour.z) << 16u) | (glintvale_unorm8(colour.w) << 24u);
}

// value + delta - 1 within 0..4294967295.
fn glintvale_moved(value: u32, delta: u32) -> u32 {
    if (delta == 0u) {
        return select(value - 1u, 0u, value == 0u);
    }
    if (delta == 2u) {
        return select(value + 1u, value, value == 0xffffffffu);
    }
    return value;
}

@compute @workgroup_size(1)
fn glintvale_step_ahead() {
    let side = glintvale_params.side;
    var x = glintvale_params.x;
    var y = glintvale_params.y;
    var facing_left = glintvale_params.facing_left != 0u;
    var taken = 0u;
    for (var step = 0u; step < glintvale_params.count; step++) {
        // The uniforms hold the character's position only within the level.
        if (x >= side || y >= side) {
            break;
        }
        uniforms = Uniforms(glintvale_times[step], glintvale_params.character_size,
                            vec2<f32>(glintvale_coordinates[x], glintvale_coordinates[y]));
        let record = 1u + step * glintvale_record_words;
        glintvale_records[record] = x;
        glintvale_records[record + 1u] = y;
        var solid = 0u;
        for (var k = 0u; k < 9u; k++) {
            // Column k % 3 shows x + column - 1, row k / 3 shows y + 1 - row;
            // below 0 wraps past the side, beyond the level as well.
            let px = x + k % 3u - 1u;
            let py = y + 1u - k / 3u;
            var pixel = glintvale_beyond_level;
            if (px < side && py < side) {
                var point: VertexOutput;
                point.clip_position = glintvale_clip_positions[k];
                point.xy = vec2<f32>(glintvale_coordinates[px], glintvale_coordinates[py]);
                pixel = glintvale_pixel(fs_main(point));
            }
            glintvale_records[record + 2u + k] = pixel;
            if (((pixel >> 16u) & 0xffu) < 128u) {
                solid |= 1u << k;
            }
        }
        let entry = glintvale_moves[solid | select(0u, 512u, facing_left)];
        x = glintvale_moved(x, entry & 3u);
        y = glintvale_moved(y, (entry >> 2u) & 3u);
        if (((entry >> 4u) & 1u) != 0u) {
            facing_left = !facing_left;
        }
        taken = step + 1u;
    }
    glintvale_records[0] = taken;
}
