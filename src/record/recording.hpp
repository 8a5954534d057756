// The pace of a recording and its last frame. A frame is taken every sixth
// automaton step (144 steps per simulated second: 24 frames a second), each
// shown for the simulated time until the next, rounded to the hundredths of
// a second a GIF counts in, so the animation runs at the run's own pace.
// The last frame shows the run's end with a caption and is held for three
// seconds. Frames arrive as drawn, several times larger than the recording
// (at least 1024 pixels on a side, one level pixel or less per pixel drawn),
// and are scaled down by a box filter. Pure: no GPU, no files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "record/gif.hpp"
#include "record/image.hpp"

namespace glintvale::record {

inline constexpr std::uint32_t k_steps_per_frame = 6;
inline constexpr std::uint32_t k_steps_per_second = 144;
inline constexpr std::uint16_t k_last_frame_delay = 300;  // hundredths of a second
// A GIF viewer shows shorter delays slower than asked.
inline constexpr std::uint16_t k_shortest_delay = 2;
inline constexpr std::uint32_t k_min_size = 64;
inline constexpr std::uint32_t k_max_size = 2048;
inline constexpr std::uint32_t k_default_size = 512;
// The level's side in level pixels: a recording is drawn at least this big.
inline constexpr std::uint32_t k_level_side = 1024;

// How many times larger than the recording's side its frames are drawn.
std::uint32_t draw_factor(std::uint32_t size);
// The side its frames are drawn at: size * draw_factor(size).
std::uint32_t draw_side(std::uint32_t size);

// The run's time at `step`, in hundredths of a second, rounded.
std::uint32_t centiseconds(std::uint32_t step);

class Recording {
  public:
    // A square recording `size` pixels on a side; `font` holds the bytes of
    // the caption's TrueType face and outlives the recording.
    Recording(std::uint32_t size, std::string_view font);

    // Whether the frame of `step` belongs in the recording.
    [[nodiscard]] static bool wants(std::uint32_t step) { return step % k_steps_per_frame == 0; }

    // The frame of `step`, drawn draw_side(size) pixels on a side; it shows
    // until the next one. Steps rise from frame to frame.
    Status<> add(std::uint32_t step, const RgbaImage& drawn);

    // Whether the last frame added is that of `step` (then `finish` needs
    // no new drawing).
    [[nodiscard]] bool holds(std::uint32_t step) const { return held_step_ == step; }

    // Ends with the frame of `step` (drawn, unless the held frame is that
    // step's) captioned with `caption`; the GIF's bytes.
    Result<std::string> finish(std::uint32_t step, const std::optional<RgbaImage>& drawn,
                               std::string_view caption);

    // Frames in the GIF so far, the held one included.
    [[nodiscard]] std::size_t frames() const;

  private:
    Result<RgbaImage> shrunk(const RgbaImage& drawn) const;
    // The encoder, with the palette of the held frame, once.
    Status<> start_encoder();
    // Encodes the held frame, shown until `next_step`.
    Status<> release(std::uint32_t next_step);

    std::uint32_t size_;
    std::string_view font_;
    std::optional<GifEncoder> encoder_;
    std::optional<RgbaImage> held_;
    std::optional<std::uint32_t> held_step_;
};

}  // namespace glintvale::record
