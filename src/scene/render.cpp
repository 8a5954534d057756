// The prepare and render steps of a scene snapshot.
#include "scene/render.hpp"

#include <spdlog/spdlog.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/fatal.hpp"
#include "gpu/buffers.hpp"
#include "gpu/context.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "gpu/widget.hpp"
#include "rules/level/level.hpp"

namespace glintvale::scene {

namespace {

// Draws the level, then the character, then the goal rings, in a prepare step and a render step
// that share state through the renderer storage. Prepare picks one of three ways to show the
// level: copying a finished picture straight to the target, drawing that picture as a texture, or
// running the player's shader. It notes the choice in LevelSource and makes or updates what that
// way needs; render reads the note and records the matching commands. Prepare has to run first on
// the same storage, since render ends the program when a pipeline it wants is absent. Pipelines
// stay in the storage between frames.
constexpr std::string_view k_scene_failed = "GPU error rendering scene!";
constexpr std::string_view k_character_failed = "GPU error rendering character!";
constexpr std::string_view k_goals_failed = "GPU error rendering goals!";

quadpipeline::QuadPipeline create_or_die(const quadpipeline::GpuDevice& gpu,
                                         quadpipeline::QuadPipelineSettings settings,
                                         std::string_view failure) {
    auto created = quadpipeline::QuadPipeline::create(gpu, std::move(settings));
    if (!created) {
        // The detailed reason goes to the log, while fatal gets the fixed message. The return
        // below relies on fatal not coming back.
        spdlog::critical("A scene pipeline cannot be created: {}", created.error());
        fatal(failure);
    }
    return std::move(created).value();
}

// No blending here: the level is the first layer drawn, and the character and goals are blended
// over it.
quadpipeline::QuadPipelineSettings level_settings(const Primitive& primitive,
                                                  WGPUTextureFormat format) {
    return {.format = format,
            .vertex = primitive.vert_shader,
            .fragment = primitive.frag_shader,
            .scale = std::nullopt,
            .texture = std::nullopt,
            .instances = std::nullopt,
            .blend = false,
            .label = std::string(k_scene_label)};
}

// Starts with a zeroed picture of 1024 * 1024 * 4 = 4194304 bytes; prepare replaces the contents
// when a level picture arrives. The texture stays RGBA8 whatever the target's format is, so on
// this path the picture's bytes need no reordering.
quadpipeline::QuadPipelineSettings level_image_settings(const Primitive& primitive,
                                                        WGPUTextureFormat format) {
    const std::uint32_t side = level::k_side;
    return {.format = format,
            .vertex = primitive.vert_shader,
            .fragment = {primitive.level_image_shader, 0},
            .scale = std::nullopt,
            .texture =
                quadpipeline::TextureImage{
                    side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4, 0)},
            .instances = std::nullopt,
            .blend = false,
            .label = std::string(k_level_image_label),
            .texture_format = WGPUTextureFormat_RGBA8Unorm};
}

// The character texture is dereferenced and copied here, so it must be present when this pipeline
// is first made.
quadpipeline::QuadPipelineSettings character_settings(const Primitive& primitive,
                                                      WGPUTextureFormat format) {
    return {.format = format,
            .vertex = primitive.character_shaders.vert,
            .fragment = {primitive.character_shaders.frag, 0},
            .scale = std::nullopt,
            .texture = *primitive.character_texture,
            .instances = std::nullopt,
            .blend = true,
            .label = std::string(k_character_label)};
}

// The instances given here are the starting set; prepare sends the current ones on each call.
quadpipeline::QuadPipelineSettings goal_settings(const Primitive& primitive,
                                                 WGPUTextureFormat format) {
    return {.format = format,
            .vertex = primitive.goal_shaders.vert,
            .fragment = {primitive.goal_shaders.frag, 0},
            .scale = std::nullopt,
            .texture = std::nullopt,
            .instances = primitive.goal_instances,
            .blend = true,
            .label = std::string(k_goal_label)};
}

// The settings are made only for a pipeline that is missing: some hold a
// whole texture.
template <typename Kept, typename Settings>
void create_missing(gpu::RendererStorage& storage, const quadpipeline::GpuDevice& gpu,
                    const Settings& settings, std::string_view failure) {
    // The storage is asked by type, which is why each pipeline has a wrapper type of its own.
    if (storage.has<Kept>()) return;
    storage.store(Kept{create_or_die(gpu, settings(), failure)});
}

constexpr std::size_t k_picture_bytes = std::size_t{level::k_side} * level::k_side * 4;

// Negative whole numbers pass as well, which lets a widget start left of or above the target: -200
// is whole, 0.5 is not.
bool whole(float value) {
    return std::floor(value) == value;
}

// The level texture copied into the target, in the target's format, with the
// picture shown last; made on first use and again when the format changes.
LevelCopy& level_copy(const quadpipeline::GpuDevice& gpu, WGPUTextureFormat format,
                      gpu::RendererStorage& storage) {
    // The returned reference points into the storage, whether the copy was kept or has just been
    // stored.
    if (LevelCopy* kept = storage.get<LevelCopy>(); kept != nullptr && kept->format == format) {
        return *kept;
    }
    // Starting from a fresh LevelCopy also drops the old one's shown picture and pending mapping,
    // which belong to the old texture and buffer.
    LevelCopy made;
    made.format = format;
    made.texture = gpu::create_texture(gpu.device, std::string(k_level_copy_label) + "texture",
                                       {level::k_side, level::k_side, 1}, format,
                                       WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst);
    made.upload = gpu::create_mapped_buffer(
        gpu.device, std::string(k_level_copy_label) + "upload buffer",
        WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc, k_picture_bytes);
    // If no buffer was made, the flag stays false with no mapping pending; upload_ready then
    // answers false and pictures go through the queue instead.
    made.upload_mapped = made.upload.get() != nullptr;
    return storage.store(std::move(made));
}

// An RGBA8 pixel's word as BGRA8: the first and third bytes swapped.
constexpr std::uint32_t swap_red_and_blue(std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        // Bytes 11 22 33 44 load as 0x44332211. The mask keeps 0x44002200, the shifts add 0x33 and
        // 0x110000, and 0x44112233 is stored as bytes 33 22 11 44.
        return (word & 0xFF00FF00U) | ((word >> 16) & 0xFFU) | ((word & 0xFFU) << 16);
    } else {
        // The same bytes load as 0x11223344 here, and red and blue sit in the top and third bytes:
        // the result 0x33221144 is again stored as 33 22 11 44.
        return (word & 0x00FF00FFU) | ((word >> 16) & 0xFF00U) | ((word & 0xFF00U) << 16);
    }
}

