// Drawing a scene snapshot: the prepare step brings three quad pipelines up
// to date with the primitive, the render step records their three passes.
// The level is drawn first and replaces the viewport's contents, the sprite
// is blended over it, and the rings are drawn last, over the sprite. The
// pipelines live in the renderer's per-type storage. Knows the GPU layer and
// the quad pipeline; nothing of the game's rules or GUI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gpu/renderer_storage.hpp"
#include "gpu/webgpu.h"
#include "gpu/widget.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "scene/scene.hpp"

namespace glintvale::scene {

// The three pipelines of the scene, each kept in the renderer storage under
// its own type from the first frame that needs it for as long as the
// renderer lives, across frames and scene changes.
struct ScenePipeline {
    explicit ScenePipeline(quadpipeline::QuadPipeline created) : pipeline(std::move(created)) {}
    quadpipeline::QuadPipeline pipeline;
    // A version of the player's shader that could not form a pipeline; it is
    // not tried again on every frame.
    std::optional<std::uint32_t> refused_version;
};
struct CharacterPipeline {
    explicit CharacterPipeline(quadpipeline::QuadPipeline created) : pipeline(std::move(created)) {}
    quadpipeline::QuadPipeline pipeline;
};
struct GoalPipeline {
    explicit GoalPipeline(quadpipeline::QuadPipeline created) : pipeline(std::move(created)) {}
    quadpipeline::QuadPipeline pipeline;
};

// The level drawn from pictures: a plain texture of the level's size, shown
// texel for texel, and the id of the picture it holds (none: still black).
struct LevelImagePipeline {
    explicit LevelImagePipeline(quadpipeline::QuadPipeline created)
        : pipeline(std::move(created)) {}
    quadpipeline::QuadPipeline pipeline;
    std::optional<std::uint64_t> shown;
};
// The level drawn from pictures by copying them into the frame's target,
// texel for texel, where that can be done (can_copy_level): the software
// driver reads a texture in a fragment shader at several times the cost of
// a copy. The picture is kept in the target's own format and byte order.
// A new picture goes through an upload buffer kept for the purpose, written
// while mapped, when the buffer is mapped again since the last picture; that
// spares the driver a fresh 4 MB staging allocation per picture. Otherwise
// (two pictures closer than the copy takes) it is written through the queue.
struct LevelCopy {
    gpu::Texture texture;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    std::optional<std::uint64_t> shown;
    gpu::Buffer upload;
    bool upload_mapped = false;
    std::optional<WGPUFuture> upload_mapping;  // asked for, not yet seen done
    std::vector<std::uint8_t> reordered;  // a BGRA picture's bytes, reused
};
// Which of the two draws the level this frame, and for pictures whether
// they are copied.
struct LevelSource {
    bool pictures = false;
    bool copied = false;
};

// Where the level may be copied this frame: a target that takes copies, and
// the widget's bounds on it.
struct CopyTarget {
    WGPUTexture texture = nullptr;
    gpu::WidgetBounds bounds;
};

// Whether a level picture can be copied into a target of `format` for a
// widget at `bounds`: the format is plain 8-bit RGBA or BGRA, and the widget
// lays the level out at its own size, on whole pixels, with the visible part
// inside it.
bool can_copy_level(WGPUTextureFormat format, const gpu::WidgetBounds& bounds);

inline constexpr std::string_view k_scene_label = "Scene ";
inline constexpr std::string_view k_level_image_label = "Level image ";
inline constexpr std::string_view k_level_copy_label = "Level copy ";
inline constexpr std::string_view k_character_label = "Character ";
inline constexpr std::string_view k_goal_label = "Goal ";

// Creates the missing pipelines in `format`, rebuilds the level pipeline when
// the player's shader has another version than the one it was built from
// (or, for a level drawn from pictures, uploads a new picture instead and
// never builds a pipeline from the player's shader: into the texture copied
// into `copy` when it can take the level, into the picture pipeline's
// otherwise), writes the uniforms into all three and the rings into the goal
// pipeline. A rebuild that fails keeps the last good pipeline and returns
// the error text. A pipeline that cannot be created at all stops the
// program.
Status<> prepare(const Primitive& primitive, const quadpipeline::GpuDevice& gpu,
                 WGPUTextureFormat format, gpu::RendererStorage& storage,
                 std::optional<CopyTarget> copy = std::nullopt);

// Records the level, sprite and ring passes into the context's encoder, each
// loading its target (a level picture prepared for copying is copied into
// the visible part instead of drawn). The level fills the widget's whole area, stretched to
// its shape; each pass draws only inside the visible part, so a widget that
// reaches past the target or its window's clip rectangle is cut there, and
// what shows is exactly what an unclipped widget shows at those pixels.
// A missing pipeline stops the program.
void render(const gpu::RenderContext& context);

}  // namespace glintvale::scene
