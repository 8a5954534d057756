// The node pipeline on the real Vulkan device (lavapipe on a machine without
// a GPU), drawing into an offscreen 800 x 400 target that is read back: the
// objects build without errors, the starting editor shows its nodes, links,
// sockets and grid where they belong, each node list is drawn with its mesh,
// an overfull update leaves the previous picture, highlights and the radial
// menu show, the pass keeps what lies outside its clip rectangle, and the
// depth texture follows the target's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gpu/context.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/renderer_storage.hpp"
#include "nodes/editor.hpp"
#include "nodes/editor_driver.hpp"
#include "nodes/pipeline/graph_primitive.hpp"
#include "nodes/pipeline/node_pipeline.hpp"
#include "nodes/pipeline/snapshot.hpp"
#include "offscreen.hpp"

namespace glintvale::nodes::pipeline {
namespace {

using graph::Vec2f;
using testing::Image;
using testing::Offscreen;
using testing::Rgba;

constexpr Extent k_size{800, 400};
constexpr float k_hw = 0.5f;

// The pixel showing a world point under the starting view (zoom 5, no pan):
// 80 pixels per world unit, world (0, 0) at the target's centre.
std::pair<std::uint32_t, std::uint32_t> pixel_of(Vec2f world) {
    return {static_cast<std::uint32_t>(400.0f + 80.0f * world.x),
            static_cast<std::uint32_t>(200.0f - 80.0f * world.y)};
}

// --- Colour families -------------------------------------------------------

bool grey(const Rgba& c, int low, int high) {
    return std::abs(c[0] - c[1]) <= 2 && std::abs(c[1] - c[2]) <= 2 && c[0] >= low && c[0] <= high;
}
bool background(const Rgba& c) {
    return grey(c, 10, 30);
}
bool link_grey(const Rgba& c) {
    return grey(c, 60, 200);
}
bool white(const Rgba& c) {
    return c[0] >= 240 && c[1] >= 240 && c[2] >= 240;
}
bool orange_red(const Rgba& c) {
    return c[0] > c[1] + 60 && c[1] > c[2];
}
bool blue(const Rgba& c) {
    return c[2] > c[1] + 60 && c[1] > c[0];
}
bool purple(const Rgba& c) {
    return c[2] > c[0] + 30 && c[0] > c[1] + 30;
}
bool green(const Rgba& c) {
    return c[1] > c[0] + 60 && c[1] > c[2] + 60;
}
bool pale_green_white(const Rgba& c) {
    return c[0] > 150 && c[2] > 150 && c[1] > c[0] && c[1] > c[2];
}

std::string describe(const Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ")";
}

class NodePipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = Offscreen::create(k_size);
        ASSERT_TRUE(created) << created.error();
        target = std::make_unique<Offscreen>(std::move(created).value());
        pipeline = std::make_unique<NodePipeline>(
            NodePipeline::create(target->device(), testing::k_target_format, k_size));
    }

    // Prepares and renders one frame and reads it back.
    Image draw(const GraphSnapshot& frame) {
        EXPECT_TRUE(target->prepare(*pipeline, frame).has_value());
        target->render(*pipeline);
        return read();
    }

    Image read() {
        Image image = target->read();
        EXPECT_TRUE(image.read_back);
        return image;
    }

    Rgba at(const Image& image, Vec2f world) {
        const auto [x, y] = pixel_of(world);
        return image.at(x, y);
    }

    std::unique_ptr<Offscreen> target;
    std::unique_ptr<NodePipeline> pipeline;
};

// --- Creation --------------------------------------------------------------

TEST_F(NodePipelineTest, BuildsAndDrawsWithoutUncapturedErrors) {
    EXPECT_EQ(pipeline->counts(), InstanceCounts{});
    EXPECT_FALSE(pipeline->radial_menu_open());
    EXPECT_EQ(pipeline->viewport_size(), k_size);
    EXPECT_EQ(wgpuTextureGetWidth(pipeline->depth_texture()), 800u);
    EXPECT_EQ(wgpuTextureGetHeight(pipeline->depth_texture()), 400u);
    EXPECT_EQ(wgpuTextureGetFormat(pipeline->depth_texture()), WGPUTextureFormat_Depth32Float);

    const auto errors_before = gpu::uncaptured_error_count();
    gpu::ErrorScope scope(target->instance(), target->device());
    NodeEditor editor;
    (void)draw(snapshot(editor, k_hw));
    editor.handle_action(RightPressed{k_hw});  // every pipeline draws something
    (void)draw(snapshot(editor, k_hw));
    target->wait_idle();
    EXPECT_EQ(scope.finish(), std::vector<std::string>{});
    EXPECT_EQ(gpu::uncaptured_error_count(), errors_before);
}