// Writes an RGBA picture's bytes to `to` in the byte order of `format`.
void write_in_order(const std::vector<std::uint8_t>& pixels, WGPUTextureFormat format,
                    std::uint8_t* to) {
    // can_copy_level admits just RGBA8 and BGRA8, so a format other than BGRA8 already has the
    // picture's byte order.
    if (format != WGPUTextureFormat_BGRA8Unorm) {
        std::memcpy(to, pixels.data(), pixels.size());
        return;
    }
    // Red and blue trade places in each pixel, a word at a time so that the
    // loop goes many pixels to an instruction (1.7 ms less a new picture
    // than byte by byte).
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::uint32_t word = 0;
        // memcpy loads the word without asking for alignment or breaking the aliasing rules, and
        // compilers turn it into a plain load.
        std::memcpy(&word, &pixels[i], sizeof word);
        word = swap_red_and_blue(word);
        std::memcpy(&to[i], &word, sizeof word);
    }
}

// Starts the mapping and returns at once, keeping the future for upload_ready to look at in a
// later frame. The empty callback loses nothing: a failed mapping is noticed when the buffer's
// memory is asked for.
void map_upload(LevelCopy& copy) {
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    copy.upload_mapping =
        wgpuBufferMapAsync(copy.upload.get(), WGPUMapMode_Write, 0, k_picture_bytes, callback);
}

// Whether the upload buffer's mapping is done, looking without waiting.
bool upload_ready(const quadpipeline::GpuDevice& gpu, LevelCopy& copy) {
    // A wait of zero nanoseconds is a look at the future. Success means the mapping has finished,
    // not that it worked; upload_picture finds that out from the range it gets. The future is
    // dropped afterwards so that it is not waited on again.
    if (!copy.upload_mapped && copy.upload_mapping &&
        gpu::wait(gpu.instance, *copy.upload_mapping, std::chrono::nanoseconds{0}) ==
            WGPUWaitStatus_Success) {
        copy.upload_mapping.reset();
        copy.upload_mapped = true;
    }
    return copy.upload_mapped;
}

