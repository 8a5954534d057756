// Model loading: a binary glTF file (GLB) from memory into a flat list of
// vertices and 32-bit indices.
//
// Only the first primitive of the first mesh is read; scenes, nodes and their
// transforms, materials, images and every attribute besides POSITION, NORMAL
// and COLOR_0 are ignored. A file that cannot be used comes back as one of
// seven fixed error texts, never as an exception. Pure: depends on the glTF
// reader, base and the standard library, never on the GPU layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace glintvale::model {

// One vertex as the node pipeline's vertex buffer holds it: 36 bytes, no
// padding. The normal and the colour are kept as stored.
struct ModelVertex {
    float position[3];
    float normal[3];
    float colour[3];  // RGB in 0..1, alpha dropped
};
static_assert(sizeof(ModelVertex) == 36);
static_assert(alignof(ModelVertex) == 4);
static_assert(offsetof(ModelVertex, position) == 0);
static_assert(offsetof(ModelVertex, normal) == 12);
static_assert(offsetof(ModelVertex, colour) == 24);

// A mesh between reading and uploading: three indices per triangle.
struct Model {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// The seven ways a file can fail, one per reading step, in step order.
inline constexpr std::string_view k_invalid_file = "Invalid GLTF file!";
inline constexpr std::string_view k_no_mesh = "No mesh in GLTF file!";
inline constexpr std::string_view k_no_primitives = "Mesh does not have any primitives!";
inline constexpr std::string_view k_no_positions = "No position field on mesh!";
inline constexpr std::string_view k_no_normals = "No normal field on mesh!";
inline constexpr std::string_view k_no_colours = "No vertex colour field on mesh!";
inline constexpr std::string_view k_no_indices = "No vertex indices on mesh!";

struct LoadError {
    std::string message;
};

using LoadResult = Result<Model, LoadError>;

// Reads the first primitive of the first mesh of a complete GLB file. The
// vertex count is that of the shortest of the position, normal and colour
// lists; colours may be RGB or RGBA in unsigned bytes or shorts (normalised)
// or floats; indices may be unsigned bytes, shorts or ints. Accessor data
// that lies outside its buffer, an accessor without a buffer view, an
// attribute in a format other than these, a sparse accessor, an index count
// that is not a multiple of three or an index at or past the vertex count
// makes the file invalid. The lists are never longer than the file's bytes
// allow.
LoadResult from_gltf(std::span<const std::uint8_t> bytes);

}  // namespace glintvale::model
