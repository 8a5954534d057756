// Move-only owners of WebGPU handles.
//
// A Handle holds one reference to a WGPU object and releases it when it is
// destroyed or overwritten. Taking over a reference that the caller already
// owns (`adopt`) and taking a new one of its own (`share`, which calls AddRef)
// are separate, named operations so that the difference shows at the call.
// Depends on nothing but webgpu.h.
#pragma once

#include <utility>

#include "gpu/webgpu.h"

namespace glintvale::gpu {

// The release and add-reference functions of a handle type.
template <typename T>
struct HandleTraits;

template <typename T, typename Traits = HandleTraits<T>>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: an empty handle reads naturally as nullptr

    // Owns `raw` from now on; the caller's reference is handed over.
    [[nodiscard]] static Handle adopt(T raw) { return Handle(raw); }

    // Holds a reference of its own to `raw`; the caller keeps theirs.
    [[nodiscard]] static Handle share(T raw) {
        if (raw != nullptr) Traits::add_ref(raw);
        return Handle(raw);
    }

    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
        }
        return *this;
    }
    ~Handle() { reset(); }

    // A second owner of the same object.
    [[nodiscard]] Handle clone() const { return share(raw_); }

    [[nodiscard]] T get() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }

    // Gives the reference back to the caller, who must release it.
    [[nodiscard]] T detach() { return std::exchange(raw_, nullptr); }

    void reset() {
        if (raw_ != nullptr) Traits::release(std::exchange(raw_, nullptr));
    }

  private:
    explicit Handle(T raw) : raw_(raw) {}
    T raw_ = nullptr;
};

#define GLINTVALE_GPU_HANDLE(Name)                                        \
    template <>                                                           \
    struct HandleTraits<WGPU##Name> {                                     \
        static void release(WGPU##Name raw) { wgpu##Name##Release(raw); } \
        static void add_ref(WGPU##Name raw) { wgpu##Name##AddRef(raw); }  \
    };                                                                    \
    using Name = Handle<WGPU##Name>

GLINTVALE_GPU_HANDLE(Instance);
GLINTVALE_GPU_HANDLE(Adapter);
GLINTVALE_GPU_HANDLE(Device);
GLINTVALE_GPU_HANDLE(Queue);
GLINTVALE_GPU_HANDLE(Surface);
GLINTVALE_GPU_HANDLE(ShaderModule);
GLINTVALE_GPU_HANDLE(Buffer);
GLINTVALE_GPU_HANDLE(Texture);
GLINTVALE_GPU_HANDLE(TextureView);
GLINTVALE_GPU_HANDLE(Sampler);
GLINTVALE_GPU_HANDLE(BindGroupLayout);
GLINTVALE_GPU_HANDLE(BindGroup);
GLINTVALE_GPU_HANDLE(PipelineLayout);
GLINTVALE_GPU_HANDLE(RenderPipeline);
GLINTVALE_GPU_HANDLE(CommandEncoder);
GLINTVALE_GPU_HANDLE(CommandBuffer);
GLINTVALE_GPU_HANDLE(RenderPassEncoder);
GLINTVALE_GPU_HANDLE(ComputePipeline);
GLINTVALE_GPU_HANDLE(ComputePassEncoder);

#undef GLINTVALE_GPU_HANDLE

}  // namespace glintvale::gpu
