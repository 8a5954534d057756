// Scene frames on the real Vulkan device (lavapipe on a machine without a
// GPU), drawn offscreen and read back: the level over the viewport and
// stretched with it, the last good shader after a failed compile, one rebuild
// after several compiles, the rings' colours and counts, the sprite's
// orientation, and no error reaching the device's uncaptured-error callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "gpu/context.hpp"
#include "scene/offscreen.hpp"
#include "scene/render.hpp"
#include "scene/scene.hpp"
#include "shader/shader.hpp"
#include "support/required.hpp"

namespace glintvale::scene {
namespace {

using testing::Offscreen;
using testing::Rgba;

constexpr Rgba k_black{0, 0, 0, 255};
constexpr Rgba k_white{255, 255, 255, 255};
constexpr Rgba k_red{255, 0, 0, 255};
constexpr Rgba k_green{51, 255, 0, 255};  // (0.2, 1, 0)

std::string returning(std::string_view colour) {
    return "@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n    return " +
           std::string(colour) + ";\n}\n";
}

// No sprite: a character of size 0 covers no pixel.
constexpr quadpipeline::Uniforms k_no_character{0.0F, 0.0F, 0.5F, 0.5F};
// A goal whose ring covers no pixel.
constexpr GoalMark k_no_goal{0, 0, 0.0F, false};

bool near(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
        if (std::abs(int{actual[channel]} - int{expected[channel]}) > tolerance) return false;
    }
    return true;
}

std::string describe(const Rgba& pixel) {
    return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
           std::to_string(pixel[2]) + ", " + std::to_string(pixel[3]) + ")";
}

class SceneRender : public ::testing::Test {
  protected:
    void SetUp() override {
        errors_before_ = gpu::uncaptured_error_count();
        ASSERT_NO_FATAL_FAILURE(use_target(64, 64));
    }

    void TearDown() override {
        pipelines = {};
        EXPECT_EQ(gpu::uncaptured_error_count(), errors_before_);
    }

    void use_target(std::uint32_t width, std::uint32_t height,
                    WGPUTextureFormat format = testing::k_format, bool takes_copies = false) {
        pipelines = {};
        std::string error;
        target = Offscreen::create(width, height, error, format, takes_copies);
        ASSERT_TRUE(target.has_value()) << error;
    }

    static Scene make_scene(std::string_view colour,
                            quadpipeline::Uniforms uniforms = k_no_character,
                            std::vector<GoalMark> goals = {k_no_goal}) {
        return test_support::required(
            Scene::create(uniforms, returning(colour), goal_instances(goals)), "scene");
    }

    // Clears to opaque black, draws one frame of `scene` and reads it back.
    std::vector<Rgba> draw(const Primitive& primitive,
                           std::optional<PixelRect> bounds = std::nullopt) {
        target->clear({0.0, 0.0, 0.0, 1.0});
        EXPECT_TRUE(target->frame(primitive, pipelines, bounds));
        auto pixels = target->read();
        EXPECT_EQ(pixels.size(), std::size_t{target->width()} * target->height());
        return pixels;
    }

    Rgba at(const std::vector<Rgba>& pixels, std::uint32_t column, std::uint32_t row) const {
        const std::size_t index = std::size_t{row} * target->width() + column;
        return index < pixels.size() ? pixels[index] : Rgba{};
    }

    // The pixel on the ring's right-hand side, on its centre row: the ring is
    // opaque at about 0.95 of the radius.
    std::pair<std::uint32_t, std::uint32_t> ring_pixel(const GoalMark& goal) const {
        const float side = static_cast<float>(target->width());
        const float cx = static_cast<float>(goal.x) / 1024.0F * side;
        const float cy = (1.0F - static_cast<float>(goal.y) / 1024.0F) * side;
        const float radius = goal.radius / 1024.0F * side;
        return {static_cast<std::uint32_t>(cx + 0.949F * radius), static_cast<std::uint32_t>(cy)};
    }

    std::optional<Offscreen> target;
    gpu::RendererStorage pipelines;

