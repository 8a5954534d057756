// Offscreen target, submission, waiting and read-back for the node pipeline.
#include "offscreen.hpp"

#include <cstring>
#include <fstream>
#include <utility>

#include "gpu/strings.hpp"

namespace glintvale::nodes::pipeline::testing {

namespace {

std::uint32_t row_bytes(std::uint32_t width) {
    return (width * 4 + 255) / 256 * 256;
}

}  // namespace

gpu::Result<Offscreen> Offscreen::create(PhysicalSize size) {
    auto context = gpu::Context::create(gpu::Backend::Vulkan, "Node pipeline offscreen device");
    if (!context) return gpu::Error{context.error()};
    Offscreen offscreen;
    offscreen.context = std::move(context).value();
    offscreen.resize_target(size);
    return offscreen;
}

void Offscreen::resize_target(PhysicalSize size) {
    WGPUTextureDescriptor descriptor{};
    descriptor.label = gpu::view("Node pipeline offscreen target");
    descriptor.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = {size.width, size.height, 1};
    descriptor.format = k_target_format;
    descriptor.mipLevelCount = 1;
    descriptor.sampleCount = 1;
    target = gpu::Texture::adopt(wgpuDeviceCreateTexture(device(), &descriptor));
    target_view = gpu::TextureView::adopt(wgpuTextureCreateView(target.get(), nullptr));
    target_size = size;
}

graph::Status<TooManyInstancesError> Offscreen::prepare(NodePipeline& pipeline,
                                                        const GraphSnapshot& snapshot) {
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

void Offscreen::clear(WGPUColor colour) {
    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
    WGPURenderPassColorAttachment attachment{};
    attachment.view = view();
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = colour;
    WGPURenderPassDescriptor descriptor{};
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    auto pass = gpu::RenderPassEncoder::adopt(
        wgpuCommandEncoderBeginRenderPass(encoder.get(), &descriptor));
    wgpuRenderPassEncoderEnd(pass.get());
    submit(std::move(encoder));
}

void Offscreen::submit(gpu::CommandEncoder encoder) {
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue(), 1, submitted);
}

void Offscreen::wait_idle() {
    WGPUQueueWorkDoneCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    (void)gpu::wait(instance(), wgpuQueueOnSubmittedWorkDone(queue(), callback));
}

Image Offscreen::read() {
    const std::uint32_t stride = row_bytes(target_size.width);
    WGPUBufferDescriptor descriptor{};
    descriptor.label = gpu::view("Node pipeline offscreen read-back");
    descriptor.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    descriptor.size = std::uint64_t{stride} * target_size.height;
    auto buffer = gpu::Buffer::adopt(wgpuDeviceCreateBuffer(device(), &descriptor));

    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(device(), nullptr));
    WGPUTexelCopyTextureInfo source{};
    source.texture = target.get();
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = buffer.get();
    destination.layout.bytesPerRow = stride;
    destination.layout.rowsPerImage = target_size.height;
    const WGPUExtent3D extent{target_size.width, target_size.height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
    submit(std::move(encoder));

    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    auto future = wgpuBufferMapAsync(buffer.get(), WGPUMapMode_Read, 0, descriptor.size, callback);
    Image image{target_size.width, target_size.height,
                std::vector<Rgba>(std::size_t{target_size.width} * target_size.height), false};
    if (gpu::wait(instance(), future) != WGPUWaitStatus_Success) return image;
    const auto* bytes = static_cast<const std::uint8_t*>(
        wgpuBufferGetConstMappedRange(buffer.get(), 0, descriptor.size));
    if (bytes == nullptr) return image;
    for (std::uint32_t row = 0; row < target_size.height; ++row) {
        std::memcpy(&image.pixels[std::size_t{row} * target_size.width], bytes + row * stride,
                    std::size_t{target_size.width} * 4);
    }
    wgpuBufferUnmap(buffer.get());
    image.read_back = true;
    return image;
}

bool write_ppm(const Image& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (const Rgba& pixel : image.pixels) {
        out.write(reinterpret_cast<const char*>(pixel.data()), 3);
    }
    return static_cast<bool>(out);
}

}  // namespace glintvale::nodes::pipeline::testing
