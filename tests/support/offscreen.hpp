// Offscreen drawing for tests and benchmarks: a colour target to render into
// and the one blocking read-back of an RGBA8 texture, rows top first, that
// every test and benchmark uses. Uses the GPU layer only; knows nothing of the
// game or of any test framework.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::test_support {

using Rgba = std::array<std::uint8_t, 4>;

// A 2D texture with one mip level and one sample, and a view of all of it.
struct ColourTarget {
    gpu::Texture texture;
    gpu::TextureView view;
};

ColourTarget create_colour_target(WGPUDevice device, std::string_view label, std::uint32_t width,
                                  std::uint32_t height, WGPUTextureFormat format,
                                  WGPUTextureUsage usage = WGPUTextureUsage_RenderAttachment |
                                                           WGPUTextureUsage_CopySrc);

// Bytes in one row of a texture-to-buffer copy of `width` RGBA8 pixels: copy
// rows are aligned to 256 bytes.
constexpr std::uint32_t padded_row_bytes(std::uint32_t width) {
    return (width * 4 + 255) / 256 * 256;
}

struct ReadBack {
    WGPUWaitStatus wait = WGPUWaitStatus_Error;
    bool mapped = false;       // the map succeeded and its range was readable
    std::vector<Rgba> pixels;  // width x height, rows top first; empty unless mapped
};

// A map-read buffer that holds one copy of a width x height RGBA8 texture,
// made once and read back as often as it is copied into.
class RgbaReadBack {
  public:
    RgbaReadBack(WGPUDevice device, std::string_view label, std::uint32_t width,
                 std::uint32_t height);

    // Records the copy of all of `texture` into the buffer.
    void copy(WGPUCommandEncoder encoder, WGPUTexture texture) const;
    // After the copy's submission: blocks until the buffer is mapped, takes
    // its pixels without the row padding and unmaps it again.
    ReadBack read(WGPUInstance instance) const;

  private:
    std::uint32_t width_;
    std::uint32_t height_;
    gpu::Buffer buffer_;
};

// Copies `texture` (RGBA8, width x height) into a map-read buffer labelled
// `label` in a submission of its own, and blocks until it is mapped.
ReadBack read_rgba8(WGPUInstance instance, WGPUDevice device, WGPUQueue queue, WGPUTexture texture,
                    std::uint32_t width, std::uint32_t height, std::string_view label);

}  // namespace glintvale::test_support
