// Draws the welcome level with the character and two goals, one reached,
// into a 512 x 512 target, checks its regions and writes it to
// scene-preview.png in the build folder for people to look at.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/welcome.hpp"
#include "gpu/context.hpp"
#include "scene/offscreen.hpp"
#include "scene/render.hpp"
#include "scene/scene.hpp"
#include "scene/sprite.hpp"

namespace glintvale::scene {
namespace {

constexpr std::uint32_t k_side = 512;

TEST(ScenePreview, TheWelcomeLevelWithCharacterAndGoals) {
    const auto errors_before = gpu::uncaptured_error_count();
    std::string error;
    auto target = testing::Offscreen::create(k_side, k_side, error);
    ASSERT_TRUE(target.has_value()) << error;

    const GoalMark goals[] = {{700, 600, 60.0F, false}, {200, 300, 50.0F, true}};
    const quadpipeline::Uniforms uniforms{0.0F, 0.25F, 300.0F / 1024.0F, 512.0F / 1024.0F};
    auto scene = Scene::create(uniforms, assets::welcome_wgsl, goal_instances(goals));
    ASSERT_TRUE(scene) << scene.error();
    gpu::RendererStorage pipelines;
    target->clear({0.0, 0.0, 0.0, 1.0});
    EXPECT_TRUE(target->frame(scene.value().primitive(), pipelines));
    const auto pixels = target->read();
    ASSERT_EQ(pixels.size(), std::size_t{k_side} * k_side);
    auto at = [&](std::uint32_t column, std::uint32_t row) {
        return pixels[row * k_side + column];
    };

    // The welcome shader: red and green follow x and y, blue is air above y = 0.5.
    EXPECT_NEAR(at(100, 100)[0], 50, 2);
    EXPECT_NEAR(at(100, 100)[1], 205, 2);
    EXPECT_EQ(at(100, 100)[2], 255);
    EXPECT_NEAR(at(400, 400)[0], 200, 2);
    EXPECT_NEAR(at(400, 400)[1], 55, 2);
    EXPECT_EQ(at(400, 400)[2], 0);
    // The sprite's head, 64 pixels tall, stands on (150, 256).
    EXPECT_LT(at(150, 196)[0] + at(150, 196)[1] + at(150, 196)[2], 30);
    // The right side of each ring, on its centre row.
    EXPECT_EQ(at(350 + 28, 212), (testing::Rgba{255, 0, 0, 255}));
    EXPECT_NEAR(at(100 + 23, 362)[0], 51, 3);
    EXPECT_EQ(at(100 + 23, 362)[1], 255);

    const std::filesystem::path out =
        std::filesystem::path(GLINTVALE_BINARY_DIR) / "scene-preview.png";
    ASSERT_NE(stbi_write_png(out.c_str(), k_side, k_side, 4, pixels.data(), k_side * 4), 0);
    std::ifstream file(out, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    auto decoded = decode_png(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value().width, k_side);
    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

}  // namespace
}  // namespace glintvale::scene
