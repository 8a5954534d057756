// from_gltf on binary glTF files that other tools wrote (tests/model/foreign,
// where their origin and licences are listed): the game's link model as
// another writer lays it out, and a box with no vertex colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "model/embedded.hpp"
#include "model/model.hpp"

namespace glintvale::model {
namespace {

std::vector<std::uint8_t> read_fixture(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(GLINTVALE_FOREIGN_MODELS) / name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A vertex as a comparable key: the position as stored, the normal to five
// places (another writer may normalise it again, a last bit off) and the
// colour in bytes (it may keep colours at byte precision).
using VertexKey = std::tuple<std::array<float, 3>, std::array<long, 3>, std::array<long, 3>>;

VertexKey key_of(const ModelVertex& vertex) {
    VertexKey key;
    for (int i = 0; i < 3; ++i) {
        std::get<0>(key)[i] = vertex.position[i];
        std::get<1>(key)[i] = std::lround(vertex.normal[i] * 1e5f);
        std::get<2>(key)[i] = std::lround(vertex.colour[i] * 255.0f);
    }
    return key;
}

// Every triangle, each rotated to start at its smallest corner so that the
// winding is kept, in sorted order: the same list for the same surface
// whatever order a writer puts vertices and triangles in.
std::vector<std::array<VertexKey, 3>> triangles_of(const Model& model) {
    std::vector<std::array<VertexKey, 3>> out;
    for (std::size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        std::array<VertexKey, 3> corners;
        for (std::size_t c = 0; c < 3; ++c) corners[c] = key_of(model.vertices[model.indices[t + c]]);
        const auto smallest = std::min_element(corners.begin(), corners.end());
        std::rotate(corners.begin(), smallest, corners.end());
        out.push_back(corners);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ForeignFiles, AnotherWritersLayoutOfTheLinkGivesTheSameSurface) {
    const auto bytes = read_fixture("link_gltfpack.glb");
    ASSERT_FALSE(bytes.empty());
    const LoadResult foreign = from_gltf(bytes);
    ASSERT_TRUE(foreign.has_value()) << foreign.error().message;

    const auto& embedded = embedded_models();
    const auto link = std::find_if(embedded.begin(), embedded.end(),
                                   [](const EmbeddedModel& m) { return m.label == "Link"; });
    ASSERT_NE(link, embedded.end());
    const LoadResult own =
        from_gltf(std::vector<std::uint8_t>(link->bytes.begin(), link->bytes.end()));
    ASSERT_TRUE(own.has_value()) << own.error().message;

    ASSERT_EQ(foreign.value().indices.size(), own.value().indices.size());
    EXPECT_EQ(triangles_of(foreign.value()), triangles_of(own.value()));
}

TEST(ForeignFiles, ABoxWithoutColoursIsReadUpToItsMissingColours) {
    const auto bytes = read_fixture("box_bad_normals.glb");
    ASSERT_FALSE(bytes.empty());
    const LoadResult box = from_gltf(bytes);
    ASSERT_FALSE(box.has_value());
    EXPECT_EQ(box.error().message, k_no_colours);
}

}  // namespace
}  // namespace glintvale::model
