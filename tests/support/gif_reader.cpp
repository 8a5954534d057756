// giflib's whole-file reader, and the screen composed frame by frame.
#include "support/gif_reader.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace glintvale::test_support {

namespace {

// A read position in borrowed bytes; the string must outlive the giflib handle that reads through
// it.
struct Input {
    const std::string* bytes;
    std::size_t at = 0;
};

// giflib's read callback. It returns fewer bytes than asked near the end: with 10 bytes, at 8 and
// a length of 4, it copies 2, and the next call returns 0.
int read_input(GifFileType* gif, GifByteType* into, int length) {
    auto* input = static_cast<Input*>(gif->UserData);
    // Cannot wrap below zero, since the position only advances by counts capped at what is left.
    const std::size_t left = input->bytes->size() - input->at;
    const std::size_t count = std::min(left, static_cast<std::size_t>(length));
    std::memcpy(into, input->bytes->data() + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

// Looks for two neighbouring blocks: the 11-byte application name, then 3 bytes holding 1 and a
// 16-bit loop count, where zero means for ever. The length checks come first so that no comparison
// reads past a block. With fewer than two blocks the loop never runs.
bool is_repeat_forever(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        const ExtensionBlock& next = image.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
            next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

DecodedGif decode_gif(const std::string& bytes) {
    DecodedGif decoded;
    Input input{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, read_input, &error);
    if (gif == nullptr) {
        decoded.error = GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The error text is taken before closing, which frees the handle.
        decoded.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.width = static_cast<std::uint32_t>(gif->SWidth);
    decoded.height = static_cast<std::uint32_t>(gif->SHeight);
    // One canvas for the whole file, starting black; each frame is drawn over what the earlier
    // ones left.
    std::vector<std::array<std::uint8_t, 3>> screen(std::size_t{decoded.width} * decoded.height,
                                                    {0, 0, 0});
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib attaches extensions to the image that follows them, so a loop block ahead of the
        // first image is found there.
        if (i == 0) decoded.repeats_forever = is_repeat_forever(image);
        GraphicsControlBlock control{};
        // Zero would be a real palette index; this value matches none, so a frame without a
        // graphics control block is drawn opaque.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // A frame's own palette wins over the file's shared one, and both may be absent.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        GifFrame frame;
        frame.left = static_cast<std::uint32_t>(image.ImageDesc.Left);
        frame.top = static_cast<std::uint32_t>(image.ImageDesc.Top);
        frame.width = static_cast<std::uint32_t>(image.ImageDesc.Width);
        frame.height = static_cast<std::uint32_t>(image.ImageDesc.Height);
        frame.delay = control.DelayTime;
        frame.disposal = control.DisposalMode;
        frame.transparent = control.TransparentColor;
        for (std::uint32_t y = 0; y < frame.height; ++y) {
            for (std::uint32_t x = 0; x < frame.width; ++x) {
                const int index = image.RasterBits[std::size_t{y} * frame.width + x];
                // A skipped pixel keeps the colour already on the canvas.
                if (index == frame.transparent || map == nullptr || index >= map->ColorCount) {
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                // On a screen 10 wide, a frame at left 2, top 3 puts its pixel x 1, y 0 at 3 * 10
                // + 2 + 1 = 33. The check stops rows below the screen from writing past the
                // vector.
                const std::size_t at = std::size_t{frame.top + y} * decoded.width + frame.left + x;
                if (at < screen.size()) screen[at] = {c.Red, c.Green, c.Blue};
            }
        }
        // A copy, because later frames go on changing the canvas.
        frame.screen = screen;
        decoded.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// A file that cannot be opened is reported through the error field, like a decoding failure. An
// empty file does open, and gets its error from decode_gif.
DecodedGif read_gif(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        DecodedGif missing;
        missing.error = "cannot open " + path.string();
        return missing;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return decode_gif(bytes);
}

}  // namespace glintvale::test_support
