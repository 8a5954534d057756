// Scene frames drawn off screen and read back: the scene's own prepare and
// render steps into a square RGBA8 target on a Vulkan device of its own
// (lavapipe on a machine without a GPU), copied into a buffer and mapped.
// Rows come top first. For recordings of a run; knows the GPU layer and the
// scene renderer, nothing of the game.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "gpu/renderer_storage.hpp"
#include "scene/scene.hpp"

namespace glintvale::scene {

inline constexpr std::string_view k_capture_device_label = "Recording device";
inline constexpr std::string_view k_capture_texture_label = "Recording texture";
inline constexpr std::string_view k_capture_buffer_label = "Recording buffer";
inline constexpr std::string_view k_capture_encoder_label = "Recording command encoder";

class SceneCapture {
  public:
    // A target `side` pixels on a side; why not when the machine offers no
    // Vulkan device.
    static Result<SceneCapture> create(std::uint32_t side);

    // Draws `primitive` over the whole target as a frame of the window
    // draws it, and reads it back: side * side * 4 bytes. The device's
    // reason when the read-back fails or `timeout` passes.
    Result<std::vector<std::uint8_t>> draw(
        const Primitive& primitive, std::chrono::nanoseconds timeout = gpu::k_request_timeout);

    [[nodiscard]] std::uint32_t side() const { return side_; }

  private:
    SceneCapture(gpu::Context context, std::uint32_t side);

    // Creation order; released in reverse (the pipelines in the storage
    // before the device).
    gpu::Context context_;
    std::uint32_t side_;
    std::uint32_t padded_row_bytes_;
    gpu::Texture texture_;
    gpu::TextureView view_;
    gpu::Buffer buffer_;
    gpu::RendererStorage storage_;
};

}  // namespace glintvale::scene
