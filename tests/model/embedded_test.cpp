// The eleven embedded models: each one loads, has the extents, colours and
// shape of its role, and faces its triangles outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "model/embedded.hpp"
#include "model/model.hpp"

namespace glintvale::model {
namespace {

// How far a model's extents may lie from its row's figures.
constexpr float k_extent_tolerance = 0.005f;

struct Extent {
    float min, max;
};

using ColourTest = bool (*)(const float*);

bool orange_red(const float* c) {
    return c[0] > 0.7f && c[1] > 0.2f && c[1] < 0.5f && c[2] < 0.3f;
}
bool red(const float* c) {
    return c[0] > 0.7f && c[1] < 0.2f && c[2] < 0.2f;
}
bool blue(const float* c) {
    return c[2] > 0.8f && c[0] < 0.5f && c[2] > c[1];
}
bool purple(const float* c) {
    return c[0] > 0.4f && c[2] > 0.6f && c[1] < 0.3f;
}
bool pink(const float* c) {
    return c[0] > 0.9f && c[1] > 0.3f && c[1] < 0.6f && c[2] > 0.6f;
}
bool green(const float* c) {
    return c[1] > 0.5f && c[0] < 0.4f && c[2] < 0.4f;
}
bool white(const float* c) {
    return c[0] > 0.9f && c[1] > 0.9f && c[2] > 0.9f;
}
bool pale_green_white(const float* c) {
    return c[0] > 0.75f && c[2] > 0.75f && c[1] > c[0] && c[1] > c[2] && !white(c);
}
bool dark_crimson(const float* c) {
    return c[0] > 0.3f && c[0] < 0.6f && c[1] < 0.1f && c[2] < 0.2f;
}
bool grey(const float* c) {
    return c[0] == c[1] && c[1] == c[2] && c[0] > 0.3f && c[0] < 0.7f;
}
bool dark(const float* c) {
    return c[0] < 0.2f && c[1] < 0.2f && c[2] < 0.2f;
}

struct Row {
    const char* label;
    Extent x, y, z;
    // Every vertex has one of these colours, and each of them occurs.
    std::vector<ColourTest> colours;
};

const Row k_rows[] = {
    {"Node", {-1.0f, 1.148f}, {-0.146f, 0.143f}, {-1.237f, 1.0f}, {orange_red}},
    {"Link", {-1, 1}, {0, 1}, {-1, 1}, {grey}},
    {"Handle", {-0.2f, 0.256f}, {0.160f, 0.310f}, {-0.150f, 0.131f}, {dark_crimson}},
    {"Step Node", {-1.0f, 1.148f}, {-0.146f, 0.206f}, {-1.237f, 1.0f}, {purple, pink}},
    {"Add Node", {-1.0f, 1.148f}, {-0.146f, 0.176f}, {-1.237f, 1.0f}, {orange_red, red}},
    {"Multiply Node", {-1.0f, 1.148f}, {-0.146f, 0.206f}, {-1.237f, 1.0f}, {blue}},
    {"In X Node", {-1, 1}, {-0.075f, 0.075f}, {-1.010f, 0.469f}, {green, white}},
    {"In Y Node", {-1, 1}, {-0.075f, 0.075f}, {-1.010f, 0.469f}, {green, white}},
    {"In T Node", {-1, 1}, {-0.075f, 0.075f}, {-1.010f, 0.469f}, {green, white}},
    {"Out Node", {-1, 1}, {-0.075f, 0.075f}, {-1.010f, 0.464f}, {pale_green_white}},
    {"Radial Menu",
     {-1.404f, 1.404f},
     {-0.146f, 0.206f},
     {-1.404f, 0.404f},
     {dark, red, blue, purple}},
};

class EmbeddedModel : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        const auto& embedded = embedded_models()[GetParam()];
        ASSERT_EQ(embedded.label, row().label);
        LoadResult result = from_gltf(embedded.bytes);
        if (!result) FAIL() << result.error().message;
        model = std::move(result).value();
    }
    const Row& row() const { return k_rows[GetParam()]; }

    Extent extent(int axis) const {
        Extent e{INFINITY, -INFINITY};
        for (const ModelVertex& v : model.vertices) {
            e.min = std::min(e.min, v.position[axis]);
            e.max = std::max(e.max, v.position[axis]);
        }
        return e;
    }

    Model model;
};

TEST_P(EmbeddedModel, HasWholeTrianglesOverItsVertices) {
    ASSERT_FALSE(model.vertices.empty());
    ASSERT_FALSE(model.indices.empty());
    EXPECT_EQ(model.indices.size() % 3, 0u);
    const auto largest = *std::max_element(model.indices.begin(), model.indices.end());
    EXPECT_LT(largest, model.vertices.size());
}

TEST_P(EmbeddedModel, SpansTheExtentsOfItsRole) {
    const Extent expected[3] = {row().x, row().y, row().z};
    for (int axis = 0; axis < 3; ++axis) {
        const Extent actual = extent(axis);
        EXPECT_NEAR(actual.min, expected[axis].min, k_extent_tolerance) << "axis " << axis;
        EXPECT_NEAR(actual.max, expected[axis].max, k_extent_tolerance) << "axis " << axis;
    }
}

