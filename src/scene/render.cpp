// The prepare and render steps of a scene snapshot.
#include "scene/render.hpp"

#include <iostream>
#include <utility>

#include "scene/fatal.hpp"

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
        std::cerr << created.error() << std::endl;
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

void create_missing(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                    WGPUTextureFormat format, ScenePipelines& pipelines) {
    if (!pipelines.scene) {
        pipelines.scene = create_or_die(gpu, level_settings(primitive, format), k_scene_failed);
    }
    if (!pipelines.character) {
        pipelines.character =
            create_or_die(gpu, character_settings(primitive, format), k_character_failed);
    }
    if (!pipelines.goals) {
        pipelines.goals = create_or_die(gpu, goal_settings(primitive, format), k_goals_failed);
    }
}

// The level pipeline follows the player's shader; the rebuild runs inside
// the quad pipeline's error scope and keeps the last good one on failure.
std::optional<std::string> follow_player_shader(const Primitive& primitive,
                                                const quadpipeline::GpuDevice& gpu,
                                                WGPUTextureFormat format,
                                                ScenePipelines& pipelines) {
    const std::uint32_t version = primitive.frag_shader.version;
    if (pipelines.refused_version == version) return std::nullopt;
    auto error = pipelines.scene->update_shader(gpu, format, primitive.frag_shader, k_scene_label);
    if (error) {
        pipelines.refused_version = version;
    } else {
        pipelines.refused_version.reset();
    }
    return error;
}

void render_or_die(const std::optional<quadpipeline::QuadPipeline>& pipeline,
                   WGPUCommandEncoder encoder, WGPUTextureView target,
                   quadpipeline::Viewport viewport, std::string_view failure) {
    if (!pipeline || pipeline->render(encoder, target, viewport)) fatal(failure);
}

}  // namespace

std::optional<std::string> prepare(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                                   WGPUTextureFormat format, ScenePipelines& pipelines) {
    create_missing(primitive, gpu, format, pipelines);
    auto error = follow_player_shader(primitive, gpu, format, pipelines);
    pipelines.scene->update_uniforms(gpu.queue, primitive.uniforms);
    pipelines.character->update_uniforms(gpu.queue, primitive.uniforms);
    pipelines.goals->update_uniforms(gpu.queue, primitive.uniforms);
    pipelines.goals->update_instance_buffer(gpu, primitive.goal_instances);
    return error;
}

void render(const ScenePipelines& pipelines, WGPUCommandEncoder encoder, WGPUTextureView target,
            ClipBounds bounds) {
    const quadpipeline::Viewport viewport{
        static_cast<float>(bounds.x), static_cast<float>(bounds.y),
        static_cast<float>(bounds.width), static_cast<float>(bounds.height)};
    render_or_die(pipelines.scene, encoder, target, viewport, k_scene_failed);
    render_or_die(pipelines.character, encoder, target, viewport, k_character_failed);
    render_or_die(pipelines.goals, encoder, target, viewport, k_goals_failed);
}

}  // namespace glintvale::scene
