// Animated GIF bytes, written frame by frame with giflib into memory. Every
// frame has the same size and the one palette; a frame is stored as the
// smallest rectangle that holds what changed since the frame before, with
// the pixels that did not change in it left transparent, over a canvas that
// keeps the frame before (so a run over a still level costs little more
// than the moving sprite). The animation repeats for ever. Depends on giflib.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "record/image.hpp"
#include "record/palette.hpp"

struct GifFileType;

namespace glintvale::record {

class GifEncoder {
  public:
    // The screen of `width` x `height` with `palette` as its colour table;
    // giflib's reason when it refuses.
    static Result<GifEncoder> create(std::uint32_t width, std::uint32_t height, Palette palette);

    GifEncoder(GifEncoder&&) noexcept;
    GifEncoder& operator=(GifEncoder&&) noexcept;
    ~GifEncoder();

    // Appends `frame` (the screen's size), shown for `delay` hundredths of a
    // second.
    Status<> add(const RgbaImage& frame, std::uint16_t delay);

    // The whole file; the encoder is spent.
    Result<std::string> finish();

    [[nodiscard]] std::size_t frames() const { return frames_; }

  private:
    struct Closer {
        void operator()(GifFileType* gif) const;
    };
    GifEncoder(std::unique_ptr<std::string> bytes, std::unique_ptr<GifFileType, Closer> gif,
               Palette palette, std::uint32_t width, std::uint32_t height);

    // The bytes live apart, at an address giflib keeps through moves.
    std::unique_ptr<std::string> bytes_;
    std::unique_ptr<GifFileType, Closer> gif_;
    Palette palette_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<std::uint8_t> shown_;     // the canvas's indices after the last frame
    std::vector<std::uint8_t> previous_;  // the last frame's RGBA pixels
    std::size_t frames_ = 0;
};

}  // namespace glintvale::record
