// from_gltf on tinygltf (Debian's prebuilt library): the reader parses the
// GLB and copies its binary chunk into a buffer; everything after that, the
// accessor walk with its bounds checks and format conversions, is done here.
// The reader never touches the file system and never decodes an image.
// Must not depend on the GPU layer.
#include "model/model.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace glintvale::model {
namespace {

// ---------------------------------------------------------------- reader

bool no_file_exists(const std::string&, void*) {
    return false;
}
std::string keep_path(const std::string& path, void*) {
    return path;
}
bool refuse_read(std::vector<unsigned char>*, std::string* error, const std::string&, void*) {
    if (error != nullptr) *error = "external files are not read";
    return false;
}
bool refuse_write(std::string* error, const std::string&, const std::vector<unsigned char>&,
                  void*) {
    if (error != nullptr) *error = "files are not written";
    return false;
}

// Leaves every image undecoded.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                const unsigned char*, int, void*) {
    return true;
}

std::uint32_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Whether a BIN chunk, if the file has one, ends within the file. The reader
// checks the chunk's length against the file's without the chunk's own
// 8-byte header, and then copies up to 8 bytes from past the end.
bool binary_chunk_fits(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t k_header = 12;
    constexpr std::size_t k_chunk_header = 8;
    if (bytes.size() < k_header + k_chunk_header) return true;  // the reader refuses it
    const std::uint64_t json_end = k_header + k_chunk_header + std::uint64_t{word_at(bytes, 12)};
    if (json_end + k_chunk_header > bytes.size()) return true;  // no BIN chunk to read
    const std::uint64_t binary_length = word_at(bytes, static_cast<std::size_t>(json_end));
    return json_end + k_chunk_header + binary_length <= bytes.size();
}

std::optional<tinygltf::Model> parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > 0xFFFFFFFFu || !binary_chunk_fits(bytes)) return std::nullopt;
    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks({&no_file_exists, &keep_path, &refuse_read, &refuse_write, nullptr});
    reader.SetImageLoader(&skip_image, nullptr);
    tinygltf::Model document;
    std::string error;
    std::string warning;
    // The reader throws on some damaged files (std::out_of_range for a GLB
    // whose buffer claims no bytes); such a file is invalid like any other.
    try {
        if (!reader.LoadBinaryFromMemory(&document, &error, &warning, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "")) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return document;
}

// ---------------------------------------------------------------- accessors

// Where one accessor's elements lie, checked against its buffer: `count`
// elements of which the last ends inside the buffer, so no count from the
// file asks for more memory than a small multiple of the file's own size.
struct Elements {
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int component_type = 0;
    int components = 0;
    bool normalized = false;
};

std::optional<Elements> elements_of(const tinygltf::Model& document, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= document.accessors.size()) return {};
    const tinygltf::Accessor& accessor = document.accessors[index];
    const int component_size = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    if (accessor.sparse.isSparse || component_size <= 0 || components <= 0) return {};
    Elements elements{nullptr,    accessor.count,     0, accessor.componentType,
                      components, accessor.normalized};
    // glTF lets an accessor without a buffer view stand for zeros; no bytes
    // would then bound its count, so such an accessor is refused.
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= document.bufferViews.size()) {
        return {};
    }

    const tinygltf::BufferView& view = document.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= document.buffers.size()) {
        return {};
    }
    const std::vector<unsigned char>& buffer = document.buffers[view.buffer].data;
    const std::size_t element_size = static_cast<std::size_t>(component_size) * components;
    const std::size_t stride = view.byteStride == 0 ? element_size : view.byteStride;
    if (stride < element_size || view.byteOffset > buffer.size() ||
        view.byteLength > buffer.size() - view.byteOffset ||
        accessor.byteOffset > view.byteLength) {
        return {};
    }
    // The last element must end inside the view; written with a division so
    // that no figure from the file can make the sum wrap.
    const std::size_t room = view.byteLength - accessor.byteOffset;
    if (accessor.count > 0 &&
        (element_size > room || accessor.count - 1 > (room - element_size) / stride)) {
        return {};
    }
    elements.data = buffer.data() + view.byteOffset + accessor.byteOffset;
    elements.stride = stride;
    return elements;
}