// --- The starting editor ---------------------------------------------------

TEST_F(NodePipelineTest, StartingEditorShowsNodesLinksSocketsAndGrid) {
    const Image image = draw(snapshot(NodeEditor{}, k_hw));
    EXPECT_EQ(pipeline->counts(),
              (InstanceCounts{
                  .step = 1, .input = 3, .output = 1, .links = 8, .handles = 1, .sockets = 7}));
    struct Probe {
        const char* name;
        Vec2f world;
        std::function<bool(const Rgba&)> looks;
    };
    const Probe probes[] = {
        {"Step card", {0.2f, 0.8f}, purple},
        {"Output card", {4.0f, 0.0f}, pale_green_white},
        {"X card", {-2.8f, 2.0f}, green},
        {"Y card", {-2.7f, 0.5f}, green},
        {"T card", {-2.7f, -1.5f}, green},
        {"link from y into the Step node", {-0.5f, 0.25f}, link_grey},
        {"link from the Step node into the output", {2.5f, 0.25f}, link_grey},
        {"Step output socket", {2.1f, 0.3f}, white},
        {"Step signal socket", {-0.1f, -0.2f}, white},
        {"plane below the Step node", {1.0f, -2.0f}, background},
        {"plane right of the inputs", {-0.5f, 2.2f}, background},
        {"plane below the output", {4.0f, -1.5f}, background},
    };
    for (const Probe& probe : probes) {
        const Rgba c = at(image, probe.world);
        EXPECT_TRUE(probe.looks(c)) << probe.name << ": " << describe(c);
    }
    // The plane's grid: along an empty column both line and gap shades appear.
    std::set<int> shades;
    for (std::uint32_t y = 0; y < 400; ++y) shades.insert(image.at(5, y)[0]);
    EXPECT_LE(*shades.begin(), 14);
    EXPECT_GE(*shades.rbegin(), 22);
}

// Through the custom widget protocol the pipeline is made once, kept in the
// renderer storage, and draws exactly what the pipeline drawn directly does.
TEST_F(NodePipelineTest, WidgetProtocolKeepsOnePipelineAndDrawsTheSame) {
    const GraphPrimitive primitive{snapshot(NodeEditor{}, k_hw)};
    target->clear({0.0, 0.0, 0.0, 1.0});
    const Image direct = draw(primitive);

    gpu::RendererStorage storage;
    target->clear({0.0, 0.0, 0.0, 1.0});
    target->frame(primitive, storage);
    const NodePipeline* kept = storage.get<NodePipeline>();
    ASSERT_NE(kept, nullptr);
    target->frame(primitive, storage);
    EXPECT_EQ(storage.get<NodePipeline>(), kept);
    EXPECT_EQ(kept->counts(), pipeline->counts());
    const Image through_protocol = read();
    EXPECT_EQ(through_protocol.pixels, direct.pixels);
}

TEST_F(NodePipelineTest, EachNodeListIsDrawnWithItsMesh) {
    struct Case {
        const char* name;
        std::vector<GrabbableInstance> NodeVariants::*member;
        std::function<bool(const Rgba&)> looks;
    };
    const Case cases[] = {
        {"default", &NodeVariants::default_nodes, orange_red},
        {"add", &NodeVariants::add, orange_red},
        {"mult", &NodeVariants::mult, blue},
        {"step", &NodeVariants::step, purple},
        {"input", &NodeVariants::input, green},
        {"output", &NodeVariants::output, pale_green_white},
    };
    for (const Case& c : cases) {
        GraphSnapshot frame;
        (frame.nodes.*c.member).push_back({{0.0f, 0.0f}, 0.0f});
        // A handle far away starts the node stage for inputs and outputs too.
        frame.handles.push_back({{-4.0f, -2.0f}, 0.0f});
        const Image image = draw(frame);
        const Rgba c_card = at(image, {-0.8f, 0.8f});
        EXPECT_TRUE(c.looks(c_card)) << c.name << ": " << describe(c_card);
        EXPECT_TRUE(background(at(image, {3.0f, 0.0f}))) << c.name;
    }
}

