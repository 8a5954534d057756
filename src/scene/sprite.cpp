// PNG decoding with stb_image. libstb.so carries the decoder's definitions,
// so this file includes only its declarations.
#include "scene/sprite.hpp"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "assets/character_sprite.hpp"

namespace glintvale::scene {

namespace {

// Used both as the channel count asked of the decoder and in the size of the copy below; the two
// must agree, or memcpy would run past the decoded pixels.
constexpr int k_channels = 4;

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::string_view character_png() {
    return assets::character_png;
}

Result<quadpipeline::TextureImage> decode_png(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Error{"PNG is too large"};
    int width = 0;
    int height = 0;
    // Receives the file's own channel count, such as 3 for RGB; the returned pixels still have
    // four.
    int stored_channels = 0;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &stored_channels, k_channels));
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return Error{std::string("Could not decode PNG: ") +
                     (reason != nullptr ? reason : "unknown reason")};
    }
    quadpipeline::TextureImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    // Widening the first factor makes the whole product std::size_t: 100 by 50 pixels need 20000
    // bytes.
    image.pixels.resize(std::size_t{image.width} * image.height * k_channels);
    std::memcpy(image.pixels.data(), pixels.get(), image.pixels.size());
    return image;
}

}  // namespace glintvale::scene
