// WebGPU renderer for ImGui draw lists: pipeline set-up, font atlas upload,
// buffer growth and the per-command draws with clamped scissors.
#include "ui/imgui_renderer.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "assets/imgui_shader.hpp"
#include "base/geometry.hpp"
#include "gpu/buffers.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/pass.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "shader/shader.hpp"
#include "ui/fonts.hpp"

namespace glintvale::ui {

namespace {

// Matches `Uniforms` in imgui.wgsl, padded to its 16-byte alignment.
struct Uniforms {
    // With translate, maps ImGui's coordinates to clip space as position * scale + translate;
    // write_uniforms derives both.
    std::array<float, 2> scale;
    std::array<float, 2> translate;
    // Texture coordinate of the atlas's white texel, which ImGui gives to shapes that have no
    // texture.
    std::array<float, 2> white_uv;
    // A flag stored as a float: 1 when the target format is sRGB, otherwise 0.
    float linearise;
    // The seven floats before it take 28 bytes; this one fills the block up to 32.
    float padding;
};
static_assert(sizeof(Uniforms) == 32);

// Lower bounds for the first allocation, not its exact size, because grow adds half again. With
// ImGui's default 20-byte vertex this is 100,000 bytes, and the first buffer gets 150,000.
constexpr std::uint64_t k_first_vertex_bytes = 5000 * sizeof(ImDrawVert);
constexpr std::uint64_t k_first_index_bytes = 10000 * sizeof(ImDrawIdx);
// ImDrawIdx is 16 bits by default but can be configured as 32, so the format follows its size.
constexpr WGPUIndexFormat k_index_format =
    sizeof(ImDrawIdx) == 2 ? WGPUIndexFormat_Uint16 : WGPUIndexFormat_Uint32;

// Rounds up to a multiple of 4, which WebGPU demands of the size of a queue write: 6 becomes 8,
// and 8 stays 8.
std::uint64_t align4(std::uint64_t bytes) {
    return (bytes + 3) & ~std::uint64_t{3};
}

// The GPU encodes what is written to an sRGB target, so colours that are already encoded have to
// be made linear first. Formats not named here count as not sRGB.
bool is_srgb(WGPUTextureFormat format) {
    return format == WGPUTextureFormat_BGRA8UnormSrgb || format == WGPUTextureFormat_RGBA8UnormSrgb;
}

// Describes ImDrawVert to the GPU as one interleaved buffer, with offsets and stride taken from
// the struct itself so that they follow its layout. The attribute locations 0, 1 and 2 must agree
// with the shader's inputs.
gpu::RenderPipeline create_pipeline(WGPUDevice device, WGPUShaderModule module,
                                    WGPUPipelineLayout layout, WGPUTextureFormat format) {
    std::array<WGPUVertexAttribute, 3> attributes{};
    attributes[0] = {nullptr, WGPUVertexFormat_Float32x2, offsetof(ImDrawVert, pos), 0};
    attributes[1] = {nullptr, WGPUVertexFormat_Float32x2, offsetof(ImDrawVert, uv), 1};
    // Expands the four packed colour bytes to floats from 0 to 1.
    attributes[2] = {nullptr, WGPUVertexFormat_Unorm8x4, offsetof(ImDrawVert, col), 2};
    WGPUVertexBufferLayout vertex_layout{};
    vertex_layout.stepMode = WGPUVertexStepMode_Vertex;
    vertex_layout.arrayStride = sizeof(ImDrawVert);
    vertex_layout.attributeCount = attributes.size();
    vertex_layout.attributes = attributes.data();

    // One module supplies both shader stages. Culling is off because ImGui's triangles have no
    // guaranteed winding. The vertex layout points into locals, so the pipeline has to be built
    // before this function returns.
    return gpu::RenderPipelineBuilder("ImGui render pipeline", layout)
        .shaders(module, module)
        .vertex_buffers(std::span(&vertex_layout, 1))
        .target(format, &gpu::k_alpha_blend)
        .cull(WGPUCullMode_None)
        .build(device);
}

gpu::Buffer create_buffer(WGPUDevice device, std::uint64_t size, WGPUBufferUsage usage,
                          const char* label) {
    // CopyDst is added for every buffer because all of them are filled with wgpuQueueWriteBuffer.
    return gpu::create_buffer(device, label, usage | WGPUBufferUsage_CopyDst, size);
}

// The bindings must match common_entries in create. The group is made once and stays usable
// because the uniform buffer, unlike the vertex and index buffers, is never replaced.
gpu::BindGroup create_common_group(WGPUDevice device, WGPUBindGroupLayout layout,
                                   WGPUBuffer uniforms, WGPUSampler sampler) {
    std::array<WGPUBindGroupEntry, 2> entries{};
    entries[0].binding = 0;
    entries[0].buffer = uniforms;
    entries[0].size = sizeof(Uniforms);
    entries[1].binding = 1;
    entries[1].sampler = sampler;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = gpu::view("ImGui uniforms bind group");
    descriptor.layout = layout;
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device, &descriptor));
}