// A row is 4 * 1024 = 4096 bytes, already a multiple of the 256 that buffer copies ask for, so the
// picture goes in without padding.
const WGPUTexelCopyBufferLayout k_picture_layout{0, 4 * level::k_side, level::k_side};
constexpr WGPUExtent3D k_picture_extent{level::k_side, level::k_side, 1};

// The whole level texture as a copy's destination.
WGPUTexelCopyTextureInfo into_texture(const LevelCopy& copy) {
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = copy.texture.get();
    destination.aspect = WGPUTextureAspect_All;
    return destination;
}

// The picture through the mapped upload buffer: written, unmapped, copied
// into the texture, and the buffer mapped again for the next one. False when
// the buffer would not give its memory.
bool upload_picture(const quadpipeline::GpuDevice& gpu, LevelCopy& copy,
                    const std::vector<std::uint8_t>& pixels) {
    WGPUBuffer upload = copy.upload.get();
    // Cleared up front because both ways out leave a new mapping pending; the buffer counts as
    // ready again once upload_ready has seen that one finish.
    copy.upload_mapped = false;
    auto* mapped = static_cast<std::uint8_t*>(wgpuBufferGetMappedRange(upload, 0, pixels.size()));
    if (mapped == nullptr) {
        // The mapping failed: it is asked for again.
        map_upload(copy);
        return false;
    }
    write_in_order(pixels, copy.format, mapped);
    // A buffer may not be used by submitted commands while it is mapped, so the unmap has to come
    // before the submit.
    wgpuBufferUnmap(upload);

    const std::string label = std::string(k_level_copy_label) + "upload encoder";
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view(label);
    auto encoder =
        gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(gpu.device, &descriptor));
    WGPUTexelCopyBufferInfo source{};
    source.buffer = upload;
    source.layout = k_picture_layout;
    const WGPUTexelCopyTextureInfo destination = into_texture(copy);
    wgpuCommandEncoderCopyBufferToTexture(encoder.get(), &source, &destination,
                                          &k_picture_extent);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(gpu.queue, 1, submitted);
    // Asked for after the submit, so the mapping finishes once the GPU is done reading this
    // picture. A new picture arriving earlier finds the buffer not ready and takes the queue path
    // in put_in_copy, with no waiting.
    map_upload(copy);
    return true;
}

// Writes a new picture into the copied texture, in the texture's byte order.
Status<> put_in_copy(const quadpipeline::GpuDevice& gpu, LevelCopy& copy,
                     const std::optional<LevelPicture>& picture) {
    // With no picture, no pixels or the picture already shown, the texture keeps what it holds.
    if (!picture || !picture->pixels || copy.shown == picture->id) return Ok{};
    const std::vector<std::uint8_t>& pixels = *picture->pixels;
    // Both paths copy a fixed 1024 x 1024 extent, so a shorter picture would be read past its end.
    // The error leaves `shown` as it was, so the same picture is refused again on the next call.
    if (pixels.size() != k_picture_bytes) return Error{"A level picture of the wrong size"};
    // The upload buffer is tried only when its mapping is done. If it is not ready or gives no
    // memory, the same picture goes through the queue, so it still arrives in this frame.
    if (!upload_ready(gpu, copy) || !upload_picture(gpu, copy, pixels)) {
        const std::uint8_t* bytes = pixels.data();
        if (copy.format == WGPUTextureFormat_BGRA8Unorm) {
            // Kept in the copy rather than made here, so that later pictures reuse the allocation.
            copy.reordered.resize(pixels.size());
            write_in_order(pixels, copy.format, copy.reordered.data());
            bytes = copy.reordered.data();
        }
        const WGPUTexelCopyTextureInfo destination = into_texture(copy);
        // The queue takes its own copy of the bytes during the call, so the picture may change or
        // go afterwards.
        wgpuQueueWriteTexture(gpu.queue, &destination, bytes, pixels.size(), &k_picture_layout,
                              &k_picture_extent);
    }
    copy.shown = picture->id;
    return Ok{};
}

