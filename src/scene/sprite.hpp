// The character sprite: a PNG compiled into the program, decoded to RGBA with
// 8 bits per channel, rows top first. Knows the PNG decoder and the quad
// pipeline's image record; nothing of the GPU or the game.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"
#include "quadpipeline/quad_pipeline.hpp"

namespace glintvale::scene {

// The embedded bytes of assets/sprites/character.png.
std::string_view character_png();

// Decodes PNG bytes to RGBA8, whatever channels the file stores; the
// decoder's reason when the bytes are not a PNG it can read.
Result<quadpipeline::TextureImage> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace glintvale::scene
