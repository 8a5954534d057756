// The scene: what the player sees of a level. The player's shader is drawn
// over the whole scene area, the character sprite over it, and one ring per
// goal over both.
//
// `Scene` holds the validated shaders, the decoded sprite, the uniforms and
// the goal rings; the application changes it only between frames. Each frame
// it is copied into a `Primitive`, a custom GPU widget snapshot whose prepare
// and render steps (render.hpp) draw it with three quad pipelines kept in the
// renderer storage across frames. Knows the GPU layer,
// shader validation and the quad pipeline; nothing of the game's rules or GUI.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "gpu/widget.hpp"
#include "quadpipeline/level_check.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "quadpipeline/uniforms.hpp"
#include "scene/goal_marks.hpp"
#include "shader/shader.hpp"

namespace glintvale::scene {

// A vertex and a fragment shader drawn together.
struct Shaders {
    shader::ValidatedShader vert;
    shader::ValidatedShader frag;
};

// The decoded sprite: immutable, shared by the scene and every primitive.
using SharedImage = std::shared_ptr<const quadpipeline::TextureImage>;

// The level as an image drawn in another process (the shader gate's live
// helper): level::k_side rows of level::k_side RGBA8 pixels, top first.
// Immutable and shared; a new id for every new image.
struct LevelPicture {
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    std::uint64_t id = 0;
};

// One frame's copy of the scene. The shaders and rings are copies; the
// sprite is shared.
struct Primitive {
    quadpipeline::Uniforms uniforms;
    shader::ValidatedShader vert_shader;
    shader::VersionedShader frag_shader;
    Shaders character_shaders;
    Shaders goal_shaders;
    SharedImage character_texture;
    std::vector<quadpipeline::QuadInstance> goal_instances;
    // Whether the level is drawn from pictures only, never from the player's
    // shader; and the latest picture (none yet: the level shows black).
    bool level_from_pictures = false;
    std::optional<LevelPicture> level_picture;
    shader::ValidatedShader level_image_shader;

    // The widget protocol (render.hpp): the three pipelines are kept in the
    // renderer storage; the level fills the widget's whole area, of which
    // only the visible part is drawn.
    void prepare(const gpu::PrepareContext& context);
    void render(const gpu::RenderContext& context) const;
};

class Scene {
  public:
    // Validates the built-in shaders and the player's `fragment` (its text
    // without the header) in drawing order: level vertex, player's fragment,
    // character vertex, textured fragment, goal vertex, goal ring fragment.
    // The first failure's text comes back. (The level image's fragment is
    // checked last.) The player's shader gets version 0.
    // A sprite that does not decode stops the program.
    static Result<Scene> create(const quadpipeline::Uniforms& uniforms, std::string_view fragment,
                                std::vector<quadpipeline::QuadInstance> goal_instances);

    // Compiles the player's text behind the header. On success the fragment
    // shader is replaced and its version rises by one; on failure the error
    // and its line come back and the scene keeps the shader it had.
    Status<quadpipeline::FragmentError> recompile(std::string_view fragment);

    // Replaces the uniforms and the rings (the list takes the given length).
    void update_uniforms(const quadpipeline::Uniforms& uniforms,
                         std::span<const quadpipeline::QuadInstance> goal_instances);

    // From now on the level is drawn from the pictures handed in, never from
    // the player's shader in this process.
    void draw_level_from_pictures() { level_from_pictures_ = true; }
    [[nodiscard]] bool level_from_pictures() const { return level_from_pictures_; }
    void set_level_picture(LevelPicture picture) { level_picture_ = std::move(picture); }
    [[nodiscard]] const std::optional<LevelPicture>& level_picture() const {
        return level_picture_;
    }

    // A snapshot of everything a frame draws.
    [[nodiscard]] Primitive primitive() const;

    [[nodiscard]] const shader::VersionedShader& frag_shader() const { return frag_shader_; }
    [[nodiscard]] const quadpipeline::Uniforms& uniforms() const { return uniforms_; }
    [[nodiscard]] const std::vector<quadpipeline::QuadInstance>& goal_instances() const {
        return goal_instances_;
    }
    [[nodiscard]] const SharedImage& character_texture() const { return character_texture_; }

  private:
    Scene(shader::VersionedShader frag_shader, shader::ValidatedShader vert_shader,
          Shaders character_shaders, Shaders goal_shaders, SharedImage character_texture,
          quadpipeline::Uniforms uniforms, std::vector<quadpipeline::QuadInstance> goal_instances,
          shader::ValidatedShader level_image_shader);

    shader::VersionedShader frag_shader_;
    shader::ValidatedShader vert_shader_;
    Shaders character_shaders_;
    Shaders goal_shaders_;
    std::vector<quadpipeline::QuadInstance> goal_instances_;
    SharedImage character_texture_;
    quadpipeline::Uniforms uniforms_;
    shader::ValidatedShader level_image_shader_;
    bool level_from_pictures_ = false;
    std::optional<LevelPicture> level_picture_;
};

}  // namespace glintvale::scene
