// Draws the node pipeline into an offscreen RGBA8 texture on the real Vulkan
// device (lavapipe on a machine without a GPU) and reads the picture back.
// Shared by the pipeline's tests, its benchmark and the preview writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "gpu/renderer_storage.hpp"
#include "nodes/pipeline/graph_primitive.hpp"
#include "nodes/pipeline/node_pipeline.hpp"
#include "nodes/pipeline/snapshot.hpp"
#include "support/offscreen.hpp"

namespace glintvale::nodes::pipeline::testing {

inline constexpr WGPUTextureFormat k_target_format = WGPUTextureFormat_RGBA8Unorm;

using test_support::Rgba;

// Rows top first.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgba> pixels;  // width x height; black when the read-back failed
    bool read_back = false;

    const Rgba& at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

class Offscreen {
  public:
    static Result<Offscreen> create(Extent size);

    // A new target of `size`; the pipeline keeps its own depth texture.
    void resize_target(Extent size);

    // What a frame's prepare step does with a snapshot: the instance lists,
    // the depth texture for the target's size, the uniform block for a
    // widget covering the whole target.
    Status<TooManyInstancesError> prepare(NodePipeline& pipeline, const GraphSnapshot& snapshot);
    // Records the pass over the whole target and submits it.
    void render(const NodePipeline& pipeline);
    // One frame as the toolkit runs a custom widget over the whole target:
    // the primitive's prepare and render steps with `storage`, then submit.
    void frame(const GraphPrimitive& primitive, gpu::RendererStorage& storage);
    // Fills the target with one colour.
    void clear(WGPUColor colour);
    // Blocks until the GPU has finished everything submitted.
    void wait_idle();
    Image read();

    WGPUDevice device() const { return context.device.get(); }
    WGPUQueue queue() const { return context.queue.get(); }
    WGPUInstance instance() const { return context.instance.get(); }
    WGPUTextureView view() const { return target_view.get(); }
    Extent size() const { return target_size; }
    Rect bounds() const {
        return {0.0f, 0.0f, static_cast<float>(target_size.width),
                static_cast<float>(target_size.height)};
    }

    void submit(gpu::CommandEncoder encoder);

    gpu::Context context;
    gpu::Texture target;
    gpu::TextureView target_view;
    Extent target_size;
};

// Writes a binary PPM (P6) of the picture.
bool write_ppm(const Image& image, const std::string& path);

}  // namespace glintvale::nodes::pipeline::testing