// Copies the visible part of the level texture into the same pixels of the
// target.
void copy_level(const gpu::RenderContext& context) {
    const LevelCopy* copy = context.storage.get<LevelCopy>();
    // Render reaches this when prepare chose the copy, so a missing texture or target here is a
    // broken rule between the two steps.
    if (copy == nullptr || context.target_texture == nullptr) fatal(k_scene_failed);
    const Rect& area = context.bounds.area;
    const PixelRect& visible = context.bounds.visible;
    WGPUTexelCopyTextureInfo source{};
    source.texture = copy->texture.get();
    source.aspect = WGPUTextureAspect_All;
    // Turns a target position into one in the level: with the area at x = -200 and the visible
    // part starting at 0, copying starts at level column 200. can_copy_level made sure the
    // difference is whole and not negative, so render must get the same bounds as prepare did.
    source.origin = {static_cast<std::uint32_t>(static_cast<float>(visible.x) - area.x),
                     static_cast<std::uint32_t>(static_cast<float>(visible.y) - area.y), 0};
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = context.target_texture;
    destination.aspect = WGPUTextureAspect_All;
    destination.origin = {visible.x, visible.y, 0};
    const WGPUExtent3D extent{visible.width, visible.height, 1};
    // A texture copy cannot be recorded inside a render pass, so it goes straight on the encoder
    // before the character's pass begins.
    wgpuCommandEncoderCopyTextureToTexture(context.encoder, &source, &destination, &extent);
}

// The level pipeline follows the player's shader; the rebuild runs inside
// the quad pipeline's error scope and keeps the last good one on failure.
Status<> follow_player_shader(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                              WGPUTextureFormat format, ScenePipeline& scene) {
    const std::uint32_t version = primitive.frag_shader.version;
    // A version refused once is not tried again: its error is returned the first time, and later
    // frames get Ok while the kept pipeline goes on drawing. A new version number leads to a new
    // attempt.
    if (scene.refused_version == version) return Ok{};
    auto updated = scene.pipeline.update_shader(gpu, format, primitive.frag_shader, k_scene_label);
    if (updated) {
        scene.refused_version.reset();
    } else {
        scene.refused_version = version;
    }
    return updated;
}

// One pass over the widget: the viewport on its whole area, so that a widget
// partly out of sight is cut at the visible part's edges, never squeezed into
// it.
template <typename Kept>
void render_or_die(const gpu::RenderContext& context, std::string_view label,
                   std::string_view failure) {
    const Kept* kept = context.storage.get<Kept>();
    // A missing pipeline means prepare did not run on this storage for this kind of drawing.
    if (kept == nullptr) fatal(failure);
    auto pass = gpu::begin_widget_pass(context, label);
    kept->pipeline.draw(pass.get());
    // The pass must end before the next one can begin on the same encoder.
    wgpuRenderPassEncoderEnd(pass.get());
}

}  // namespace

// A copy can neither scale, convert nor shift by part of a pixel, so it is allowed just when a
// level pixel falls exactly on a target pixel. An area 1024 wide at x = -200 with visible pixels 0
// to 823 passes; the same area at x = 10.5 does not, nor does one 1000 wide.
bool can_copy_level(WGPUTextureFormat format, const gpu::WidgetBounds& bounds) {
    if (format != WGPUTextureFormat_RGBA8Unorm && format != WGPUTextureFormat_BGRA8Unorm) {
        return false;
    }
    const Rect& area = bounds.area;
    const PixelRect& visible = bounds.visible;
    const auto side = static_cast<float>(level::k_side);
    return area.width == side && area.height == side && whole(area.x) && whole(area.y) &&
           static_cast<float>(visible.x) >= area.x && static_cast<float>(visible.y) >= area.y &&
           static_cast<float>(visible.x + visible.width) <= area.x + side &&
           static_cast<float>(visible.y + visible.height) <= area.y + side;
}