TEST_P(EmbeddedModel, UsesExactlyTheColoursOfItsLook) {
    std::vector<bool> seen(row().colours.size(), false);
    for (const ModelVertex& v : model.vertices) {
        bool known = false;
        for (std::size_t i = 0; i < row().colours.size(); ++i) {
            if (row().colours[i](v.colour)) seen[i] = known = true;
        }
        EXPECT_TRUE(known) << v.colour[0] << ", " << v.colour[1] << ", " << v.colour[2];
        if (!known) break;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "colour " << i;
}

// The three vertices of triangle `t`.
std::array<const ModelVertex*, 3> corners(const Model& model, std::size_t t) {
    return {&model.vertices[model.indices[3 * t]], &model.vertices[model.indices[3 * t + 1]],
            &model.vertices[model.indices[3 * t + 2]]};
}

// The triangle's geometric normal by the right-hand rule (not normalised).
std::array<float, 3> facing(const std::array<const ModelVertex*, 3>& v) {
    float e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = v[1]->position[i] - v[0]->position[i];
        e2[i] = v[2]->position[i] - v[0]->position[i];
    }
    return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
            e1[0] * e2[1] - e1[1] * e2[0]};
}

// Seen from the side its vertex normals point to, every triangle winds
// counter-clockwise.
TEST_P(EmbeddedModel, TrianglesWindCounterClockwiseFromOutside) {
    int wrong = 0;
    for (std::size_t t = 0; t < model.indices.size() / 3; ++t) {
        const auto v = corners(model, t);
        const auto f = facing(v);
        float along = 0;
        for (int i = 0; i < 3; ++i) {
            along += f[i] * (v[0]->normal[i] + v[1]->normal[i] + v[2]->normal[i]);
        }
        if (along <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// The triangles lying flat at the model's greatest height face the viewer
// (+y); those at its lowest face away.
TEST_P(EmbeddedModel, TopFacesUpAndBottomFacesDown) {
    if (row().label == std::string("Link")) GTEST_SKIP() << "the tube is open at both ends";
    const Extent height = extent(1);
    int top = 0, bottom = 0;
    for (std::size_t t = 0; t < model.indices.size() / 3; ++t) {
        const auto v = corners(model, t);
        for (const float level : {height.max, height.min}) {
            if (v[0]->position[1] != level || v[1]->position[1] != level ||
                v[2]->position[1] != level) {
                continue;
            }
            const float sign = level == height.max ? 1.0f : -1.0f;
            EXPECT_GT(facing(v)[1] * sign, 0.0f) << "triangle " << t;
            for (const ModelVertex* corner : v) EXPECT_GT(corner->normal[1] * sign, 0.5f);
            ++(level == height.max ? top : bottom);
        }
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
}

INSTANTIATE_TEST_SUITE_P(EmbeddedModels, EmbeddedModel,
                         ::testing::Range<std::size_t>(0, k_embedded_model_count),
                         [](const auto& test) {
                             std::string name = k_rows[test.param].label;
                             std::erase(name, ' ');
                             return name;
                         });

TEST(EmbeddedLink, IsAnOpenEightSidedTubeWithRadialNormals) {
    LoadResult result = from_gltf(embedded_models()[1].bytes);
    ASSERT_TRUE(result.has_value());
    const Model& link = result.value();
    EXPECT_EQ(link.vertices.size(), 16u);
    EXPECT_EQ(link.indices.size(), 48u);
    for (const ModelVertex& v : link.vertices) {
        EXPECT_NEAR(std::hypot(v.position[0], v.position[2]), 1.0f, 1e-6f);
        EXPECT_TRUE(v.position[1] == 0.0f || v.position[1] == 1.0f);
        EXPECT_EQ(v.normal[1], 0.0f);
        EXPECT_NEAR(v.normal[0], v.position[0], 1e-6f);
        EXPECT_NEAR(v.normal[2], v.position[2], 1e-6f);
    }
}

// The handle's file moves its node to (-0.7, 0, -0.2); the reader ignores
// node transforms, so the knob stays where it was modelled, around the origin
// across the card (x and z) and at its own height above it (y).
TEST(EmbeddedHandle, StaysCentredDespiteItsNodeTranslation) {
    const auto bytes = embedded_models()[2].bytes;
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("\"translation\":[-0.7,0.0,-0.2]"), std::string::npos);
    LoadResult result = from_gltf(bytes);
    ASSERT_TRUE(result.has_value());
    float sum[3] = {0, 0, 0};
    const Model& handle = result.value();
    for (const ModelVertex& v : handle.vertices) {
        for (int i = 0; i < 3; ++i) sum[i] += v.position[i];
    }
    const float centre[3] = {0.0f, 0.235f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sum[i] / handle.vertices.size(), centre[i], 0.1f) << i;
    }
}

// Handles are drawn at the card's own depth scale: a knob lower than what is
// under it is hidden. Its underside must clear every card's face and its top
// every card's tallest part (the symbols), so it shows wherever it slides.
TEST(EmbeddedHandle, KnobRidesAboveEveryCardItSlidesOn) {
    const auto height_range = [](std::size_t index) {
        LoadResult result = from_gltf(embedded_models()[index].bytes);
        EXPECT_TRUE(result.has_value()) << embedded_models()[index].label;
        float low = 1e9f;
        float high = -1e9f;
        if (result) {
            for (const ModelVertex& v : result.value().vertices) {
                low = std::min(low, v.position[1]);
                high = std::max(high, v.position[1]);
            }
        }
        return std::pair{low, high};
    };
    const auto [knob_bottom, knob_top] = height_range(2);
    const float card_face = height_range(0).second;  // the plain card's top
    EXPECT_GT(knob_bottom, card_face);
    // Every kind that has Float fields: Node (Sub), Step, Add, Multiply, Out.
    for (const std::size_t card : {0u, 3u, 4u, 5u, 9u}) {
        EXPECT_GT(knob_top, height_range(card).second) << embedded_models()[card].label;
    }
}

}  // namespace
}  // namespace glintvale::model
