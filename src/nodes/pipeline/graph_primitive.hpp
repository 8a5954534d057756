// The node editor widget's per-frame snapshot as a custom GPU widget: the
// editor's instance lists and camera values, whose prepare step creates the
// NodePipeline once in the renderer storage and writes its buffers and
// uniforms, and whose render step records the node render pass. Knows the
// GPU layer's widget protocol and the node pipeline; nothing of the GUI
// toolkit or the editor's rules.
#pragma once

#include "gpu/widget.hpp"
#include "nodes/pipeline/snapshot.hpp"

namespace glintvale::nodes::pipeline {

// What the player is told when a frame holds more than the buffers take.
inline constexpr const char* k_too_many_instances = "Too many nodes or link segments!";

// The eight fields of GraphSnapshot, in its order, plus the protocol.
struct GraphPrimitive : GraphSnapshot {
    // Creates the NodePipeline for the frame's format and target size when the
    // storage has none, writes the instance lists (a snapshot over some
    // capacity leaves the previous frame's lists and logs "Too many nodes or
    // link segments!"; the widget shows that text too), follows the target
    // size and writes the camera.
    void prepare(const gpu::PrepareContext& context) const;

    // Records the node render pass into the widget's visible rectangle. A
    // missing pipeline or a failed render stops with "GPU error rendering
    // nodes!".
    void render(const gpu::RenderContext& context) const;
};

}  // namespace glintvale::nodes::pipeline
