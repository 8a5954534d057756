// from_gltf on small hand-made files: which failure text each broken file
// gets, and how the accepted encodings, layouts and list lengths come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/glb_writer.hpp"
#include "model/model.hpp"

namespace glintvale::model {
namespace {

using testing::GlbWriter;
using testing::k_f32;
using testing::k_u16;
using testing::k_u32;
using testing::k_u8;

// Nine floats, so 36 bytes of data: the cases below that declare a larger count over this list
// rely on its being exactly three vertices long.
const std::vector<float> k_positions = {0, 0, 0, 1, 0, 0, 0, 0, -1};
const std::vector<float> k_normals = {0, 2, 0, 0, 2, 0, 0, 2, 0};  // not unit: kept as stored
// Rows of four, alpha last: red, green, blue. Each row has a different channel at full scale, so a
// swapped channel or a wrong step between vertices shows up.
const std::vector<std::uint16_t> k_colours = {65535, 0,     0, 65535, 0,     65535,
                                              0,     65535, 0, 0,     65535, 65535};
const std::vector<std::uint16_t> k_indices = {0, 1, 2};

// Accessor numbers of the usual three-vertex triangle.
struct Triangle {
    int position, normal, colour, indices;
};

// The braces evaluate the calls from left to right, so a fresh writer numbers the accessors 0 to 3
// in field order. The data comes to 36 + 36 + 24 + 6 bytes, with 2 of padding after the indices:
// 104 in all.
Triangle add_triangle(GlbWriter& writer) {
    return {writer.column(k_positions, 3, k_f32, "VEC3"),
            writer.column(k_normals, 3, k_f32, "VEC3"),
            writer.column(k_colours, 3, k_u16, "VEC4", true),
            writer.column(k_indices, 3, k_u16, "SCALAR")};
}

// A primitive's JSON; a negative accessor leaves that entry out.
std::string primitive(int position, int normal, int colour, int indices) {
    std::string attributes;
    for (auto [name, accessor] : {std::pair{"POSITION", position}, std::pair{"NORMAL", normal},
                                  std::pair{"COLOR_0", colour}}) {
        if (accessor < 0) continue;
        // The comma depends on what has been written, not on the place in the list, so a left-out
        // first entry leaves no stray comma: (-1, 1, 2, 3) gives
        // {"attributes":{"NORMAL":1,"COLOR_0":2},"indices":3}.
        if (!attributes.empty()) attributes += ",";
        attributes += "\"" + std::string(name) + "\":" + std::to_string(accessor);
    }
    std::string text = "{\"attributes\":{" + attributes + "}";
    if (indices >= 0) text += ",\"indices\":" + std::to_string(indices);
    return text + "}";
}

std::string one_mesh(const std::string& primitives) {
    return "[{\"primitives\":[" + primitives + "]}]";
}

// The triangle with the accessors named in `keep` ("pnci") present.
std::vector<std::uint8_t> triangle_file(const std::string& keep) {
    GlbWriter writer;
    // All four columns are written whatever `keep` says. Only the primitive's references change,
    // so a file with an entry missing still holds that entry's data in its binary chunk.
    const Triangle t = add_triangle(writer);
    auto has = [&](char c) { return keep.find(c) != std::string::npos; };
    return writer.file(one_mesh(primitive(has('p') ? t.position : -1, has('n') ? t.normal : -1,
                                          has('c') ? t.colour : -1, has('i') ? t.indices : -1)));
}

// ADD_FAILURE marks the test as failed but does not end it, and the caller carries on with an
// empty model. Tests that index into the vertices must therefore assert their number first.
Model loaded(const std::vector<std::uint8_t>& bytes) {
    LoadResult result = from_gltf(bytes);
    if (!result) {
        const std::string& message = result.error().message;
        ADD_FAILURE() << "did not load: " << message;
        return {};
    }
    return std::move(result).value();
}

// `bytes` with the byte length in the JSON of its first buffer made 0 (and
// spaces after it), so that no length in the GLB container changes.
std::vector<std::uint8_t> with_empty_buffer(std::vector<std::uint8_t> bytes) {
    // This must match GlbWriter::file character for character, and the file must have at least one
    // column: without one there is no "buffers" entry to find, and the search result is not
    // checked.
    const std::string key = "\"buffers\":[{\"byteLength\":";
    auto digit = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) + key.size();
    *digit++ = '0';
    // Blanks the remaining digits up to the closing brace, so 104 becomes a 0 and two spaces. JSON
    // allows spaces after a number, so the text stays valid and keeps its length.
    for (; *digit >= '0' && *digit <= '9'; ++digit) *digit = ' ';
    return bytes;
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    const char* name;
    // A plain function pointer, which the lambdas in the table can become because they capture
    // nothing. The bytes are built when the test runs, not when the table is set up.
    std::vector<std::uint8_t> (*build)();
    const char* text;
};

// Apart from the fault it is named for, a case should be a good file, since many faults share one
// text and a second fault could hide that the first went unnoticed. The case lacking both normals
// and colours fixes the order of the checks: normals are reported first.
const FailureCase k_failures[] = {
    {"GarbageBytes",
     [] {
         const std::string text = "this is not a binary glTF file at all";
         return std::vector<std::uint8_t>(text.begin(), text.end());
     },
     "Invalid GLTF file!"},
    {"NoBytes", [] { return std::vector<std::uint8_t>{}; }, "Invalid GLTF file!"},
    {"TruncatedFile",
     [] {
         auto bytes = triangle_file("pnci");
         // Cuts into the binary chunk only. The header's total and the chunk's own length keep
         // their old values, so both promise 8 bytes more than there are.
         bytes.resize(bytes.size() - 8);
         return bytes;
     },
     "Invalid GLTF file!"},
    {"BinChunkLongerThanWhatFollowsIt",  // the header's total length agrees
     [] {
         auto bytes = triangle_file("pnci");
         bytes.resize(bytes.size() - 4);
         const auto size = static_cast<std::uint32_t>(bytes.size());
         // Bytes 8 to 11 of a GLB header hold the total length, lowest byte first. With that put
         // right, only the binary chunk's own length is still wrong, by 4.
         for (int i = 0; i < 4; ++i) bytes[8 + static_cast<std::size_t>(i)] = size >> (8 * i);
         return bytes;
     },
     "Invalid GLTF file!"},
    {"BrokenJson",
     [] {
         auto bytes = triangle_file("pnci");
         // Offset 20 is the 12-byte file header plus the 8-byte chunk header. The bracket no
         // longer matches the closing brace, while all lengths stay correct.
         bytes[20] = '[';  // the JSON chunk's opening brace
         return bytes;
     },
     "Invalid GLTF file!"},
    {"NoMeshes", [] { return GlbWriter().file("[]"); }, "No mesh in GLTF file!"},
    {"MeshWithoutPrimitives", [] { return GlbWriter().file("[{\"primitives\":[]}]"); },
     "Mesh does not have any primitives!"},
    {"NoPositions", [] { return triangle_file("nci"); }, "No position field on mesh!"},
    {"NoNormals", [] { return triangle_file("pci"); }, "No normal field on mesh!"},
    {"NoNormalsAndNoColours", [] { return triangle_file("pi"); }, "No normal field on mesh!"},
    {"NoColoursDespitePositionsNormalsAndIndices", [] { return triangle_file("pni"); },
     "No vertex colour field on mesh!"},
    {"NoIndices", [] { return triangle_file("pnc"); }, "No vertex indices on mesh!"},
    {"PositionsRunPastTheirBuffer",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // The view holds 36 bytes, but 1000 elements of 12 bytes would need 12000.
         const int long_positions = writer.column(k_positions, 1000, k_f32, "VEC3");
         return writer.file(one_mesh(primitive(long_positions, t.normal, t.colour, t.indices)));
     },
     "Invalid GLTF file!"},
    {"IndicesStartPastTheirBuffer",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // Three 2-byte indices from offset 4 take up bytes 4 to 9 of a view that is 6 bytes long.
         const int shifted = writer.raw(k_indices.data(), 6, 3, k_u16, "SCALAR", false, 4, 0);
         return writer.file(one_mesh(primitive(t.position, t.normal, t.colour, shifted)));
     },
     "Invalid GLTF file!"},
    {"PositionsWithoutBufferView",  // would be fifty million zero vertices
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // One accessor serves all three attributes because the vertex count follows the shortest
         // list: a single three-element column would bring it down to 3 and hide the huge count.
         const int zeros = writer.without_view(50'000'000, k_f32, "VEC3");
         return writer.file(one_mesh(primitive(zeros, zeros, zeros, t.indices)));
     },
     "Invalid GLTF file!"},
    {"IndicesWithoutBufferView",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // The count is a multiple of three and every zero would name an existing vertex, so the
         // other index rules give no reason to refuse this file.
         const int zeros = writer.without_view(3'000'000'000, k_u32, "SCALAR");
         return writer.file(one_mesh(primitive(t.position, t.normal, t.colour, zeros)));
     },
     "Invalid GLTF file!"},
    {"IndexAtTheVertexCount",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // The vertices are 0 to 2, so 3 is the smallest index out of range. The count stays at
         // three to keep the multiple-of-three rule out of it.
         const int past = writer.column(std::vector<std::uint16_t>{0, 1, 3}, 3, k_u16, "SCALAR");
         return writer.file(one_mesh(primitive(t.position, t.normal, t.colour, past)));
     },
     "Invalid GLTF file!"},
    {"IndexPastTheShortestList",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // Declaring two colours cuts the vertex count to 2, which puts index 2 of the usual
         // triangle out of range although positions and normals have a third entry.
         const int two_colours = writer.column(k_colours, 2, k_u16, "VEC4", true);
         return writer.file(one_mesh(primitive(t.position, t.normal, two_colours, t.indices)));
     },
     "Invalid GLTF file!"},
    {"IndexCountNotAMultipleOfThree",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // All four values name existing vertices, so only their number is wrong.
         const int four = writer.column(std::vector<std::uint16_t>{0, 1, 2, 0}, 4, k_u16, "SCALAR");
         return writer.file(one_mesh(primitive(t.position, t.normal, t.colour, four)));
     },
     "Invalid GLTF file!"},
    {"BufferOfNoBytes",  // makes the reader itself throw
     [] { return with_empty_buffer(triangle_file("pnci")); }, "Invalid GLTF file!"},
    {"ColoursInUnnormalisedBytes",
     [] {
         GlbWriter writer;
         const Triangle t = add_triangle(writer);
         // `normalized` is left at its default of false. The same layout with the flag set is
         // accepted, as the ByteRgba case below shows.
         const int raw_bytes = writer.column(std::vector<std::uint8_t>(12, 9), 3, k_u8, "VEC4");
         return writer.file(one_mesh(primitive(t.position, t.normal, raw_bytes, t.indices)));
     },
     "Invalid GLTF file!"},
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of its raw bytes. It has to stay in the namespace of the type.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, ReportsItsStepsText) {
    const std::vector<std::uint8_t> bytes = GetParam().build();
    LoadResult result = from_gltf(bytes);
    // Has to be an ASSERT: the next line reads the error, which is there only if loading failed.
    ASSERT_TRUE(!result.has_value());
    EXPECT_EQ(result.error().message, GetParam().text);
}

