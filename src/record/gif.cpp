// The encoder over giflib's streaming calls.
#include "record/gif.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace glintvale::record {

namespace {

// GifErrorString returns null for a code it doesn't know, and a null pointer must not be appended
// to a string.
std::string gif_error(const char* what, int code) {
    const char* reason = GifErrorString(code);
    return std::string(what) + ": " + (reason != nullptr ? reason : "unknown giflib error");
}

// The write callback given to EGifOpen, whose first argument comes back as UserData. Returning the
// full length reports success; giflib takes a shorter count as a failed write.
int append(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

// The application extension that makes viewers repeat the animation for ever.
bool put_repeat_forever(GifFileType* gif) {
    static constexpr char k_application[] = "NETSCAPE2.0";
    const std::array<GifByteType, 3> repeat{1, 0, 0};  // sub-block 1, count 0: for ever
    // The order is fixed: leader, identifier, data, trailer. The identifier's length is given as
    // 11 because the array also holds a terminating zero, which must not be written.
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, k_application) == GIF_OK &&
           EGifPutExtensionBlock(gif, static_cast<int>(repeat.size()), repeat.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The rectangle of pixels whose index differs between `a` and `b`; empty
// (width 0) when none does.
struct Box {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Takes the first and last difference of each row and widens the box to hold them. Differences at
// columns 3 and 7 of row 2 and column 5 of row 4 give left 3, top 2, width 5, height 3. Both
// vectors must hold width * height indices.
Box changed_box(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                std::uint32_t width, std::uint32_t height) {
    std::uint32_t left = width;
    std::uint32_t right = 0;
    std::uint32_t top = height;
    std::uint32_t bottom = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::size_t row = std::size_t{y} * width;
        const auto first = std::mismatch(a.begin() + static_cast<std::ptrdiff_t>(row),
                                         a.begin() + static_cast<std::ptrdiff_t>(row + width),
                                         b.begin() + static_cast<std::ptrdiff_t>(row));
        // Skipping equal rows is also what guarantees that the backward search below stops: it is
        // sure to meet a difference before column 0 is passed.
        if (first.first == a.begin() + static_cast<std::ptrdiff_t>(row + width)) continue;
        std::uint32_t last = width - 1;
        while (a[row + last] == b[row + last]) --last;
        // The iterator difference counts from the start of the whole buffer; taking off `row`
        // leaves the column.
        left = std::min(left, static_cast<std::uint32_t>(first.first - a.begin() -
                                                         static_cast<std::ptrdiff_t>(row)));
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // `top` still has its starting value only when no row differed.
    if (top == height) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Runs for an encoder or a half-made file dropped without finish. Closing frees giflib's state;
// there is nobody to report an error to, so it is discarded.
void GifEncoder::Closer::operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
}

GifEncoder::GifEncoder(std::unique_ptr<std::string> bytes, std::unique_ptr<GifFileType, Closer> gif,
                       Palette palette, std::uint32_t width, std::uint32_t height)
    : bytes_(std::move(bytes)),
      gif_(std::move(gif)),
      palette_(std::move(palette)),
      width_(width),
      height_(height) {}

GifEncoder::GifEncoder(GifEncoder&&) noexcept = default;
GifEncoder& GifEncoder::operator=(GifEncoder&&) noexcept = default;
GifEncoder::~GifEncoder() = default;

// Opens the stream, then writes the screen with its colour table and the repetition, in that
// order, so that frames can follow directly. The side limit comes from the format's 16-bit size
// fields.
Result<GifEncoder> GifEncoder::create(std::uint32_t width, std::uint32_t height, Palette palette) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        return Error{"a GIF frame is 1 to 65535 pixels on a side"};
    }
    // Declared before `gif` so that it is destroyed after it: on an early error return, closing
    // the file can still write into this string.
    auto bytes = std::make_unique<std::string>();
    int error = 0;
    std::unique_ptr<GifFileType, Closer> gif(EGifOpen(bytes.get(), append, &error));
    if (!gif) return Error{gif_error("giflib cannot start a file", error)};
    EGifSetGifVersion(gif.get(), true);  // GIF89a: delays, transparency, repetition

    std::vector<GifColorType> table;
    // The entries keep the palette's order, so an index from the palette addresses the same colour
    // in the file. GifMakeMapObject accepts only a power of two as the count.
    for (const Rgb& colour : palette.colours()) table.push_back({colour[0], colour[1], colour[2]});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
    if (map == nullptr) return Error{"giflib cannot make a colour table"};
    const int described =
        EGifPutScreenDesc(gif.get(), static_cast<int>(width), static_cast<int>(height), 8, 0, map);
    // giflib keeps its own copy of the map, so this one is freed before the result is looked at,
    // whether or not the call succeeded.
    GifFreeMapObject(map);
    if (described != GIF_OK) return Error{gif_error("giflib refused the screen", gif->Error)};
    if (!put_repeat_forever(gif.get())) {
        return Error{gif_error("giflib refused the repetition", gif->Error)};
    }
    return GifEncoder(std::move(bytes), std::move(gif), std::move(palette), width, height);
}

// Turns the frame into palette indices, compares them with the canvas and writes only the box that
// changed. The remembered canvas and pixels are replaced only after the last line was accepted.
Status<> GifEncoder::add(const RgbaImage& frame, std::uint16_t delay) {
    if (!gif_) return Error{"the GIF is already finished"};
    if (frame.width != width_ || frame.height != height_) {
        return Error{"a frame of " + std::to_string(frame.width) + " x " +
                     std::to_string(frame.height) + " pixels in a GIF of " +
                     std::to_string(width_) + " x " + std::to_string(height_)};
    }
    // A pixel as it was in the frame before keeps its index: only what
    // moved is looked up.
    std::vector<std::uint8_t> indices(std::size_t{width_} * height_);
    // False for the first frame, when previous_ is still empty; from then on the size check above
    // makes it true.
    const bool same_size = previous_.size() == frame.pixels.size();
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint8_t* p = &frame.pixels[i * 4];
        // Compares three of the four bytes, so a change in alpha alone counts as no change.
        if (same_size && std::memcmp(p, &previous_[i * 4], 3) == 0) {
            indices[i] = shown_[i];
        } else {
            indices[i] = palette_.index({p[0], p[1], p[2]});
        }
    }

    // The first frame whole; later ones only where they differ, at least one
    // pixel so that the frame keeps its time.
    Box box{0, 0, width_, height_};
    const bool first = shown_.empty();
    if (!first) {
        // Compares indices, not colours: a pixel whose colour moved slightly but kept its palette
        // entry needs no redrawing.
        box = changed_box(indices, shown_, width_, height_);
        if (box.width == 0) box = {0, 0, 1, 1};
    }
    GraphicsControlBlock control{};
    // Leaving the canvas in place is what lets later frames use transparent pixels for whatever
    // stayed the same.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    // The first frame has nothing beneath it to show through, so it gets no transparent index.
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : palette_.transparent();
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    GifFileType* gif = gif_.get();
    // The control block applies to the image that follows it, so it must be written first. The
    // image is not interlaced, and its null colour map selects the screen's table.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_OK ||
        EGifPutImageDesc(gif, static_cast<int>(box.left), static_cast<int>(box.top),
                         static_cast<int>(box.width), static_cast<int>(box.height), false,
                         nullptr) != GIF_OK) {
        return Error{gif_error("giflib refused a frame", gif->Error)};
    }
    std::vector<GifPixelType> line(box.width);
    for (std::uint32_t y = box.top; y < box.top + box.height; ++y) {
        for (std::uint32_t x = 0; x < box.width; ++x) {
            const std::size_t at = std::size_t{y} * width_ + box.left + x;
            // If a box row showed 7 7 9 4 and is now 8 7 9 5, it is written as 8, transparent,
            // transparent, 5. Long transparent runs compress well.
            line[x] = !first && indices[at] == shown_[at] ? palette_.transparent() : indices[at];
        }
        if (EGifPutLine(gif, line.data(), static_cast<int>(box.width)) != GIF_OK) {
            return Error{gif_error("giflib refused a frame's pixels", gif->Error)};
        }
    }
    // Stores the full indices, not the transparent markers of `line`, because the next frame is
    // compared with what the canvas really shows.
    shown_ = std::move(indices);
    previous_ = frame.pixels;
    ++frames_;
    return Ok{};
}

// Works once. Afterwards gif_ is null, which is how add and a second finish know to refuse.
Result<std::string> GifEncoder::finish() {
    if (!gif_) return Error{"the GIF is already finished"};
    int error = 0;
    // release() hands over ownership before the close frees the file, so Closer can't close it
    // again. The close also writes the file's last byte through append, so bytes_ may be moved out
    // only after it.
    const int closed = EGifCloseFile(gif_.release(), &error);
    if (closed != GIF_OK) return Error{gif_error("giflib could not end the file", error)};
    return std::move(*bytes_);
}

}  // namespace glintvale::record