// The scissor of one command in physical pixels, clamped to the target; none
// when nothing of it is inside.
std::optional<PixelRect> scissor_of(const ImDrawCmd& command, const ImDrawData& data,
                                    Extent target) {
    // ClipRect holds two corners in ImGui's coordinates. Taking off the display origin and
    // multiplying by the framebuffer scale gives pixels: at scale 2 and origin 0, a clip from 10
    // to 50 becomes 20 to 100.
    const ImVec2 offset = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const float x0 = std::clamp((command.ClipRect.x - offset.x) * scale.x, 0.0F,
                                static_cast<float>(target.width));
    const float y0 = std::clamp((command.ClipRect.y - offset.y) * scale.y, 0.0F,
                                static_cast<float>(target.height));
    const float x1 = std::clamp((command.ClipRect.z - offset.x) * scale.x, 0.0F,
                                static_cast<float>(target.width));
    const float y1 = std::clamp((command.ClipRect.w - offset.y) * scale.y, 0.0F,
                                static_cast<float>(target.height));
    // A rectangle wholly outside collapses in the clamp: edges at -20 and -5 both become 0, and
    // the command is skipped.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const auto left = static_cast<std::uint32_t>(x0);
    const auto top = static_cast<std::uint32_t>(y0);
    // Both edges are truncated before the subtraction, so the right edge stays inside the target,
    // as WebGPU requires. Edges at 10.6 and 20.4 give left 10 and width 10; a sliver within one
    // pixel gives width 0 and draws nothing.
    return PixelRect{left, top, static_cast<std::uint32_t>(x1) - left,
                     static_cast<std::uint32_t>(y1) - top};
}

}  // namespace

// Checks the shader text before touching the GPU, then makes every fixed object inside one error
// scope, so a single test at the end covers them all. Font and geometry resources come later, from
// prepare_frame and upload.
Result<ImGuiRenderer> ImGuiRenderer::create(WGPUInstance instance, WGPUDevice device,
                                            WGPUQueue queue, WGPUTextureFormat format) {
    auto shader = shader::validate_shader(assets::imgui_wgsl);
    if (!shader) return Error{"The ImGui shader is invalid: " + shader.error().text};

    ImGuiRenderer renderer;
    renderer.device_ = device;
    renderer.queue_ = queue;
    renderer.linearise_ = is_srgb(format);

    gpu::ErrorScope scope(instance, device);
    auto module = shader::create_shader_module(device, shader.value(), "ImGui shader");
    const std::array common_entries{
        gpu::uniform_layout_entry(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment,
                                  sizeof(Uniforms)),
        gpu::sampler_layout_entry(1, WGPUShaderStage_Fragment)};
    renderer.common_layout_ = gpu::create_bind_group_layout(
        device, "ImGui uniforms bind group layout", common_entries);
    const std::array texture_entries{gpu::texture_layout_entry(0, WGPUShaderStage_Fragment)};
    renderer.texture_layout_ = gpu::create_bind_group_layout(
        device, "ImGui texture bind group layout", texture_entries);
    // The position in this array is the bind group index: render binds the uniforms and sampler at
    // 0 and each command's texture at 1.
    const std::array layouts{renderer.common_layout_.get(), renderer.texture_layout_.get()};
    auto layout = gpu::create_pipeline_layout(device, "ImGui pipeline layout", layouts);
    renderer.pipeline_ = create_pipeline(device, module.get(), layout.get(), format);
    renderer.uniforms_ =
        create_buffer(device, sizeof(Uniforms), WGPUBufferUsage_Uniform, "ImGui uniform buffer");
    renderer.sampler_ =
        gpu::create_clamped_sampler(device, "ImGui texture sampler", WGPUFilterMode_Linear, 1.0F);
    renderer.common_group_ = create_common_group(device, renderer.common_layout_.get(),
                                                 renderer.uniforms_.get(), renderer.sampler_.get());
    // WebGPU reports creation errors through the scope rather than by return value, so the handles
    // above prove nothing until this returns. On failure the half-built renderer is dropped with
    // its handles.
    const auto errors = scope.finish();
    if (!errors.empty()) return Error{"Could not build the ImGui pipeline: " + errors.front()};
    return renderer;
}