// A node dragged a million units away: the snapshot stays within its
// capacities and flags the frame, and the widget's prepare step then writes
// nothing, so the previous picture and counts stay.
TEST_F(NodePipelineTest, WidgetKeepsThePreviousFrameWhenTheSnapshotIsOverCapacity) {
    gpu::RendererStorage storage;
    const GraphPrimitive start{snapshot(NodeEditor{}, k_hw)};
    target->clear({0.0, 0.0, 0.0, 1.0});
    target->frame(start, storage);
    const Image before = read();
    const NodePipeline* kept = storage.get<NodePipeline>();
    ASSERT_NE(kept, nullptr);
    const InstanceCounts counts = kept->counts();

    nodes::testing::EditorDriver driver(k_hw);
    driver.move_to({1.0f, 0.8f});  // the Step node's grab strip
    driver.press_left();
    driver.move_to({1.0e6f, 0.8f});
    driver.release_left();
    const GraphPrimitive far{snapshot(driver.editor, k_hw)};
    ASSERT_TRUE(far.over_capacity);
    target->clear({0.0, 0.0, 0.0, 1.0});
    target->frame(far, storage);
    EXPECT_EQ(kept->counts(), counts);
    // The Step card is still drawn where the last accepted frame had it (the
    // camera and the light follow the new frame; the instances do not).
    const Image after = read();
    EXPECT_TRUE(purple(at(before, {0.2f, 0.8f}))) << describe(at(before, {0.2f, 0.8f}));
    EXPECT_TRUE(purple(at(after, {0.2f, 0.8f}))) << describe(at(after, {0.2f, 0.8f}));
}

// --- Updates ---------------------------------------------------------------

TEST_F(NodePipelineTest, OverfullUpdateKeepsThePreviousFrame) {
    const GraphSnapshot start = snapshot(NodeEditor{}, k_hw);
    const Image before = draw(start);
    const InstanceCounts counts = pipeline->counts();

    GraphSnapshot overfull = start;
    overfull.nodes.add.assign(65, GrabbableInstance{{1.0f, 0.0f}, 0.0f});
    EXPECT_FALSE(target->prepare(*pipeline, overfull).has_value());
    EXPECT_EQ(pipeline->counts(), counts);
    target->render(*pipeline);
    const Image after = read();
    EXPECT_TRUE(purple(at(after, {0.2f, 0.8f}))) << describe(at(after, {0.2f, 0.8f}));
    EXPECT_EQ(after.pixels, before.pixels);

    // 64 fit: the add cards now cover the Step node.
    overfull.nodes.add.resize(64);
    const Image accepted = draw(overfull);
    EXPECT_EQ(pipeline->counts().add, 64u);
    EXPECT_TRUE(orange_red(at(accepted, {0.2f, 0.8f}))) << describe(at(accepted, {0.2f, 0.8f}));
}

TEST_F(NodePipelineTest, HighlightsBrightenNodesAndGrowSockets) {
    GraphSnapshot frame;
    frame.nodes.step.push_back({{0.0f, 0.0f}, 0.0f});
    frame.sockets.push_back({{3.0f, 0.0f}, 0.0f});
    const Image plain = draw(frame);
    frame.nodes.step[0].selected = 1.0f;
    frame.sockets[0].selected = 1.0f;
    const Image lit = draw(frame);

    const Rgba card = at(plain, {-0.8f, 0.8f});
    const Rgba brighter = at(lit, {-0.8f, 0.8f});
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GE(brighter[channel], card[channel] + 30)
            << "channel " << channel << ": " << describe(card) << " -> " << describe(brighter);
    }
    // 0.12 units from the socket centre: outside a 0.2 disc, inside a 0.3 one.
    EXPECT_TRUE(white(at(plain, {3.0f, 0.0f})));
    EXPECT_TRUE(background(at(plain, {3.12f, 0.0f}))) << describe(at(plain, {3.12f, 0.0f}));
    EXPECT_TRUE(white(at(lit, {3.12f, 0.0f}))) << describe(at(lit, {3.12f, 0.0f}));
}