// Component `c` of element `i`, converted to float: integers are divided by
// their type's maximum when the accessor is normalised.
float component(const Elements& elements, std::size_t i, int c) {
    const std::uint8_t* p = elements.data + i * elements.stride;
    switch (elements.component_type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value;
            std::memcpy(&value, p + 4 * c, 4);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const float value = p[c];
            return elements.normalized ? value / 255.0f : value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, p + 2 * c, 2);
            return elements.normalized ? value / 65535.0f : static_cast<float>(value);
        }
        default:
            return 0.0f;  // refused before reading
    }
}

std::uint32_t index_at(const Elements& elements, std::size_t i) {
    const std::uint8_t* p = elements.data + i * elements.stride;
    switch (elements.component_type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, p, 2);
            return value;
        }
        default: {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
    }
}

// ---------------------------------------------------------------- formats

bool is_float_vec3(const Elements& elements) {
    return elements.component_type == TINYGLTF_COMPONENT_TYPE_FLOAT && elements.components == 3;
}

// RGB or RGBA in floats, or in unsigned bytes or shorts marked normalised.
bool is_colour(const Elements& elements) {
    if (elements.components != 3 && elements.components != 4) return false;
    switch (elements.component_type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return true;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return elements.normalized;
        default:
            return false;
    }
}

bool is_index(const Elements& elements) {
    return elements.components == 1 && !elements.normalized &&
           (elements.component_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
            elements.component_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
            elements.component_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
}

// ---------------------------------------------------------------- steps

LoadError fail(std::string_view text) {
    return LoadError{std::string(text)};
}

std::vector<ModelVertex> combine(const Elements& positions, const Elements& normals,
                                 const Elements& colours) {
    const std::size_t count = std::min({positions.count, normals.count, colours.count});
    std::vector<ModelVertex> vertices(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            vertices[i].position[c] = component(positions, i, c);
            vertices[i].normal[c] = component(normals, i, c);
            vertices[i].colour[c] = component(colours, i, c);
        }
    }
    return vertices;
}

std::vector<std::uint32_t> widen(const Elements& indices) {
    std::vector<std::uint32_t> widened(indices.count);
    for (std::size_t i = 0; i < indices.count; ++i) widened[i] = index_at(indices, i);
    return widened;
}

// The elements of attribute `name`: `missing` when the primitive has none,
// the invalid-file text when they lie outside the buffer or fail `accepted`.
Result<Elements, LoadError> read_attribute(const tinygltf::Model& document,
                                           const tinygltf::Primitive& primitive, const char* name,
                                           std::string_view missing,
                                           bool (*accepted)(const Elements&)) {
    auto found = primitive.attributes.find(name);
    if (found == primitive.attributes.end()) return fail(missing);
    auto elements = elements_of(document, found->second);
    if (!elements || !accepted(*elements)) return fail(k_invalid_file);
    return *elements;
}

LoadResult read_primitive(const tinygltf::Model& document, const tinygltf::Primitive& primitive) {
    auto positions = read_attribute(document, primitive, "POSITION", k_no_positions, is_float_vec3);
    if (!positions) return positions.error();
    auto normals = read_attribute(document, primitive, "NORMAL", k_no_normals, is_float_vec3);
    if (!normals) return normals.error();
    auto colours = read_attribute(document, primitive, "COLOR_0", k_no_colours, is_colour);
    if (!colours) return colours.error();
    Model model;
    model.vertices = combine(positions.value(), normals.value(), colours.value());

    if (primitive.indices < 0) return fail(k_no_indices);
    auto indices = elements_of(document, primitive.indices);
    if (!indices || !is_index(*indices) || indices->count % 3 != 0) return fail(k_invalid_file);
    model.indices = widen(*indices);
    // Every index must name one of the vertices kept.
    for (std::uint32_t index : model.indices) {
        if (index >= model.vertices.size()) return fail(k_invalid_file);
    }
    return model;
}

}  // namespace

LoadResult from_gltf(std::span<const std::uint8_t> bytes) {
    const std::optional<tinygltf::Model> document = parse(bytes);
    if (!document) return fail(k_invalid_file);
    if (document->meshes.empty()) return fail(k_no_mesh);
    const tinygltf::Mesh& mesh = document->meshes.front();
    if (mesh.primitives.empty()) return fail(k_no_primitives);
    return read_primitive(*document, mesh.primitives.front());
}

}  // namespace glintvale::model
