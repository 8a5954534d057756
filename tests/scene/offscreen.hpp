// An offscreen RGBA8 target on the real Vulkan device (lavapipe on a machine
// without a GPU) that scene frames are drawn into and read back from, rows
// top first. Shared by the scene's tests and benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/strings.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "scene/render.hpp"
#include "scene/scene.hpp"

namespace glintvale::scene::testing {

using Rgba = std::array<std::uint8_t, 4>;

inline constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;

class Offscreen {
  public:
    // No target when there is no Vulkan device; `error` says why.
    static std::optional<Offscreen> create(std::uint32_t width, std::uint32_t height,
                                           std::string& error) {
        auto context = gpu::Context::create(gpu::Backend::Vulkan, "Scene test device");
        if (!context) {
            error = context.error();
            return std::nullopt;
        }
        return Offscreen(std::move(context).value(), width, height);
    }

    [[nodiscard]] quadpipeline::GpuDevice device() const {
        return {context_.instance.get(), context_.device.get(), context_.queue.get()};
    }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] ClipBounds whole() const { return {0, 0, width_, height_}; }

    // Fills the target with `colour` in a pass of its own.
    void clear(WGPUColor colour) {
        auto encoder = new_encoder();
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view_.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = colour;
        WGPURenderPassDescriptor descriptor{};
        descriptor.label = gpu::view("Scene test clear pass");
        descriptor.colorAttachmentCount = 1;
        descriptor.colorAttachments = &attachment;
        auto pass = gpu::RenderPassEncoder::adopt(
            wgpuCommandEncoderBeginRenderPass(encoder.get(), &descriptor));
        wgpuRenderPassEncoderEnd(pass.get());
        submit(std::move(encoder));
    }

    // One frame as the toolkit runs it: prepare, then render into `bounds`,
    // then submit. Returns what prepare returned.
    std::optional<std::string> frame(const Primitive& primitive, ScenePipelines& pipelines,
                                     std::optional<ClipBounds> bounds = std::nullopt) {
        auto error = prepare(primitive, device(), k_format, pipelines);
        auto encoder = new_encoder();
        render(pipelines, encoder.get(), view_.get(), bounds.value_or(whole()));
        submit(std::move(encoder));
        return error;
    }

    // Blocks until the GPU has done everything submitted so far.
    bool wait_idle() {
        WGPUQueueWorkDoneCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
        const auto future = wgpuQueueOnSubmittedWorkDone(context_.queue.get(), callback);
        return gpu::wait(context_.instance.get(), future) == WGPUWaitStatus_Success;
    }

    // The target's pixels, rows top first; empty when the read-back failed.
    std::vector<Rgba> read() {
        auto encoder = new_encoder();
        WGPUTexelCopyTextureInfo source{};
        source.texture = texture_.get();
        source.aspect = WGPUTextureAspect_All;
        WGPUTexelCopyBufferInfo destination{};
        destination.buffer = read_back_.get();
        destination.layout.bytesPerRow = row_bytes_;
        destination.layout.rowsPerImage = height_;
        const WGPUExtent3D extent{width_, height_, 1};
        wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
        submit(std::move(encoder));

        const std::size_t size = std::size_t{row_bytes_} * height_;
        WGPUBufferMapCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
        const auto future =
            wgpuBufferMapAsync(read_back_.get(), WGPUMapMode_Read, 0, size, callback);
        if (gpu::wait(context_.instance.get(), future) != WGPUWaitStatus_Success) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(
            wgpuBufferGetConstMappedRange(read_back_.get(), 0, size));
        std::vector<Rgba> pixels;
        if (bytes != nullptr) {
            pixels.resize(std::size_t{width_} * height_);
            for (std::uint32_t row = 0; row < height_; ++row) {
                std::memcpy(&pixels[std::size_t{row} * width_], bytes + row * row_bytes_,
                            std::size_t{width_} * 4);
            }
        }
        wgpuBufferUnmap(read_back_.get());
        return pixels;
    }

  private:
    Offscreen(gpu::Context context, std::uint32_t width, std::uint32_t height)
        : context_(std::move(context)),
          width_(width),
          height_(height),
          row_bytes_((width * 4 + 255) / 256 * 256) {
        WGPUTextureDescriptor descriptor{};
        descriptor.label = gpu::view("Scene test target");
        descriptor.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
        descriptor.dimension = WGPUTextureDimension_2D;
        descriptor.size = {width, height, 1};
        descriptor.format = k_format;
        descriptor.mipLevelCount = 1;
        descriptor.sampleCount = 1;
        texture_ = gpu::Texture::adopt(wgpuDeviceCreateTexture(context_.device.get(), &descriptor));
        view_ = gpu::TextureView::adopt(wgpuTextureCreateView(texture_.get(), nullptr));

        WGPUBufferDescriptor buffer{};
        buffer.label = gpu::view("Scene test read-back");
        buffer.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
        buffer.size = std::uint64_t{row_bytes_} * height;
        read_back_ = gpu::Buffer::adopt(wgpuDeviceCreateBuffer(context_.device.get(), &buffer));
    }

    gpu::CommandEncoder new_encoder() {
        WGPUCommandEncoderDescriptor descriptor{};
        descriptor.label = gpu::view("Scene test command encoder");
        return gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context_.device.get(), &descriptor));
    }

    void submit(gpu::CommandEncoder encoder) {
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};
        wgpuQueueSubmit(context_.queue.get(), 1, submitted);
    }

    // Creation order; released in reverse.
    gpu::Context context_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t row_bytes_;
    gpu::Texture texture_;
    gpu::TextureView view_;
    gpu::Buffer read_back_;
};

}  // namespace glintvale::scene::testing
