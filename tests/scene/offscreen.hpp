// An offscreen RGBA8 target (or BGRA8) on the real Vulkan device (lavapipe on
// a machine without a GPU) that scene frames are drawn into and read back
// from, rows top first, its bytes as they stand. It takes copies into it, as
// a window's target may, when asked to. Shared by the scene's tests and
// benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/pass.hpp"
#include "gpu/renderer_storage.hpp"
#include "gpu/strings.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "scene/render.hpp"
#include "scene/scene.hpp"
#include "support/offscreen.hpp"

namespace glintvale::scene::testing {

using test_support::Rgba;

inline constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;

class Offscreen {
  public:
    // No target when there is no Vulkan device; `error` says why.
    static std::optional<Offscreen> create(std::uint32_t width, std::uint32_t height,
                                           std::string& error, WGPUTextureFormat format = k_format,
                                           bool takes_copies = false) {
        auto context = gpu::Context::create(gpu::Backend::Vulkan, "Scene test device");
        if (!context) {
            error = context.error();
            return std::nullopt;
        }
        return Offscreen(std::move(context).value(), width, height, format, takes_copies);
    }

    [[nodiscard]] quadpipeline::GpuDevice device() const {
        return {context_.instance.get(), context_.device.get(), context_.queue.get()};
    }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }
    [[nodiscard]] PixelRect whole() const { return {0, 0, width_, height_}; }

    // Fills the target with `colour` in a pass of its own.
    void clear(WGPUColor colour) {
        auto encoder = new_encoder();
        auto pass = gpu::begin_clear_pass(encoder.get(), "Scene test clear pass",
                                          target_.view.get(), colour);
        wgpuRenderPassEncoderEnd(pass.get());
        submit(std::move(encoder));
    }

    // One frame as the toolkit runs it: prepare, then the primitive's render
    // step into a widget that shows whole at `bounds` (the whole target when
    // none), then submit. Returns what prepare returned.
    Status<> frame(const Primitive& primitive, gpu::RendererStorage& storage,
                   std::optional<PixelRect> bounds = std::nullopt) {
        const PixelRect visible = bounds.value_or(whole());
        return frame(primitive, storage, gpu::WidgetBounds{to_rect(visible), visible});
    }

    // The same for a widget laid out over `bounds.area`, of which only
    // `bounds.visible` shows.
    Status<> frame(const Primitive& primitive, gpu::RendererStorage& storage,
                   const gpu::WidgetBounds& bounds) {
        WGPUTexture copies_into = takes_copies_ ? target_.texture.get() : nullptr;
        std::optional<CopyTarget> copy;
        if (copies_into != nullptr) copy = CopyTarget{copies_into, bounds};
        auto prepared = prepare(primitive, device(), format_, storage, copy);
        auto encoder = new_encoder();
        primitive.render(
            gpu::RenderContext{encoder.get(), target_.view.get(), storage, bounds, copies_into});
        submit(std::move(encoder));
        return prepared;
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
        auto read = test_support::read_rgba8(context_.instance.get(), context_.device.get(),
                                             context_.queue.get(), target_.texture.get(), width_,
                                             height_, "Scene test read-back");
        return std::move(read.pixels);
    }

  private:
    Offscreen(gpu::Context context, std::uint32_t width, std::uint32_t height,
              WGPUTextureFormat format, bool takes_copies)
        : context_(std::move(context)),
          width_(width),
          height_(height),
          format_(format),
          takes_copies_(takes_copies),
          target_(test_support::create_colour_target(
              context_.device.get(), "Scene test target", width, height, format,
              WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc |
                  (takes_copies ? WGPUTextureUsage_CopyDst : WGPUTextureUsage_None))) {}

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
    WGPUTextureFormat format_;
    bool takes_copies_;
    test_support::ColourTarget target_;
};

}  // namespace glintvale::scene::testing
