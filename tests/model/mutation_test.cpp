// from_gltf on damaged files: the embedded models and a small hand-made
// triangle, mutated with a fixed seed (bytes flipped and overwritten, files
// cut short, numbers in the JSON chunk replaced by edge values). Every result
// must be a model within the bounds the file's size allows, or one of the
// seven failure texts; nothing may throw or crash. The same run every time,
// a million inputs long.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/embedded.hpp"
#include "model/glb_writer.hpp"
#include "model/model.hpp"

namespace glintvale::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- GLB parts

std::uint32_t word_at(const Bytes& bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = (word << 8) | bytes[at + static_cast<std::size_t>(i)];
    return word;
}

void put_word(Bytes& bytes, std::size_t at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = word >> (8 * i);
}

// The JSON chunk's text and the rest of the file after it.
struct Glb {
    std::string json;
    Bytes after;
};

Glb split(const Bytes& file) {
    const std::size_t json_length = word_at(file, 12);
    return {std::string(file.begin() + 20, file.begin() + 20 + json_length),
            Bytes(file.begin() + 20 + json_length, file.end())};
}

// The file again, with the lengths in its header and the padding of the JSON
// chunk made to fit the text.
Bytes join(Glb glb) {
    while (glb.json.size() % 4 != 0) glb.json += ' ';
    Bytes file(20);
    file[0] = 'g';
    file[1] = 'l';
    file[2] = 'T';
    file[3] = 'F';
    put_word(file, 4, 2);
    put_word(file, 8, static_cast<std::uint32_t>(20 + glb.json.size() + glb.after.size()));
    put_word(file, 12, static_cast<std::uint32_t>(glb.json.size()));
    put_word(file, 16, 0x4E4F534A);
    file.insert(file.end(), glb.json.begin(), glb.json.end());
    file.insert(file.end(), glb.after.begin(), glb.after.end());
    return file;
}

// ---------------------------------------------------------------- mutations

constexpr std::array<std::string_view, 12> k_edge_numbers = {
    "0",     "1",          "2",          "3",        "-1",    "255",
    "65535", "4294967295", "4294967296", "50000000", "1e300", "18446744073709551615",
};

// Replaces one number of the JSON text (counts, offsets, strides, lengths,
// accessor and view numbers) by an edge value.
Bytes replace_number(const Bytes& file, std::mt19937& random) {
    if (file.size() < 20 || word_at(file, 12) > file.size() - 20) return file;  // already cut
    Glb glb = split(file);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < glb.json.size(); ++i) {
        const bool digit = glb.json[i] >= '0' && glb.json[i] <= '9';
        if (digit && (i == 0 || glb.json[i - 1] == ':' || glb.json[i - 1] == '[' ||
                      glb.json[i - 1] == ',')) {
            starts.push_back(i);
        }
    }
    if (starts.empty()) return file;
    const std::size_t start = starts[random() % starts.size()];
    std::size_t end = start;
    while (end < glb.json.size() &&
           std::string_view("0123456789.eE+-").find(glb.json[end]) != std::string_view::npos) {
        ++end;
    }
    glb.json.replace(start, end - start, k_edge_numbers[random() % k_edge_numbers.size()]);
    return join(std::move(glb));
}

Bytes mutate(Bytes file, std::mt19937& random) {
    switch (random() % 5) {
        case 0:  // one bit
            file[random() % file.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            return file;
        case 1:  // a few bytes overwritten
            for (unsigned n = 1 + random() % 4; n > 0; --n) {
                file[random() % file.size()] = static_cast<std::uint8_t>(random());
            }
            return file;
        case 2:  // cut short
            file.resize(random() % file.size());
            if (file.empty()) file.push_back(0);
            return file;
        default:  // one number in the JSON, twice as often as the rest
            return replace_number(file, random);
    }
}

// ---------------------------------------------------------------- checks

bool is_failure_text(const std::string& text) {
    for (std::string_view known : {k_invalid_file, k_no_mesh, k_no_primitives, k_no_positions,
                                   k_no_normals, k_no_colours, k_no_indices}) {
        if (text == known) return true;
    }
    return false;
}

// What may come out of `bytes`: a failure text, or triangles over the
// vertices kept, no more of them than the file's bytes can describe (a
// position takes 12 bytes, an index at least one).
void expect_sound(const Bytes& bytes, const LoadResult& result, const std::string& where) {
    if (!result) {
        const std::string& message = result.error().message;
        EXPECT_TRUE(is_failure_text(message)) << where << ": " << message;
        return;
    }
    const Model& model = result.value();
    EXPECT_LE(model.vertices.size() * 12, bytes.size()) << where;
    EXPECT_LE(model.indices.size(), bytes.size()) << where;
    EXPECT_EQ(model.indices.size() % 3, 0u) << where;
    const auto past = std::find_if(model.indices.begin(), model.indices.end(),
                                   [&](std::uint32_t i) { return i >= model.vertices.size(); });
    EXPECT_EQ(past, model.indices.end()) << where;
}

struct Tally {
    int models = 0;
    int failures = 0;
};

void mutate_and_load(const Bytes& original, std::string_view name, int iterations,
                     std::mt19937& random, Tally& tally) {
    for (int i = 0; i < iterations; ++i) {
        Bytes bytes = mutate(original, random);
        if (random() % 4 == 0) bytes = mutate(std::move(bytes), random);  // now and then two
        LoadResult result = from_gltf(bytes);
        expect_sound(bytes, result, std::string(name) + " mutation " + std::to_string(i));
        ++(result.has_value() ? tally.models : tally.failures);
        if (::testing::Test::HasFailure()) return;
    }
}

Bytes small_triangle() {
    testing::GlbWriter writer;
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    const std::vector<std::uint16_t> colours(12, 65535);
    const std::vector<std::uint8_t> indices = {0, 1, 2};
    const int p = writer.column(positions, 3, testing::k_f32, "VEC3");
    const int c = writer.column(colours, 3, testing::k_u16, "VEC4", true);
    const int i = writer.column(indices, 3, testing::k_u8, "SCALAR");
    const std::string primitive =
        "{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"NORMAL\":" + std::to_string(p) +
        ",\"COLOR_0\":" + std::to_string(c) + "},\"indices\":" + std::to_string(i) + "}";
    return writer.file("[{\"primitives\":[" + primitive + "]}]");
}

// A million inputs: most of them from the small triangle, whose every byte
// is structure, the rest spread over the embedded models.
TEST(FromGltfMutations, AMillionGiveSoundModelsOrFailureTexts) {
    constexpr int k_triangle_inputs = 600'000;
    constexpr int k_embedded_inputs = 400'000;
    std::mt19937 random(20240611);
    Tally tally;
    mutate_and_load(small_triangle(), "small triangle", k_triangle_inputs, random, tally);
    const auto models = embedded_models();
    const int per_model = k_embedded_inputs / static_cast<int>(models.size()) + 1;
    for (const EmbeddedModel& embedded : models) {
        const Bytes original(embedded.bytes.begin(), embedded.bytes.end());
        mutate_and_load(original, embedded.label, per_model, random, tally);
    }
    EXPECT_GE(tally.models + tally.failures, 1'000'000);
    // The mutations must reach both outcomes, not only break the container.
    EXPECT_GT(tally.models, 100'000);
    EXPECT_GT(tally.failures, 200'000);
}

}  // namespace
}  // namespace glintvale::model