// The case name becomes the end of the test's name, so names in the table must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FromGltf, Failure, ::testing::ValuesIn(k_failures),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- reading

TEST(FromGltf, ReadsPositionsNormalsAsStoredAndColoursOfTheTriangle) {
    const Model model = loaded(triangle_file("pnci"));
    ASSERT_EQ(model.vertices.size(), 3u);
    EXPECT_EQ(model.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 3; ++c) {
            // Exact comparison is meant here: stored floats must arrive unchanged. A reader that
            // normalised would turn the normals' 2 into 1 and fail.
            EXPECT_EQ(model.vertices[v].position[c], k_positions[3 * v + c]);
            EXPECT_EQ(model.vertices[v].normal[c], k_normals[3 * v + c]);
            EXPECT_EQ(model.vertices[v].colour[c], k_colours[4 * v + c] / 65535.0f);
        }
    }
}

TEST(FromGltf, TakesOnlyTheFirstPrimitiveOfTheFirstMesh) {
    GlbWriter writer;
    const Triangle first = add_triangle(writer);
    const std::vector<float> square = {5, 0, 5, 6, 0, 5, 6, 0, 6, 5, 0, 6};
    const int position = writer.column(square, 4, k_f32, "VEC3");
    const int indices =
        writer.column(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, 6, k_u16, "SCALAR");
    // The square differs from the triangle in every checked value: 4 vertices, 6 indices and 6 as
    // the x of vertex 1. Taking it instead, or merging it in, cannot go unnoticed.
    const std::string second = primitive(position, position, position, indices);
    const Model model =
        loaded(writer.file("[{\"primitives\":[" +
                           primitive(first.position, first.normal, first.colour, first.indices) +
                           "," + second + "]},{\"primitives\":[" + second + "]}]"));
    ASSERT_EQ(model.vertices.size(), 3u);
    EXPECT_EQ(model.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(model.vertices[1].position[0], 1.0f);
}

TEST(FromGltf, VertexCountIsThatOfTheShortestList) {
    GlbWriter writer;
    const Triangle t = add_triangle(writer);
    // The fourth entry, 7, 7, 7, has no colour to go with it and must be dropped. The usual
    // indices reach only 2, so they stay valid for three vertices.
    const std::vector<float> four = {0, 0, 0, 1, 0, 0, 0, 0, -1, 7, 7, 7};
    const int positions = writer.column(four, 4, k_f32, "VEC3");
    const int normals = writer.column(four, 4, k_f32, "VEC3");
    const Model model =
        loaded(writer.file(one_mesh(primitive(positions, normals, t.colour, t.indices))));
    ASSERT_EQ(model.vertices.size(), 3u);
    EXPECT_EQ(model.vertices[2].position[2], -1.0f);
}

TEST(FromGltf, FollowsStrideAndOffsetThroughInterleavedData) {
    // Position and normal interleaved 24 bytes apart; colours as RGBA bytes
    // padded to 8 bytes per vertex.
    const std::vector<float> interleaved = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 1, 0, 0};
    // The 9s are padding. A reader that ignored the stride would take them as the second vertex's
    // colour.
    const std::vector<std::uint8_t> colours = {255, 0, 0, 255, 9, 9, 9,   9,   0, 255, 0, 255,
                                               9,   9, 9, 9,   0, 0, 255, 255, 9, 9,   9, 9};
    GlbWriter writer;
    const Triangle t = add_triangle(writer);
    const std::size_t bytes = interleaved.size() * sizeof(float);
    const int positions = writer.raw(interleaved.data(), bytes, 3, k_f32, "VEC3", false, 0, 24);
    // Each call stores its own copy of the block, so the two views differ only in the accessor's
    // offset. The last normal starts at 12 + 2 * 24 = 60 and ends at 72, exactly the end of the
    // data.
    const int normals = writer.raw(interleaved.data(), bytes, 3, k_f32, "VEC3", false, 12, 24);
    const int colour = writer.raw(colours.data(), colours.size(), 3, k_u8, "VEC4", true, 0, 8);
    const Model model =
        loaded(writer.file(one_mesh(primitive(positions, normals, colour, t.indices))));
    ASSERT_EQ(model.vertices.size(), 3u);
    const float expected_normals[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(model.vertices[v].position[c], interleaved[6 * v + c]) << v << "," << c;
            EXPECT_EQ(model.vertices[v].normal[c], expected_normals[v][c]) << v << "," << c;
            EXPECT_EQ(model.vertices[v].colour[c], v == c ? 1.0f : 0.0f) << v << "," << c;
        }
    }
}

