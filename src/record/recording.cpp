// Pacing the frames.
#include "record/recording.hpp"

#include <algorithm>

#include "record/caption.hpp"
#include "record/palette.hpp"

namespace glintvale::record {

// Ceiling division, so the drawn side never falls below k_level_side: a size of 600 gives 1623 /
// 600 = 2 and frames 1200 pixels wide, while 2048 gives 1. `size` is the divisor and must not be
// zero.
std::uint32_t draw_factor(std::uint32_t size) {
    return std::max<std::uint32_t>(1, (k_level_side + size - 1) / size);
}

std::uint32_t draw_side(std::uint32_t size) {
    return size * draw_factor(size);
}

std::uint32_t centiseconds(std::uint32_t step) {
    // The product is taken in 64 bits because step * 100 can exceed 32. Adding half the divisor
    // rounds to nearest: step 6 gives 672 / 144 = 4, step 18 gives 1872 / 144 = 13.
    return static_cast<std::uint32_t>((std::uint64_t{step} * 100 + k_steps_per_second / 2) /
                                      k_steps_per_second);
}

Recording::Recording(std::uint32_t size, std::string_view font) : size_(size), font_(font) {}

std::size_t Recording::frames() const {
    return (encoder_ ? encoder_->frames() : 0) + (held_ ? 1 : 0);
}

Result<RgbaImage> Recording::shrunk(const RgbaImage& drawn) const {
    const std::uint32_t side = draw_side(size_);
    if (drawn.width != side || drawn.height != side ||
        drawn.pixels.size() != std::size_t{side} * side * 4) {
        return Error{"a frame drawn at " + std::to_string(drawn.width) + " x " +
                     std::to_string(drawn.height) + " pixels, not " + std::to_string(side) + " x " +
                     std::to_string(side)};
    }
    return shrink(drawn, draw_factor(size_));
}

Status<> Recording::start_encoder() {
    // Later calls do nothing, so the palette stays that of the first frame encoded. Creating the
    // encoder reads held_, which must be filled by then.
    if (encoder_) return Ok{};
    // The palette keeps the colours of the first frame, the level as the run
    // starts, and the caption's.
    auto encoder = GifEncoder::create(size_, size_, Palette::build(*held_, caption_colours()));
    if (!encoder) return Error{encoder.error()};
    encoder_.emplace(std::move(encoder).value());
    return Ok{};
}

Status<> Recording::release(std::uint32_t next_step) {
    if (!held_) return Ok{};
    if (auto started = start_encoder(); !started) return Error{started.error()};
    // Subtracting two rounded run times, instead of rounding each gap, keeps errors from adding
    // up: steps 0, 6, 12 and 18 fall at 0, 4, 8 and 13, giving delays of 4, 4 and 5.
    const std::uint32_t shown = centiseconds(next_step) - centiseconds(*held_step_);
    const auto delay =
        static_cast<std::uint16_t>(std::clamp<std::uint32_t>(shown, k_shortest_delay, 65535));
    auto added = encoder_->add(*held_, delay);
    held_.reset();
    return added;
}

Status<> Recording::add(std::uint32_t step, const RgbaImage& drawn) {
    if (held_step_ && step <= *held_step_) return Error{"frames must come in step order"};
    auto frame = shrunk(drawn);
    if (!frame) return Error{frame.error()};
    // A frame's delay is known only when its successor arrives, so encoding runs one frame behind.
    // This must come before held_ and held_step_ are overwritten, since release reads both.
    if (auto released = release(step); !released) return released;
    held_ = std::move(frame).value();
    held_step_ = step;
    return Ok{};
}

Result<std::string> Recording::finish(std::uint32_t step, const std::optional<RgbaImage>& drawn,
                                      std::string_view caption) {
    if (!holds(step)) {
        if (!drawn) return Error{"the last frame was not drawn"};
        if (auto added = add(step, *drawn); !added) return Error{added.error()};
    }
    if (auto captioned = draw_caption(*held_, caption, font_); !captioned) {
        return Error{captioned.error()};
    }
    // Needed when the recording has a single frame: nothing was released before it, so no encoder
    // exists yet.
    if (auto started = start_encoder(); !started) return Error{started.error()};
    auto added = encoder_->add(*held_, k_last_frame_delay);
    held_.reset();
    if (!added) return Error{added.error()};
    return encoder_->finish();
}

}  // namespace glintvale::record