Status<> prepare(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                 WGPUTextureFormat format, gpu::RendererStorage& storage,
                 std::optional<CopyTarget> copy) {
    // Holds the outcome of the level step until the end. Returning early on an error would leave
    // the character and goal pipelines unmade or stale, and render ends the program when one is
    // missing.
    Status<> followed = Ok{};
    if (!storage.has<LevelSource>()) storage.store(LevelSource{});
    LevelSource& source = *storage.get<LevelSource>();
    // Both flags are set anew on each call, so the level can change from one way of drawing to
    // another between frames.
    source.pictures = primitive.level_from_pictures;
    // Without a target texture, or with bounds that do not match pixel for pixel, a level made of
    // pictures falls back to the textured quad below.
    source.copied = primitive.level_from_pictures && copy && copy->texture != nullptr &&
                    can_copy_level(format, copy->bounds);
    if (source.copied) {
        followed = put_in_copy(gpu, level_copy(gpu, format, storage), primitive.level_picture);
    } else if (primitive.level_from_pictures) {
        create_missing<LevelImagePipeline>(
            storage, gpu, [&] { return level_image_settings(primitive, format); }, k_scene_failed);
        LevelImagePipeline& image = *storage.get<LevelImagePipeline>();
        const auto& picture = primitive.level_picture;
        // Sent again only when the id differs. After a refused update `shown` stays as it was, so
        // the next call tries again and reports the error again.
        if (picture && picture->pixels && image.shown != picture->id) {
            const std::uint32_t side = level::k_side;
            if (image.pipeline.update_texture(gpu.queue, {side, side, *picture->pixels})) {
                image.shown = picture->id;
            } else {
                followed = Error{"A level picture of the wrong size"};
            }
        }
    } else {
        create_missing<ScenePipeline>(
            storage, gpu, [&] { return level_settings(primitive, format); }, k_scene_failed);
        ScenePipeline& scene = *storage.get<ScenePipeline>();
        // Comes before the uniforms, so they go to the pipeline that will draw, be it the new one
        // or the last good one.
        followed = follow_player_shader(primitive, gpu, format, scene);
        scene.pipeline.update_uniforms(gpu.queue, primitive.uniforms);
    }
    // The character and goals are prepared whichever way the level is shown, because render draws
    // them in each case.
    create_missing<CharacterPipeline>(
        storage, gpu, [&] { return character_settings(primitive, format); }, k_character_failed);
    create_missing<GoalPipeline>(
        storage, gpu, [&] { return goal_settings(primitive, format); }, k_goals_failed);
    quadpipeline::QuadPipeline& goals = storage.get<GoalPipeline>()->pipeline;
    storage.get<CharacterPipeline>()->pipeline.update_uniforms(gpu.queue, primitive.uniforms);
    goals.update_uniforms(gpu.queue, primitive.uniforms);
    // Sent on each call, so a change to the primitive's goals shows in the frame being prepared.
    goals.update_instance_buffer(gpu, primitive.goal_instances);
    return followed;
}

// The order is the layering: the level at the bottom, the character over it, the goal rings on
// top. Without a LevelSource the last branch is taken, and render_or_die ends the program there if
// no scene pipeline exists.
void render(const gpu::RenderContext& context) {
    const LevelSource* source = context.storage.get<LevelSource>();
    if (source != nullptr && source->copied) {
        copy_level(context);
    } else if (source != nullptr && source->pictures) {
        render_or_die<LevelImagePipeline>(context, "Level image pass", k_scene_failed);
    } else {
        render_or_die<ScenePipeline>(context, "Scene pass", k_scene_failed);
    }
    render_or_die<CharacterPipeline>(context, "Character pass", k_character_failed);
    render_or_die<GoalPipeline>(context, "Goal pass", k_goals_failed);
}

// Stops the build here, with a short message, if Primitive no longer has what the GPU layer asks
// of it.
static_assert(gpu::Primitive<Primitive>);

void Primitive::prepare(const gpu::PrepareContext& context) {
    // A shader that cannot form a pipeline was refused when it was compiled;
    // should the device still refuse it, the last good level stays on screen.
    std::optional<CopyTarget> copy;
    // With no target texture `copy` stays empty, which rules out the direct copy in prepare.
    if (context.target_texture != nullptr)
        copy = CopyTarget{context.target_texture, context.bounds};
    (void)scene::prepare(*this, {context.instance, context.device, context.queue}, context.format,
                         context.storage, copy);
}

void Primitive::render(const gpu::RenderContext& context) const {
    // The qualified name is needed: inside the member, a plain render would find the member
    // itself.
    scene::render(context);
}

}  // namespace glintvale::scene
