// Offscreen target, submission, waiting and read-back for the node pipeline.
#include "offscreen.hpp"

#include <fstream>
#include <utility>

#include "support/offscreen.hpp"

namespace glintvale::nodes::pipeline::testing {

// The context has to be in place before resize_target, which creates the texture on its device. A
// failed context is passed on as the error, and no target is made.
Result<Offscreen> Offscreen::create(Extent size) {
    auto context = gpu::Context::create(gpu::Backend::Vulkan, "Node pipeline offscreen device");
    if (!context) return Error{context.error()};
    Offscreen offscreen;
    offscreen.context = std::move(context).value();
    offscreen.resize_target(size);
    return offscreen;
}

// Texture, view and size change together, because bounds() and read() rely on the size matching
// the texture.
void Offscreen::resize_target(Extent size) {
    auto colour = test_support::create_colour_target(device(), "Node pipeline offscreen target",
                                                     size.width, size.height, k_target_format);
    target = std::move(colour.texture);
    target_view = std::move(colour.view);
    target_size = size;
}

Status<TooManyInstancesError> Offscreen::prepare(NodePipeline& pipeline,
                                                 const GraphSnapshot& snapshot) {
    // The result is held back until the end, so the depth texture and the uniforms follow the new
    // frame even when the instance lists are refused. The depth texture has to match the target's
    // size before a pass can use both.
    auto written = pipeline.update_instance_buffers(queue(), snapshot.nodes, snapshot.links,
                                                    snapshot.handles, snapshot.sockets);
    pipeline.resize_viewport(device(), target_size);
    pipeline.update_uniforms(queue(), bounds(), snapshot.pan, snapshot.zoom,
                             snapshot.mouse_position, snapshot.radial_menu);
    return written;
}

void Offscreen::render(const NodePipeline& pipeline) {
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
    (void)pipeline.render(encoder.get(), view(), bounds());
    submit(std::move(encoder));
}

void Offscreen::frame(const GraphPrimitive& primitive, gpu::RendererStorage& storage) {
    // The widget's bounds and its clip rectangle both span the target, so nothing is cut off.
    const gpu::WidgetBounds widget{bounds(), {0, 0, target_size.width, target_size.height}};
    primitive.prepare(gpu::PrepareContext{instance(),
                                          device(),
                                          queue(),
                                          k_target_format,
                                          {target_size.width, target_size.height},
                                          storage,
                                          widget});
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
    // The render step receives no device or queue, only the storage, so prepare has to run first
    // and leave there whatever the pass needs.
    primitive.render(gpu::RenderContext{encoder.get(), view(), storage, widget});
    submit(std::move(encoder));
}

void Offscreen::clear(WGPUColor colour) {
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
    WGPURenderPassColorAttachment attachment{};
    attachment.view = view();
    // The target is a 2D texture, and WebGPU accepts a slice index only for 3D views. The zero
    // left by the initialiser would count as slice 0 and fail validation.
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    // The load operation does the filling, so the pass needs no pipeline or draw. Store keeps the
    // colour for later passes and for read().
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = colour;
    WGPURenderPassDescriptor descriptor{};
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    auto pass = gpu::RenderPassEncoder::adopt(
        wgpuCommandEncoderBeginRenderPass(encoder.get(), &descriptor));
    // The pass must end before submit() finishes the encoder, as an encoder with an open pass
    // cannot be finished.
    wgpuRenderPassEncoderEnd(pass.get());
    submit(std::move(encoder));
}

// Takes the encoder by value because finishing uses it up. Returns without waiting for the GPU.
void Offscreen::submit(gpu::CommandEncoder encoder) {
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue(), 1, submitted);
}

void Offscreen::wait_idle() {
    WGPUQueueWorkDoneCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    // The callback is empty because only completion matters. In this mode it runs only from a wait
    // on its future, which the next call does.
    callback.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    (void)gpu::wait(instance(), wgpuQueueOnSubmittedWorkDone(queue(), callback));
}

Image Offscreen::read() {
    auto read =
        test_support::read_rgba8(instance(), device(), queue(), target.get(), target_size.width,
                                 target_size.height, "Node pipeline offscreen read-back");
    // Starts with width x height zeroed pixels, so at() stays within the vector even when the
    // mapping fails and the image returns early with read_back false.
    Image image{target_size.width, target_size.height,
                std::vector<Rgba>(std::size_t{target_size.width} * target_size.height), false};
    if (!read.mapped) return image;
    image.pixels = std::move(read.pixels);
    image.read_back = true;
    return image;
}

bool write_ppm(const Image& image, const std::string& path) {
    // Binary mode keeps pixel bytes equal to a newline from being translated on platforms that do
    // so.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (const Rgba& pixel : image.pixels) {
        // P6 holds three bytes per pixel, so alpha is dropped. An 800 x 400 picture is a 15-byte
        // header plus 960,000 bytes.
        out.write(reinterpret_cast<const char*>(pixel.data()), 3);
    }
    // A failed open or write leaves the stream in a failed state, so one check at the end covers
    // the steps above.
    return static_cast<bool>(out);
}

}  // namespace glintvale::nodes::pipeline::testing
