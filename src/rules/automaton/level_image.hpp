// The whole level as one image in memory, and the automaton's samples read
// from it. A shader that reads neither the time, the character nor the
// position in the target draws the same level at every step: one read-back
// of the level then answers every step's 3 x 3 sample, without a GPU round
// trip each. Plain data: depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/automaton/character.hpp"
#include "rules/automaton/sample.hpp"
#include "rules/automaton/sample_source.hpp"

namespace glintvale::automaton {

// What every pixel beyond the level shows: opaque black, which is solid.
inline constexpr Rgba k_beyond_level = {0, 0, 0, 255};

class LevelImage {
  public:
    // `bytes` as side rows of side RGBA8 pixels, rows top first (row 0 is the
    // level's row side - 1); none when the length is not side x side x 4.
    static std::optional<LevelImage> from_rows(std::uint32_t side, std::vector<std::uint8_t> bytes);

    [[nodiscard]] std::uint32_t side() const { return side_; }

    // Level pixel (x, y), y up; k_beyond_level outside 0..side-1.
    [[nodiscard]] Rgba pixel(std::int64_t x, std::int64_t y) const;

    // The 3 x 3 sample around the character at (x, y), laid out as the
    // sampler lays it out: column i, row j shows level pixel
    // (x + i - 1, y + 1 - j).
    [[nodiscard]] SampleImage window(std::uint32_t x, std::uint32_t y) const;

  private:
    LevelImage(std::uint32_t side, std::vector<std::uint8_t> bytes)
        : side_(side), bytes_(std::move(bytes)) {}

    std::uint32_t side_;
    std::vector<std::uint8_t> bytes_;
};

// Answers each sample from a borrowed image around a borrowed character:
// where it stands when asked, which is where the step's uniforms put it.
class LevelImageSource final : public SampleSource {
  public:
    LevelImageSource(const LevelImage& image, const Character& character)
        : image_(image), character_(character) {}
    SampleResult sample() override { return image_.window(character_.x, character_.y); }

  private:
    const LevelImage& image_;
    const Character& character_;
};

}  // namespace glintvale::automaton