// Has to run before ImGui::NewFrame, which needs a built atlas.
void ImGuiRenderer::prepare_frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "glintvale_webgpu";
    // Lets ImGui emit commands with a vertex offset, so that 16-bit indices can reach past 65,536
    // vertices; render adds that offset to each draw.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImFontAtlas& atlas = *io.Fonts;
    // The atlas is up to date while its id is this renderer's own group. An atlas swapped in by
    // Fonts::install has a null id and so gets past this test.
    if (atlas.TexID != nullptr && font_group_ && atlas.TexID == font_group_.get()) return;
    if (!atlas.IsBuilt()) {
        // Reached for an atlas that did not come from build_atlas. Spacing must follow the build,
        // since it moves the glyphs the build has just made.
        atlas.Build();
        space_lines(atlas);
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels belong to the atlas; the queue write below copies them before it returns.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    const WGPUExtent3D size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            1};

    // Replaces the texture of an earlier atlas, so the view and bind group made from it are
    // recreated below as well.
    font_texture_ =
        gpu::create_texture(device_, "ImGui font texture", size, WGPUTextureFormat_RGBA8Unorm,
                            WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst);
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = font_texture_.get();
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{};
    // Rows are packed tightly at 4 bytes a texel, so a 512-texel row takes 2048 bytes. Queue
    // writes are free of the 256-byte row alignment that buffer-to-texture copies need.
    layout.bytesPerRow = size.width * 4;
    layout.rowsPerImage = size.height;
    wgpuQueueWriteTexture(queue_, &destination, pixels,
                          std::size_t{layout.bytesPerRow} * size.height, &layout, &size);

    font_view_ = gpu::create_texture_view(font_texture_.get(), "ImGui font texture view",
                                          WGPUTextureFormat_RGBA8Unorm);
    WGPUBindGroupEntry entry{};
    entry.binding = 0;
    entry.textureView = font_view_.get();
    WGPUBindGroupDescriptor group{};
    group.label = gpu::view("ImGui font bind group");
    group.layout = texture_layout_.get();
    group.entryCount = 1;
    group.entries = &entry;
    font_group_ = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device_, &group));
    // The id is the bare bind group pointer, which render casts back. It owns nothing, so
    // font_group_ must stay alive as long as draw commands refer to it.
    atlas.SetTexID(static_cast<ImTextureID>(font_group_.get()));
}

// Replaces the buffer without copying its contents, which is enough because upload rewrites all
// geometry each frame.
void ImGuiRenderer::grow(gpu::Buffer& buffer, std::uint64_t& capacity, std::uint64_t needed,
                         WGPUBufferUsage usage, const char* label) {
    if (needed <= capacity) return;
    // Takes the larger of one and a half times the need and twice the old capacity. From 30,000
    // bytes, a need of 32,000 gives 60,000 and a need of 50,000 gives 75,000. Either way the
    // capacity is a multiple of 4, so padded writes fit.
    capacity = std::max(align4(needed + needed / 2), capacity * 2);
    buffer = create_buffer(device_, capacity, usage, label);
}

void ImGuiRenderer::upload(const ImDrawData& data) {
    const std::uint64_t vertex_bytes = std::uint64_t{sizeof(ImDrawVert)} * data.TotalVtxCount;
    const std::uint64_t index_bytes = std::uint64_t{sizeof(ImDrawIdx)} * data.TotalIdxCount;
    grow(vertices_, vertex_capacity_, std::max(vertex_bytes, k_first_vertex_bytes),
         WGPUBufferUsage_Vertex, "ImGui vertex buffer");
    grow(indices_, index_capacity_, std::max(index_bytes, k_first_index_bytes),
         WGPUBufferUsage_Index, "ImGui index buffer");

    // One block holds all vertices, then all indices, each part padded to 4 bytes: three 16-bit
    // indices take 6 bytes and get 8.
    staging_.resize(align4(vertex_bytes) + align4(index_bytes));
    std::uint8_t* vertex_out = staging_.data();
    std::uint8_t* index_out = staging_.data() + align4(vertex_bytes);
    // Lists are laid end to end with no gap, because render finds each list by adding up the
    // element counts of those before it.
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        const std::size_t vertex_size = list.VtxBuffer.Size * sizeof(ImDrawVert);
        const std::size_t index_size = list.IdxBuffer.Size * sizeof(ImDrawIdx);
        std::memcpy(vertex_out, list.VtxBuffer.Data, vertex_size);
        std::memcpy(index_out, list.IdxBuffer.Data, index_size);
        vertex_out += vertex_size;
        index_out += index_size;
    }
    // The queue copies the bytes during the call, so staging_ can be refilled next frame.
    wgpuQueueWriteBuffer(queue_, vertices_.get(), 0, staging_.data(), align4(vertex_bytes));
    wgpuQueueWriteBuffer(queue_, indices_.get(), 0, staging_.data() + align4(vertex_bytes),
                         align4(index_bytes));
}