  private:
    std::uint64_t errors_before_ = 0;
};

// The level quad maps the level's 0..1 square onto the clip bounds, stretched
// to their shape, and leaves the rest of the target alone.
TEST_F(SceneRender, LevelFillsTheClipBoundsStretched) {
    const struct {
        std::uint32_t width, height;
        PixelRect bounds;
    } cases[] = {
        {64, 64, {0, 0, 64, 64}},
        {128, 32, {0, 0, 128, 32}},
        {64, 64, {16, 8, 32, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " bounds at " +
                     std::to_string(c.bounds.x) + ", " + std::to_string(c.bounds.y));
        ASSERT_NO_FATAL_FAILURE(use_target(c.width, c.height));
        const auto pixels = draw(make_scene("vec4<f32>(in.xy, 1.0, 1.0)").primitive(), c.bounds);
        int wrong = 0;
        for (std::uint32_t row = 0; row < c.height; ++row) {
            for (std::uint32_t column = 0; column < c.width; ++column) {
                const bool inside = column >= c.bounds.x && column < c.bounds.x + c.bounds.width &&
                                    row >= c.bounds.y && row < c.bounds.y + c.bounds.height;
                Rgba expected = k_black;
                if (inside) {
                    const float x = (static_cast<float>(column - c.bounds.x) + 0.5F) /
                                    static_cast<float>(c.bounds.width);
                    const float y = 1.0F - (static_cast<float>(row - c.bounds.y) + 0.5F) /
                                               static_cast<float>(c.bounds.height);
                    expected = {static_cast<std::uint8_t>(x * 255.0F + 0.5F),
                                static_cast<std::uint8_t>(y * 255.0F + 0.5F), 255, 255};
                }
                if (!near(at(pixels, column, row), expected, 2) && ++wrong <= 3) {
                    ADD_FAILURE() << "column " << column << " row " << row << ": "
                                  << describe(at(pixels, column, row)) << " not "
                                  << describe(expected);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A widget laid out partly out of sight is cut, not squeezed: each visible
// pixel shows what the same pixel of the widget shows when all of it is on a
// target of its own size, in all three passes (level, sprite and ring), and
// nothing is drawn outside the visible part. The widgets are large enough for
// the sprite to be magnified, where its texture is filtered linearly, so that
// the two draws agree to within rounding.
TEST_F(SceneRender, APartlyHiddenWidgetIsCutAtTheVisiblePart) {
    const struct {
        const char* name;
        gpu::WidgetBounds bounds;  // in a 64 x 64 target
    } cases[] = {
        {"past the left and top edges", {{-32.0F, -16.0F, 96.0F, 96.0F}, {0, 0, 64, 64}}},
        {"past every edge", {{-20.0F, -30.0F, 128.0F, 120.0F}, {0, 0, 64, 64}}},
        {"past the right and bottom edges", {{40.0F, 30.0F, 96.0F, 96.0F}, {40, 30, 24, 34}}},
        {"cut by a clip rectangle", {{-16.0F, -16.0F, 96.0F, 96.0F}, {8, 20, 24, 36}}},
    };
    const quadpipeline::Uniforms character{0.0F, 1.5F, 0.5F, 0.1F};
    const Scene scene =
        make_scene("vec4<f32>(in.xy, 0.5, 1.0)", character, {{600, 500, 200.0F, false}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect& area = c.bounds.area;
        const auto width = static_cast<std::uint32_t>(area.width);
        const auto height = static_cast<std::uint32_t>(area.height);
        ASSERT_NO_FATAL_FAILURE(use_target(width, height));
        const auto whole = draw(scene.primitive());

        ASSERT_NO_FATAL_FAILURE(use_target(64, 64));
        target->clear({0.0, 0.0, 0.0, 1.0});
        EXPECT_TRUE(target->frame(scene.primitive(), pipelines, c.bounds));
        const auto cut = target->read();
        ASSERT_EQ(cut.size(), std::size_t{64} * 64);

        const PixelRect& v = c.bounds.visible;
        int wrong = 0;
        for (std::uint32_t row = 0; row < 64; ++row) {
            for (std::uint32_t column = 0; column < 64; ++column) {
                const bool visible =
                    column >= v.x && column < v.x + v.width && row >= v.y && row < v.y + v.height;
                Rgba expected = k_black;
                if (visible) {
                    const auto x = static_cast<std::uint32_t>(static_cast<float>(column) - area.x);
                    const auto y = static_cast<std::uint32_t>(static_cast<float>(row) - area.y);
                    expected = whole[std::size_t{y} * width + x];
                }
                const Rgba actual = cut[std::size_t{row} * 64 + column];
                if (!near(actual, expected, 2) && ++wrong <= 3) {
                    ADD_FAILURE() << "column " << column << " row " << row << ": "
                                  << describe(actual) << " not " << describe(expected);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A ring of radius 256 level pixels in a 128 x 32 target is 64 pixels wide
// and 16 high: it crosses the centre row near the quad's sides and the
// centre column near its top and bottom, and its middle stays clear.
TEST_F(SceneRender, RingsStretchWithTheClipBounds) {
    ASSERT_NO_FATAL_FAILURE(use_target(128, 32));
    const auto pixels = draw(
        make_scene("vec4<f32>(0.0, 0.0, 0.0, 1.0)", k_no_character, {{512, 512, 256.0F, false}})
            .primitive());
    const std::pair<std::uint32_t, std::uint32_t> on_ring[] = {
        {33, 16}, {94, 16}, {64, 8}, {64, 23}};
    for (const auto& [column, row] : on_ring) {
        EXPECT_TRUE(near(at(pixels, column, row), k_red, 8))
            << "column " << column << " row " << row << ": " << describe(at(pixels, column, row));
    }
    EXPECT_EQ(at(pixels, 64, 16), k_black);
    EXPECT_EQ(at(pixels, 20, 16), k_black);  // a square ring would reach no further than 56
}

// Whatever way the player's next shader fails, the frames go on showing the
// last one that worked.
TEST_F(SceneRender, AFailedShaderLeavesTheLastGoodOneOnScreen) {
    const auto helper_only = shader::validate_shader(
        shader::join_with_header("fn helper() -> f32 {\n    return 1.0;\n}\n"));
    ASSERT_TRUE(helper_only);
    const struct {
        const char* name;
        std::string recompiled;    // the text handed to recompile
        bool straight_to_prepare;  // no compile: a shader the device refuses goes to prepare
    } cases[] = {
        {"syntax error", "fn broken(", false},
        {"no fs_main", "fn helper() -> f32 {\n    return 1.0;\n}\n", false},
        {"a pipeline the device refuses", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pipelines = {};
        Scene scene = make_scene("vec4<f32>(0.0, 1.0, 0.0, 1.0)");
        EXPECT_TRUE(near(at(draw(scene.primitive()), 10, 10), {0, 255, 0, 255}));

        Primitive next = scene.primitive();
        if (c.straight_to_prepare) {
            next.frag_shader = {helper_only.value(), 7};
            target->clear({0.0, 0.0, 0.0, 1.0});
            EXPECT_FALSE(target->frame(next, pipelines));
            // The refused version is not tried again on the next frame.
            EXPECT_TRUE(target->frame(next, pipelines));
        } else {
            EXPECT_FALSE(scene.recompile(c.recompiled));
            EXPECT_EQ(scene.frag_shader().version, 0u);
            next = scene.primitive();
            draw(next);
        }
        EXPECT_TRUE(near(at(target->read(), 10, 10), {0, 255, 0, 255}));
        EXPECT_EQ(pipelines.get<ScenePipeline>()->pipeline.shader_version(), 0u);
    }
}

// Two compiles between frames: the next frame builds the level pipeline once,
// from the newest shader, and leaves the sprite and ring pipelines alone.
TEST_F(SceneRender, CompilesBetweenFramesRebuildOnlyTheLevelPipelineOnce) {
    Scene scene = make_scene("vec4<f32>(0.0, 1.0, 0.0, 1.0)");
    draw(scene.primitive());
    const WGPUBuffer rings_before =
        pipelines.get<GoalPipeline>()->pipeline.instance_buffer()->buffer.get();
    const WGPURenderPipeline level_before =
        pipelines.get<ScenePipeline>()->pipeline.render_pipeline();
    const WGPURenderPipeline character_before =
        pipelines.get<CharacterPipeline>()->pipeline.render_pipeline();
    const WGPURenderPipeline goals_before =
        pipelines.get<GoalPipeline>()->pipeline.render_pipeline();
    // Dawn returns the cached handle for an identical pipeline, so a
    // re-created pipeline shows only in its buffers.
    const WGPUBuffer character_uniforms =
        pipelines.get<CharacterPipeline>()->pipeline.uniform_buffer_handle();
    const WGPUBuffer goal_uniforms =
        pipelines.get<GoalPipeline>()->pipeline.uniform_buffer_handle();

    EXPECT_TRUE(scene.recompile(returning("vec4<f32>(0.0, 0.0, 1.0, 1.0)")));
    EXPECT_TRUE(scene.recompile(returning("vec4<f32>(1.0, 0.0, 1.0, 1.0)")));
    EXPECT_TRUE(near(at(draw(scene.primitive()), 10, 10), {255, 0, 255, 255}));
    EXPECT_EQ(pipelines.get<ScenePipeline>()->pipeline.shader_version(), 2u);
    EXPECT_NE(pipelines.get<ScenePipeline>()->pipeline.render_pipeline(), level_before);
    EXPECT_EQ(pipelines.get<CharacterPipeline>()->pipeline.render_pipeline(), character_before);
    EXPECT_EQ(pipelines.get<GoalPipeline>()->pipeline.render_pipeline(), goals_before);
    EXPECT_EQ(pipelines.get<CharacterPipeline>()->pipeline.uniform_buffer_handle(),
              character_uniforms);
    EXPECT_EQ(pipelines.get<GoalPipeline>()->pipeline.uniform_buffer_handle(), goal_uniforms);
    EXPECT_EQ(pipelines.get<GoalPipeline>()->pipeline.instance_buffer()->buffer.get(),
              rings_before);
}

// Successive goal lists: a ring changes colour on the frame after the goal
// is reached, a longer list replaces the instance buffer, a shorter one
// draws only its own rings.
TEST_F(SceneRender, RingsFollowTheGoalsOfEachFrame) {
    ASSERT_NO_FATAL_FAILURE(use_target(128, 128));
    const GoalMark at_x[] = {
        {256, 512, 128.0F, false}, {512, 512, 128.0F, false}, {768, 512, 128.0F, false}};
    const struct {
        std::vector<bool> reached;  // one per goal drawn
        std::uint32_t capacity;
    } frames[] = {
        {{false}, 1},
        {{true}, 1},
        {{false, true, false}, 3},
        {{true, true}, 3},
    };
    Scene scene = make_scene("vec4<f32>(0.0, 0.0, 0.0, 1.0)", k_no_character, {at_x[0]});
    for (const auto& frame : frames) {
        SCOPED_TRACE(std::to_string(frame.reached.size()) + " goals");
        std::vector<GoalMark> goals;
        for (std::size_t i = 0; i < frame.reached.size(); ++i) {
            goals.push_back(at_x[i]);
            goals.back().reached = frame.reached[i];
        }
        scene.update_uniforms(k_no_character, goal_instances(goals));
        const auto pixels = draw(scene.primitive());
        EXPECT_EQ(pipelines.get<GoalPipeline>()->pipeline.instance_buffer()->capacity,
                  frame.capacity);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto [column, row] = ring_pixel(at_x[i]);
            const Rgba expected =
                i >= goals.size() ? k_black : (goals[i].reached ? k_green : k_red);
            EXPECT_TRUE(near(at(pixels, column, row), expected))
                << "goal " << i << ": " << describe(at(pixels, column, row)) << " not "
                << describe(expected);
        }
    }
}

// A character of size 1 at (512, 256) draws the 64-pixel sprite into the
// 32-pixel square of columns and rows 16..47. The head is broad and the body
// ends in a point, so the square's top quarter holds far more dark pixels
// than its bottom quarter unless the image is upside down.
TEST_F(SceneRender, TheSpriteIsDrawnHeadUp) {
    const quadpipeline::Uniforms character{0.0F, 1.0F, 0.5F, 0.25F};
    const auto pixels = draw(make_scene("vec4<f32>(1.0)", character).primitive());
    int top = 0;
    int bottom = 0;
    int outside = 0;
    for (std::uint32_t row = 0; row < 64; ++row) {
        for (std::uint32_t column = 0; column < 64; ++column) {
            const bool dark = at(pixels, column, row)[0] < 128;
            if (!dark) continue;
            if (column < 16 || column >= 48 || row < 16 || row >= 48) ++outside;
            if (row >= 16 && row < 24) ++top;
            if (row >= 40 && row < 48) ++bottom;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(top, 20);
    EXPECT_GT(top, 2 * bottom) << "top " << top << ", bottom " << bottom;
    EXPECT_GT(bottom, 0);
}

// A level picture as the helpers hand it over, rows top first: every texel
// tells its column and row apart from its neighbours', and `flip` makes
// another picture of the same kind.
std::shared_ptr<const std::vector<std::uint8_t>> level_picture(bool flip = false) {
    std::vector<std::uint8_t> pixels(std::size_t{1024} * 1024 * 4);
    for (std::uint32_t row = 0; row < 1024; ++row) {
        for (std::uint32_t column = 0; column < 1024; ++column) {
            const std::size_t at = (std::size_t{row} * 1024 + column) * 4;
            const std::uint32_t x = flip ? 1023 - column : column;
            pixels[at] = static_cast<std::uint8_t>(x & 255U);
            pixels[at + 1] = static_cast<std::uint8_t>(row & 255U);
            pixels[at + 2] = static_cast<std::uint8_t>(((x >> 8U) << 4U) | ((row >> 8U) << 6U));
            pixels[at + 3] = 255;
        }
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

struct PictureCase {
    const char* name;
    WGPUTextureFormat format;
    bool takes_copies;
    Extent target;
    gpu::WidgetBounds bounds;
    bool copied;  // the picture is copied into the target rather than drawn
};

// A level drawn from pictures shows each texel at its own pixel, whether it
// is copied into a target that takes copies (in the target's byte order) or
// drawn, and the visible part only; a widget that does not show the level
// at its own size has it drawn, scaled. A new picture replaces the last.
TEST_F(SceneRender, ALevelPictureShowsTexelForTexelCopiedOrDrawn) {
    constexpr WGPUTextureFormat k_rgba = WGPUTextureFormat_RGBA8Unorm;
    constexpr WGPUTextureFormat k_bgra = WGPUTextureFormat_BGRA8Unorm;
    const gpu::WidgetBounds whole{{0.0F, 0.0F, 1024.0F, 1024.0F}, {0, 0, 1024, 1024}};
    const gpu::WidgetBounds past_edges{{-100.0F, -50.0F, 1024.0F, 1024.0F}, {0, 0, 600, 400}};
    const gpu::WidgetBounds clipped{{150.0F, 60.0F, 1024.0F, 1024.0F}, {170, 90, 300, 200}};
    const gpu::WidgetBounds small{{0.0F, 0.0F, 64.0F, 64.0F}, {0, 0, 64, 64}};
    const std::vector<PictureCase> cases{
        {"drawn, whole", k_rgba, false, {1024, 1024}, whole, false},
        {"copied, whole", k_rgba, true, {1024, 1024}, whole, true},
        {"copied in BGRA, whole", k_bgra, true, {1024, 1024}, whole, true},
        {"copied in BGRA, past the left and top edges", k_bgra, true, {600, 400}, past_edges,
         true},
        {"copied, cut by a clip rectangle", k_rgba, true, {1200, 1100}, clipped, true},
        {"drawn, cut by a clip rectangle", k_rgba, false, {1200, 1100}, clipped, false},
        {"drawn scaled where a copy cannot show it", k_rgba, true, {64, 64}, small, false},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(use_target(c.target.width, c.target.height, c.format, c.takes_copies));
        Scene scene = make_scene("vec4<f32>(1.0)");
        scene.draw_level_from_pictures();
        for (const bool flip : {false, true}) {
            const auto picture = level_picture(flip);
            scene.set_level_picture(LevelPicture{picture, flip ? 2U : 1U});
            target->clear({0.0, 0.0, 0.0, 1.0});
            EXPECT_TRUE(target->frame(scene.primitive(), pipelines, c.bounds));
            const auto shown = target->read();
            ASSERT_EQ(shown.size(), std::size_t{c.target.width} * c.target.height);
            ASSERT_NE(pipelines.get<LevelSource>(), nullptr);
            EXPECT_EQ(pipelines.get<LevelSource>()->copied, c.copied);

            const Rect& area = c.bounds.area;
            const PixelRect& v = c.bounds.visible;
            int wrong = 0;
            for (std::uint32_t row = 0; row < c.target.height; ++row) {
                for (std::uint32_t column = 0; column < c.target.width; ++column) {
                    Rgba expected = k_black;
                    if (column >= v.x && column < v.x + v.width && row >= v.y &&
                        row < v.y + v.height) {
                        // The texel under the pixel's centre.
                        const auto texel = [](std::uint32_t at, float start, float extent) {
                            return static_cast<std::size_t>(
                                (static_cast<float>(at) + 0.5F - start) * 1024.0F / extent);
                        };
                        const std::size_t from =
                            (texel(row, area.y, area.height) * 1024 +
                             texel(column, area.x, area.width)) *
                            4;
                        const auto& bytes = *picture;
                        expected = {bytes[from], bytes[from + 1], bytes[from + 2], bytes[from + 3]};
                        if (c.format == k_bgra) std::swap(expected[0], expected[2]);
                    }
                    const Rgba actual = shown[std::size_t{row} * c.target.width + column];
                    if (actual != expected && ++wrong <= 3) {
                        ADD_FAILURE() << (flip ? "second picture, " : "first picture, ")
                                      << "column " << column << " row " << row << ": "
                                      << describe(actual) << " not " << describe(expected);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Pictures one frame after another, faster than the last upload comes back:
// each frame shows its own picture, however it went up.
TEST_F(SceneRender, PicturesInFramesBackToBackShowEachInTurn) {
    const gpu::WidgetBounds whole{{0.0F, 0.0F, 1024.0F, 1024.0F}, {0, 0, 1024, 1024}};
    ASSERT_NO_FATAL_FAILURE(use_target(1024, 1024, WGPUTextureFormat_BGRA8Unorm, true));
    Scene scene = make_scene("vec4<f32>(1.0)");
    scene.draw_level_from_pictures();
    const auto first = level_picture(false);
    const auto second = level_picture(true);
    for (std::uint64_t id = 1; id <= 6; ++id) {
        const auto& picture = id % 2 == 1 ? first : second;
        scene.set_level_picture(LevelPicture{picture, id});
        EXPECT_TRUE(target->frame(scene.primitive(), pipelines, whole));
        // Every third frame is waited for; the others follow at once.
        if (id % 3 != 0) continue;
        const auto shown = target->read();
        ASSERT_EQ(shown.size(), std::size_t{1024} * 1024);
        int wrong = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto* bytes = &(*picture)[i * 4];
            const Rgba expected{bytes[2], bytes[1], bytes[0], bytes[3]};
            if (shown[i] != expected && ++wrong <= 3) {
                ADD_FAILURE() << "picture " << id << ", pixel " << i << ": "
                              << describe(shown[i]) << " not " << describe(expected);
            }
        }
        EXPECT_EQ(wrong, 0) << "picture " << id;
    }
}

// Rendering before prepare has created the pipelines is a broken invariant.
TEST(SceneRenderDeathTest, RenderWithoutPipelinesStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gpu::RendererStorage empty;
    EXPECT_DEATH(render(gpu::RenderContext{nullptr, nullptr, empty, {}}),
                 "GPU error rendering scene!");
}

}  // namespace
}  // namespace glintvale::scene