TEST_F(NodePipelineTest, RadialMenuIsDrawnAboveTheNodesWhileOpen) {
    GraphSnapshot frame = snapshot(NodeEditor{}, k_hw);
    const Image closed = draw(frame);
    frame.radial_menu = Vec2f{1.0f, -1.0f};
    const Image open = draw(frame);
    EXPECT_TRUE(pipeline->radial_menu_open());
    // The top entry (Mult) lies one unit above the centre, on the Step node.
    EXPECT_FALSE(blue(at(closed, {1.0f, 0.0f}))) << describe(at(closed, {1.0f, 0.0f}));
    EXPECT_TRUE(blue(at(open, {1.0f, 0.0f}))) << describe(at(open, {1.0f, 0.0f}));
    frame.radial_menu.reset();
    const Image closed_again = draw(frame);
    EXPECT_FALSE(pipeline->radial_menu_open());
    EXPECT_EQ(closed_again.pixels, closed.pixels);
}

TEST_F(NodePipelineTest, PassKeepsTheTargetOutsideItsClipRectangle) {
    target->clear({1.0, 0.0, 0.0, 1.0});
    ASSERT_TRUE(target->prepare(*pipeline, snapshot(NodeEditor{}, k_hw)).has_value());
    auto encoder =
        gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(target->device(), nullptr));
    EXPECT_TRUE(pipeline->render(encoder.get(), target->view(), {0, 0, 400, 400}).has_value());
    target->submit(std::move(encoder));
    const Image image = read();
    EXPECT_EQ(image.at(700, 380), (Rgba{255, 0, 0, 255}));
    // The view is squeezed into the left half: world (3, -2) lies at (320, 360).
    EXPECT_TRUE(background(image.at(320, 360))) << describe(image.at(320, 360));
    EXPECT_TRUE(pale_green_white(image.at(360, 200))) << describe(image.at(360, 200));
}

// --- Depth texture ---------------------------------------------------------

TEST_F(NodePipelineTest, DepthTextureFollowsTheTargetSize) {
    const WGPUTexture first = pipeline->depth_texture();
    pipeline->resize_viewport(target->device(), k_size);
    EXPECT_EQ(pipeline->depth_texture(), first);

    const Extent larger{640, 480};
    target->resize_target(larger);
    gpu::ErrorScope scope(target->instance(), target->device());
    const Image image = draw(snapshot(NodeEditor{}, 0.75f));
    EXPECT_EQ(scope.finish(), std::vector<std::string>{});
    EXPECT_EQ(pipeline->viewport_size(), larger);
    EXPECT_EQ(wgpuTextureGetWidth(pipeline->depth_texture()), 640u);
    EXPECT_EQ(wgpuTextureGetHeight(pipeline->depth_texture()), 480u);
    const WGPUTexture second = pipeline->depth_texture();
    (void)draw(snapshot(NodeEditor{}, 0.75f));
    EXPECT_EQ(pipeline->depth_texture(), second);
    // The output node at (4, 0) sits at 0.8 of the width, halfway down.
    EXPECT_TRUE(pale_green_white(image.at(576, 240))) << describe(image.at(576, 240));
}

// Dawn names the objects involved in its messages by their labels.
TEST_F(NodePipelineTest, ValidationMessagesNameTheObjectsByTheirLabels) {
    struct Case {
        const char* name;
        WGPUTextureFormat pipeline_format;
        Extent target_size;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"target of another size than the depth texture",
         testing::k_target_format,
         {640, 480},
         {"Node depth texture"}},
        {"pipelines built for another colour format",
         WGPUTextureFormat_BGRA8Unorm,
         k_size,
         {"Node BG Render Pipeline", "Node render pass"}},
    };
    for (const Case& c : cases) {
        const NodePipeline built =
            NodePipeline::create(target->device(), c.pipeline_format, k_size);
        target->resize_target(c.target_size);
        gpu::ErrorScope scope(target->instance(), target->device());
        auto encoder =
            gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(target->device(), nullptr));
        (void)built.render(encoder.get(), target->view(), target->bounds());
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        const auto errors = scope.finish();
        ASSERT_FALSE(errors.empty()) << c.name;
        for (const std::string& label : c.labels) {
            EXPECT_NE(errors.front().find(label), std::string::npos)
                << c.name << ": " << errors.front();
        }
    }
}

}  // namespace
}  // namespace glintvale::nodes::pipeline
