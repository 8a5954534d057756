// The prepare and render steps of a scene snapshot.
#include "scene/render.hpp"

#include <spdlog/spdlog.h>

#include <utility>

#include "base/fatal.hpp"
#include "gpu/widget.hpp"
#include "rules/level/level.hpp"

namespace glintvale::scene {

namespace {

constexpr std::string_view k_scene_failed = "GPU error rendering scene!";
constexpr std::string_view k_character_failed = "GPU error rendering character!";
constexpr std::string_view k_goals_failed = "GPU error rendering goals!";

quadpipeline::QuadPipeline create_or_die(const quadpipeline::GpuDevice& gpu,
                                         quadpipeline::QuadPipelineSettings settings,
                                         std::string_view failure) {
    auto created = quadpipeline::QuadPipeline::create(gpu, std::move(settings));
    if (!created) {
        spdlog::critical("A scene pipeline cannot be created: {}", created.error());
        fatal(failure);
    }
    return std::move(created).value();
}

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

quadpipeline::QuadPipelineSettings level_image_settings(const Primitive& primitive,
                                                        WGPUTextureFormat format) {
    const std::uint32_t side = level::k_side;
    return {.format = format,
            .vertex = primitive.vert_shader,
            .fragment = {primitive.level_image_shader, 0},
            .scale = std::nullopt,
            .texture = quadpipeline::TextureImage{side, side,
                                                  std::vector<std::uint8_t>(
                                                      std::size_t{side} * side * 4, 0)},
            .instances = std::nullopt,
            .blend = false,
            .label = std::string(k_level_image_label),
            .texture_format = WGPUTextureFormat_RGBA8Unorm};
}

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

template <typename Kept>
void create_missing(gpu::RendererStorage& storage, const quadpipeline::GpuDevice& gpu,
                    quadpipeline::QuadPipelineSettings settings, std::string_view failure) {
    if (storage.has<Kept>()) return;
    storage.store(Kept{create_or_die(gpu, std::move(settings), failure)});
}

// The level pipeline follows the player's shader; the rebuild runs inside
// the quad pipeline's error scope and keeps the last good one on failure.
Status<> follow_player_shader(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                              WGPUTextureFormat format, ScenePipeline& scene) {
    const std::uint32_t version = primitive.frag_shader.version;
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
    if (kept == nullptr) fatal(failure);
    auto pass = gpu::begin_widget_pass(context, label);
    kept->pipeline.draw(pass.get());
    wgpuRenderPassEncoderEnd(pass.get());
}

}  // namespace

Status<> prepare(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                 WGPUTextureFormat format, gpu::RendererStorage& storage) {
    Status<> followed = Ok{};
    if (!storage.has<LevelSource>()) storage.store(LevelSource{});
    storage.get<LevelSource>()->pictures = primitive.level_from_pictures;
    if (primitive.level_from_pictures) {
        create_missing<LevelImagePipeline>(storage, gpu, level_image_settings(primitive, format),
                                           k_scene_failed);
        LevelImagePipeline& image = *storage.get<LevelImagePipeline>();
        const auto& picture = primitive.level_picture;
        if (picture && picture->pixels && image.shown != picture->id) {
            const std::uint32_t side = level::k_side;
            if (image.pipeline.update_texture(gpu.queue,
                                              {side, side, *picture->pixels})) {
                image.shown = picture->id;
            } else {
                followed = Error{"A level picture of the wrong size"};
            }
        }
    } else {
        create_missing<ScenePipeline>(storage, gpu, level_settings(primitive, format),
                                      k_scene_failed);
        ScenePipeline& scene = *storage.get<ScenePipeline>();
        followed = follow_player_shader(primitive, gpu, format, scene);
        scene.pipeline.update_uniforms(gpu.queue, primitive.uniforms);
    }
    create_missing<CharacterPipeline>(storage, gpu, character_settings(primitive, format),
                                      k_character_failed);
    create_missing<GoalPipeline>(storage, gpu, goal_settings(primitive, format), k_goals_failed);
    quadpipeline::QuadPipeline& goals = storage.get<GoalPipeline>()->pipeline;
    storage.get<CharacterPipeline>()->pipeline.update_uniforms(gpu.queue, primitive.uniforms);
    goals.update_uniforms(gpu.queue, primitive.uniforms);
    goals.update_instance_buffer(gpu, primitive.goal_instances);
    return followed;
}

void render(const gpu::RenderContext& context) {
    const LevelSource* source = context.storage.get<LevelSource>();
    if (source != nullptr && source->pictures) {
        render_or_die<LevelImagePipeline>(context, "Level image pass", k_scene_failed);
    } else {
        render_or_die<ScenePipeline>(context, "Scene pass", k_scene_failed);
    }
    render_or_die<CharacterPipeline>(context, "Character pass", k_character_failed);
    render_or_die<GoalPipeline>(context, "Goal pass", k_goals_failed);
}

static_assert(gpu::Primitive<Primitive>);

void Primitive::prepare(const gpu::PrepareContext& context) {
    // A shader that cannot form a pipeline was refused when it was compiled;
    // should the device still refuse it, the last good level stays on screen.
    (void)scene::prepare(*this, {context.instance, context.device, context.queue}, context.format,
                         context.storage);
}

void Primitive::render(const gpu::RenderContext& context) const {
    scene::render(context);
}

}  // namespace glintvale::scene
