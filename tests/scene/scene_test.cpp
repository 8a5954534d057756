// The scene as values: which shader's error creation reports, the decoded
// sprite and its sharing with snapshots, updates between frames, and the ring
// records made from goals. Validation runs on Dawn's Null device; nothing
// here draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "quadpipeline/level_check.hpp"
#include "scene/scene.hpp"
#include "scene/sprite.hpp"
#include "shader/shader.hpp"

namespace glintvale::scene {
namespace {

constexpr std::string_view k_green_level =
    "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
    "    return vec4<f32>(0.0, 1.0, 0.0, 1.0);\n}\n";

const quadpipeline::Uniforms k_uniforms{0.5F, 0.1F, 0.25F, 0.75F};

std::vector<quadpipeline::QuadInstance> rings(std::size_t n) {
    std::vector<GoalMark> goals(n, GoalMark{512, 512, 32.0F, false});
    return goal_instances(goals);
}

// Creation fails with the player's error text whatever way the text fails;
// a good text starts at version 0 with the given uniforms and rings.
TEST(Scene, CreationReportsThePlayersError) {
    const struct {
        const char* name;
        std::string_view text;
    } failing[] = {
        {"syntax error", "fn broken("},
        {"no fs_main", "fn helper() -> f32 {\n    return 1.0;\n}\n"},
        {"own Uniforms", "struct Uniforms {\n    x: f32,\n}\n"},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create(k_uniforms, c.text, rings(1));
        ASSERT_FALSE(scene);
        EXPECT_EQ(scene.error(), quadpipeline::compile_fragment(c.text).error().text);
    }

    auto scene = Scene::create(k_uniforms, k_green_level, rings(2));
    ASSERT_TRUE(scene) << scene.error();
    EXPECT_EQ(scene.value().frag_shader().version, 0u);
    EXPECT_EQ(scene.value().frag_shader().module.source(), shader::join_with_header(k_green_level));
    EXPECT_EQ(scene.value().uniforms().character_size, 0.1F);
    EXPECT_EQ(scene.value().goal_instances().size(), 2u);
}

// The embedded sprite decodes to a 64 x 64 black figure that reaches the
// top and bottom rows and is shared, not copied, by every snapshot.
TEST(Scene, TheSpriteIsDecodedOnceAndShared) {
    auto created = Scene::create(k_uniforms, k_green_level, rings(1));
    ASSERT_TRUE(created) << created.error();
    const Scene& scene = created.value();
    const auto& sprite = scene.character_texture();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->width, 64u);
    ASSERT_EQ(sprite->height, 64u);
    ASSERT_EQ(sprite->pixels.size(), 64u * 64u * 4u);

    auto alpha = [&](std::uint32_t column, std::uint32_t row) {
        return sprite->pixels[(row * 64 + column) * 4 + 3];
    };
    bool colour_is_black = true;
    for (std::size_t i = 0; i < sprite->pixels.size(); i += 4) {
        colour_is_black &=
            sprite->pixels[i] == 0 && sprite->pixels[i + 1] == 0 && sprite->pixels[i + 2] == 0;
    }
    EXPECT_TRUE(colour_is_black);
    EXPECT_EQ(alpha(0, 0), 0);     // transparent corner
    EXPECT_EQ(alpha(32, 8), 255);  // the head's centre
    EXPECT_GT(alpha(31, 0), 0);    // the head touches the top row
    EXPECT_GT(alpha(31, 63), 0);   // the body's point touches the bottom row
    EXPECT_EQ(alpha(10, 63), 0);

    const Primitive first = scene.primitive();
    const Primitive second = scene.primitive();
    EXPECT_EQ(first.character_texture.get(), sprite.get());
    EXPECT_EQ(second.character_texture.get(), sprite.get());
}

TEST(Scene, BytesThatAreNotAPngAreAnErrorValue) {
    const std::uint8_t bytes[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    auto decoded = decode_png(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().find("Could not decode PNG"), std::string::npos) << decoded.error();
}

// Updates replace the uniforms and take the new ring list's length; a
// snapshot taken before keeps what it copied.
TEST(Scene, UpdatesChangeLaterSnapshotsOnly) {
    auto created = Scene::create(k_uniforms, k_green_level, rings(3));
    ASSERT_TRUE(created) << created.error();
    Scene& scene = created.value();
    const Primitive before = scene.primitive();

    const quadpipeline::Uniforms later{2.0F, 0.1F, 0.5F, 0.5F};
    scene.update_uniforms(later, rings(1));
    const auto refused = scene.recompile("fn broken(");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), quadpipeline::compile_fragment("fn broken(").error());
    EXPECT_TRUE(scene.recompile(k_green_level));
    const Primitive after = scene.primitive();

    EXPECT_EQ(before.goal_instances.size(), 3u);
    EXPECT_EQ(before.uniforms.time, 0.5F);
    EXPECT_EQ(before.frag_shader.version, 0u);
    EXPECT_EQ(after.goal_instances.size(), 1u);
    EXPECT_EQ(after.uniforms.time, 2.0F);
    EXPECT_EQ(after.frag_shader.version, 1u);
}

// Level pixels become level units (/ 1024); the colour says whether the goal
// was reached.
TEST(Scene, GoalRingsAreInLevelUnits) {
    const struct {
        GoalMark goal;
        float colour[3];
    } cases[] = {
        {{256, 768, 51.2F, false}, {1.0F, 0.0F, 0.0F}},
        {{1024, 0, 1024.0F, true}, {0.2F, 1.0F, 0.0F}},
    };
    for (const auto& c : cases) {
        const auto ring = goal_instance(c.goal);
        EXPECT_FLOAT_EQ(ring.instance_position[0], static_cast<float>(c.goal.x) / 1024.0F);
        EXPECT_FLOAT_EQ(ring.instance_position[1], static_cast<float>(c.goal.y) / 1024.0F);
        EXPECT_FLOAT_EQ(ring.instance_size, c.goal.radius / 1024.0F);
        EXPECT_TRUE(std::equal(ring.colour, ring.colour + 3, c.colour));
    }
}

}  // namespace
}  // namespace glintvale::scene
