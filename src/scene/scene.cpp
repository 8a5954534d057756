// Scene creation, recompiles and updates between frames, and the per-frame
// snapshot.
#include "scene/scene.hpp"

#include <spdlog/spdlog.h>

#include <utility>

#include "base/fatal.hpp"
#include "quadpipeline/level_check.hpp"
#include "rules/level/level.hpp"
#include "scene/sprite.hpp"

namespace glintvale::scene {

namespace {

// The sprite is a constant of the program: when it does not decode, nothing
// sensible is left to draw.
SharedImage decode_character_sprite() {
    const std::string_view png = character_png();
    // The bytes are viewed in place as unsigned values, without copying them, because decode_png
    // takes a span of std::uint8_t.
    auto decoded = decode_png({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    if (!decoded) {
        spdlog::critical("The character sprite does not decode: {}", decoded.error());
        fatal("Character sprite is invalid!");
    }
    // The pixels are moved into one const shared object, so copying the scene into a primitive
    // each frame copies a pointer and not the image.
    return std::make_shared<const quadpipeline::TextureImage>(std::move(decoded).value());
}

// Puts the common header before the body and validates the joined text. Only the text of a failure
// is passed on, because Scene::create reports a plain Error.
Result<shader::ValidatedShader> built_in(std::string_view body) {
    auto validated = shader::validate_shader(shader::join_with_header(body));
    if (!validated) return Error{validated.error().text};
    return std::move(validated).value();
}

}  // namespace

// Turns level pixels into fractions of the level's side. Position and radius share one divisor, so
// a goal at half the side with a radius of a tenth of it gives 0.5 and 0.1. Nothing is clamped: a
// centre outside the level stays outside 0 to 1.
quadpipeline::QuadInstance goal_instance(const GoalMark& goal) {
    const float* colour = goal.reached ? k_reached_colour : k_unreached_colour;
    constexpr auto k_level_resolution = static_cast<float>(level::k_side);
    return quadpipeline::QuadInstance{
        {static_cast<float>(goal.x) / k_level_resolution,
         static_cast<float>(goal.y) / k_level_resolution},
        goal.radius / k_level_resolution,
        {colour[0], colour[1], colour[2]},
    };
}

// Gives one ring per goal, in the order of the goals; no goals give an empty list.
std::vector<quadpipeline::QuadInstance> goal_instances(std::span<const GoalMark> goals) {
    std::vector<quadpipeline::QuadInstance> instances;
    instances.reserve(goals.size());
    for (const GoalMark& goal : goals) instances.push_back(goal_instance(goal));
    return instances;
}

// ---------------------------------------------------------------------------
// Creation

Result<Scene> Scene::create(const quadpipeline::Uniforms& uniforms, std::string_view fragment,
                            std::vector<quadpipeline::QuadInstance> goal_instances) {
    // A bad sprite ends the program here, before any shader is looked at, while a bad shader below
    // comes back as an Error.
    SharedImage sprite = decode_character_sprite();

    // Each check returns at once, so the order of the checks decides which error is reported when
    // several shaders are bad.
    auto level_vertex = built_in(shader::bodies::level_vertex());
    if (!level_vertex) return Error{level_vertex.error()};
    // The player's text is checked exactly as a recompile checks it, so that
    // a starting shader which validates but cannot draw is refused here too.
    auto player = quadpipeline::compile_fragment(fragment);
    if (!player) return Error{player.error().text};
    auto character_vertex = built_in(shader::bodies::character_vertex());
    if (!character_vertex) return Error{character_vertex.error()};
    auto textured = built_in(shader::bodies::textured_fragment());
    if (!textured) return Error{textured.error()};
    auto goal_vertex = built_in(shader::bodies::goal_vertex());
    if (!goal_vertex) return Error{goal_vertex.error()};
    auto goal_fragment = built_in(shader::bodies::goal_fragment());
    if (!goal_fragment) return Error{goal_fragment.error()};
    // Checked even when the level is drawn by the player's shader, since the scene can be switched
    // to pictures later and every primitive carries this shader.
    auto level_image = built_in(shader::bodies::level_image_fragment());
    if (!level_image) return Error{level_image.error()};

    // Version 0 is the base that successful recompiles count up from. All results were checked
    // above, so taking their values cannot fail here.
    return Scene(shader::VersionedShader{std::move(player).value(), 0},
                 std::move(level_vertex).value(),
                 Shaders{std::move(character_vertex).value(), std::move(textured).value()},
                 Shaders{std::move(goal_vertex).value(), std::move(goal_fragment).value()},
                 std::move(sprite), uniforms, std::move(goal_instances),
                 std::move(level_image).value());
}

// The initialisers follow the order of the member declarations, which differs from the parameter
// order. A new scene starts with the level drawn by the player's shader and with no picture.
Scene::Scene(shader::VersionedShader frag_shader, shader::ValidatedShader vert_shader,
             Shaders character_shaders, Shaders goal_shaders, SharedImage character_texture,
             quadpipeline::Uniforms uniforms,
             std::vector<quadpipeline::QuadInstance> goal_instances,
             shader::ValidatedShader level_image_shader)
    : frag_shader_(std::move(frag_shader)),
      vert_shader_(std::move(vert_shader)),
      character_shaders_(std::move(character_shaders)),
      goal_shaders_(std::move(goal_shaders)),
      goal_instances_(std::move(goal_instances)),
      character_texture_(std::move(character_texture)),
      uniforms_(uniforms),
      level_image_shader_(std::move(level_image_shader)) {}

// ---------------------------------------------------------------------------
// Changes between frames

Status<quadpipeline::FragmentError> Scene::recompile(std::string_view fragment) {
    // Changes only the stored shader and its version. The pipeline is untouched until the prepare
    // step sees a version other than the one it was built from.
    return quadpipeline::recompile(frag_shader_, fragment);
}

void Scene::update_uniforms(const quadpipeline::Uniforms& uniforms,
                            std::span<const quadpipeline::QuadInstance> goal_instances) {
    uniforms_ = uniforms;
    // The span must not point into goal_instances_ itself, because assign does not allow a range
    // taken from the vector it fills.
    goal_instances_.assign(goal_instances.begin(), goal_instances.end());
}

Primitive Scene::primitive() const {
    // Designated initialisers must keep the order in which Primitive declares its fields. The
    // result holds its own uniforms and rings, so later changes to the scene do not reach a
    // snapshot already taken.
    return Primitive{
        .uniforms = uniforms_,
        .vert_shader = vert_shader_,
        .frag_shader = frag_shader_,
        .character_shaders = character_shaders_,
        .goal_shaders = goal_shaders_,
        .character_texture = character_texture_,
        .goal_instances = goal_instances_,
        .level_from_pictures = level_from_pictures_,
        .level_picture = level_picture_,
        .level_image_shader = level_image_shader_,
    };
}

}  // namespace glintvale::scene
