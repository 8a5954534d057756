// A small writer of binary glTF files for the reader's tests: each column of
// data becomes one buffer view and one accessor in a single binary chunk, and
// the meshes are given as JSON text that refers to the accessors by number.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace glintvale::model::testing {

// glTF component types.
inline constexpr int k_u8 = 5121;
inline constexpr int k_u16 = 5123;
inline constexpr int k_u32 = 5125;
inline constexpr int k_f32 = 5126;

class GlbWriter {
  public:
    // Appends `values` as a new buffer view with one accessor over it and
    // returns the accessor's number. `type` is "SCALAR", "VEC3", ...
    template <typename T>
    int column(const std::vector<T>& values, std::size_t count, int component_type,
               const std::string& type, bool normalized = false) {
        return raw(values.data(), values.size() * sizeof(T), count, component_type, type,
                   normalized, 0, 0);
    }

    // An accessor `byte_offset` into a new buffer view of `bytes` whose
    // elements lie `stride` bytes apart (0: tightly packed).
    int raw(const void* data, std::size_t bytes, std::size_t count, int component_type,
            const std::string& type, bool normalized, std::size_t byte_offset, std::size_t stride) {
        const std::size_t view_offset = binary_.size();
        binary_.resize(view_offset + bytes);
        std::memcpy(binary_.data() + view_offset, data, bytes);
        while (binary_.size() % 4 != 0) binary_.push_back(0);
        if (!views_.empty()) views_ += ",";
        views_ += "{\"buffer\":0,\"byteOffset\":" + std::to_string(view_offset) +
                  ",\"byteLength\":" + std::to_string(bytes) +
                  (stride != 0 ? ",\"byteStride\":" + std::to_string(stride) : "") + "}";
        if (!accessors_.empty()) accessors_ += ",";
        accessors_ += "{\"bufferView\":" + std::to_string(view_count_++) +
                      ",\"byteOffset\":" + std::to_string(byte_offset) +
                      ",\"componentType\":" + std::to_string(component_type) +
                      ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" +
                      (normalized ? ",\"normalized\":true" : "") + "}";
        return accessor_count_++;
    }

    // An accessor of `count` elements without a buffer view (glTF reads it
    // as zeros) and returns its number.
    int without_view(std::size_t count, int component_type, const std::string& type) {
        if (!accessors_.empty()) accessors_ += ",";
        accessors_ += "{\"componentType\":" + std::to_string(component_type) +
                      ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"}";
        return accessor_count_++;
    }

    // The complete GLB file with `meshes` as the document's mesh list (a JSON
    // array) and `nodes` as its node list. Without any columns the file has
    // no buffer and no binary chunk.
    std::vector<std::uint8_t> file(const std::string& meshes,
                                   const std::string& nodes = "[]") const {
        std::string json = "{\"asset\":{\"version\":\"2.0\"},\"nodes\":" + nodes +
                           ",\"meshes\":" + meshes + ",\"accessors\":[" + accessors_ +
                           "],\"bufferViews\":[" + views_ + "]";
        if (!binary_.empty()) {
            json += ",\"buffers\":[{\"byteLength\":" + std::to_string(binary_.size()) + "}]";
        }
        json += "}";
        while (json.size() % 4 != 0) json += ' ';
        std::vector<std::uint8_t> out;
        const std::size_t binary_chunk = binary_.empty() ? 0 : 8 + binary_.size();
        const std::uint32_t total = static_cast<std::uint32_t>(12 + 8 + json.size() + binary_chunk);
        put(out, "glTF", 2, total);
        put(out, nullptr, static_cast<std::uint32_t>(json.size()), 0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        if (!binary_.empty()) {
            put(out, nullptr, static_cast<std::uint32_t>(binary_.size()), 0x004E4942);
            out.insert(out.end(), binary_.begin(), binary_.end());
        }
        return out;
    }

  private:
    static void put(std::vector<std::uint8_t>& out, const char* magic, std::uint32_t a,
                    std::uint32_t b) {
        if (magic != nullptr) out.insert(out.end(), magic, magic + 4);
        for (std::uint32_t word : {a, b}) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
    }

    std::vector<std::uint8_t> binary_;
    std::string views_;
    std::string accessors_;
    int view_count_ = 0;
    int accessor_count_ = 0;
};

}  // namespace glintvale::model::testing