// ---------------------------------------------------------------- colours

struct ColourCase {
    const char* name;
    int component_type;
    int components;
    std::vector<std::uint8_t> vertex_bytes;  // one vertex's colour, repeated three times
    float expected[3];
};

// Copies the values as they lie in memory. glTF data is little-endian, so the tables hold on a
// machine with that byte order.
template <typename T>
std::vector<std::uint8_t> bytes_of(std::vector<T> values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// The integer cases divide by the type's maximum: 51 / 255 and 13107 / 65535 are both 0.2. Floats
// pass through unclamped, hence the 2 and the -1.
const ColourCase k_colour_cases[] = {
    {"ByteRgb", k_u8, 3, {51, 102, 255}, {0.2f, 0.4f, 1.0f}},
    {"ByteRgba", k_u8, 4, {51, 102, 255, 7}, {0.2f, 0.4f, 1.0f}},
    {"ShortRgb", k_u16, 3, bytes_of<std::uint16_t>({13107, 26214, 65535}), {0.2f, 0.4f, 1.0f}},
    {"ShortRgba", k_u16, 4, bytes_of<std::uint16_t>({13107, 26214, 65535, 1}), {0.2f, 0.4f, 1.0f}},
    {"FloatRgb", k_f32, 3, bytes_of<float>({0.25f, 2.0f, -1.0f}), {0.25f, 2.0f, -1.0f}},
    {"FloatRgba", k_f32, 4, bytes_of<float>({0.25f, 2.0f, -1.0f, 0.5f}), {0.25f, 2.0f, -1.0f}},
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourEncoding : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourEncoding, ArrivesAsRgbFloatsWithAlphaDropped) {
    const ColourCase& c = GetParam();
    std::vector<std::uint8_t> data;
    for (int v = 0; v < 3; ++v)
        data.insert(data.end(), c.vertex_bytes.begin(), c.vertex_bytes.end());
    GlbWriter writer;
    const Triangle t = add_triangle(writer);
    // Integer colours need the normalised flag to be accepted; floats go without it. Elements are
    // tightly packed, so the ByteRgb vertices start at bytes 0, 3 and 6.
    const int colour =
        writer.raw(data.data(), data.size(), 3, c.component_type,
                   c.components == 3 ? "VEC3" : "VEC4", c.component_type != k_f32, 0, 0);
    const Model model =
        loaded(writer.file(one_mesh(primitive(t.position, t.normal, colour, t.indices))));
    ASSERT_EQ(model.vertices.size(), 3u);
    for (const ModelVertex& vertex : model.vertices) {
        // Compares to within a few units in the last place, as the scaled integers need not round
        // to the same float as the literals.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(vertex.colour[i], c.expected[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FromGltf, ColourEncoding, ::testing::ValuesIn(k_colour_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- indices

struct IndexCase {
    const char* name;
    int component_type;
    // Must hold as many elements as `expected`, whose size is used as the accessor's count.
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> expected;
};

// Every index must name a vertex, so the wide values need that many vertices.
constexpr std::size_t k_index_vertices = 70001;

// The values are out of order so that sorting or renumbering would show, and each row reaches
// beyond the next narrower type: cut to 16 bits, 70000 would arrive as 4464.
const IndexCase k_index_cases[] = {
    {"UnsignedByte", k_u8, {2, 1, 0, 255, 7, 1}, {2, 1, 0, 255, 7, 1}},
    {"UnsignedShort",
     k_u16,
     bytes_of<std::uint16_t>({2, 1, 0, 300, 65535, 1}),
     {2, 1, 0, 300, 65535, 1}},
    {"UnsignedInt",
     k_u32,
     bytes_of<std::uint32_t>({2, 1, 0, 70000, 65536, 1}),
     {2, 1, 0, 70000, 65536, 1}},
};

void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << c.name;
}

class IndexType : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexType, IsWidenedToU32InOrder) {
    const IndexCase& c = GetParam();
    GlbWriter writer;
    // Serves as both positions and normals, since only the indices are checked. All three vertex
    // lists need the full length, or the shortest would put the large indices out of range.
    const int zeros =
        writer.column(std::vector<float>(3 * k_index_vertices), k_index_vertices, k_f32, "VEC3");
    const int colours = writer.column(std::vector<std::uint8_t>(4 * k_index_vertices),
                                      k_index_vertices, k_u8, "VEC4", true);
    const int indices = writer.raw(c.bytes.data(), c.bytes.size(), c.expected.size(),
                                   c.component_type, "SCALAR", false, 0, 0);
    const Model model = loaded(writer.file(one_mesh(primitive(zeros, zeros, colours, indices))));
    EXPECT_EQ(model.indices, c.expected);
}

INSTANTIATE_TEST_SUITE_P(FromGltf, IndexType, ::testing::ValuesIn(k_index_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace glintvale::model