void ImGuiRenderer::write_uniforms(const ImDrawData& data) {
    Uniforms uniforms{};
    // ImGui's y axis points down and clip space's up, hence the minus sign. For an 800 by 600
    // display at the origin, translate is (-1, 1), so x = 800 maps to 1 and y = 600 to -1. render
    // has already ruled out a size of zero.
    uniforms.scale = {2.0F / data.DisplaySize.x, -2.0F / data.DisplaySize.y};
    uniforms.translate = {-1.0F - data.DisplayPos.x * uniforms.scale[0],
                          1.0F - data.DisplayPos.y * uniforms.scale[1]};
    // Read from the current context, which must therefore be the one that produced `data`.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    uniforms.white_uv = {white.x, white.y};
    uniforms.linearise = linearise_ ? 1.0F : 0.0F;
    wgpuQueueWriteBuffer(queue_, uniforms_.get(), 0, &uniforms, sizeof(uniforms));
}

// Sets what stays the same across commands; the scissor and the texture group are set per command.
// It must follow upload, which may have replaced the buffers bound here.
void ImGuiRenderer::set_state(WGPURenderPassEncoder pass, Extent target_size) const {
    wgpuRenderPassEncoderSetPipeline(pass, pipeline_.get());
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, vertices_.get(), 0, vertex_capacity_);
    wgpuRenderPassEncoderSetIndexBuffer(pass, indices_.get(), k_index_format, 0, index_capacity_);
    wgpuRenderPassEncoderSetBindGroup(pass, 0, common_group_.get(), 0, nullptr);
    wgpuRenderPassEncoderSetViewport(pass, 0.0F, 0.0F, static_cast<float>(target_size.width),
                                     static_cast<float>(target_size.height), 0.0F, 1.0F);
}

void ImGuiRenderer::render(WGPUCommandEncoder encoder, WGPUTextureView target, Extent target_size,
                           const ImDrawData& data) {
    // Besides skipping empty work, this keeps write_uniforms from dividing by zero and the
    // viewport from being empty.
    if (data.TotalVtxCount == 0 || data.DisplaySize.x <= 0.0F || data.DisplaySize.y <= 0.0F ||
        target_size.width == 0 || target_size.height == 0) {
        return;
    }
    upload(data);
    write_uniforms(data);

    auto pass = gpu::begin_pass(encoder, "ImGui render pass", target);
    set_state(pass.get(), target_size);

    std::uint32_t vertex_base = 0;
    std::uint32_t index_base = 0;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            // This is a marker value, not a function that can be called, so it must be tested
            // before the general callback case.
            if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                set_state(pass.get(), target_size);
            } else if (command.UserCallback != nullptr) {
                command.UserCallback(&list, &command);
            } else if (auto scissor = scissor_of(command, data, target_size)) {
                wgpuRenderPassEncoderSetScissorRect(pass.get(), scissor->x, scissor->y,
                                                    scissor->width, scissor->height);
                wgpuRenderPassEncoderSetBindGroup(
                    pass.get(), 1, static_cast<WGPUBindGroup>(command.GetTexID()), 0, nullptr);
                // Offsets within a list are shifted to its place in the shared buffers. If the
                // first list has 100 vertices and 150 indices, a command of the second with index
                // offset 6 and vertex offset 0 starts at index 156 with base vertex 100.
                wgpuRenderPassEncoderDrawIndexed(
                    pass.get(), command.ElemCount, 1, index_base + command.IdxOffset,
                    static_cast<std::int32_t>(vertex_base + command.VtxOffset), 0);
            }
        }
        // Advanced even when every command of the list was clipped, since upload copied its
        // geometry all the same.
        vertex_base += static_cast<std::uint32_t>(list.VtxBuffer.Size);
        index_base += static_cast<std::uint32_t>(list.IdxBuffer.Size);
    }
    wgpuRenderPassEncoderEnd(pass.get());
}

}  // namespace glintvale::ui
