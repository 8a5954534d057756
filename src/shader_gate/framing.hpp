// The bytes between the shader gate and its helper process.
//
// Every message is one frame: a 4-byte little-endian payload length, then the
// payload. The gate's requests open with a tag byte:
//
//   'J' | draw budget in microseconds (u32 LE) | shader body
//                                judge the body (Request)
//   'S' | shader body            draw with the body from now on (UseShader)
//   'M' | name                   map the shared level image of that name (MapImage)
//   'L' | uniforms               draw the whole level into the image (DrawLevel)
//   'P' | uniforms               draw the 3 x 3 sample and send it (SampleAt)
//   'G' | size u32 | max steps u32 | path length u32 | path | level length u32 | level | body
//                                record the body's run on the level as an animated
//                                GIF, size pixels on a side, into the file at path
//                                (RecordRun)
//
// The uniforms are the level uniforms' bytes as the GPU reads them; the
// client never looks inside. The helper answers with payloads that open with
// a tag byte:
//
//   'R'                          ready: devices made, requests welcome (once, first)
//   'X' | text                   refused to start: why (once, first; the helper then exits)
//   'C'                          the body compiled; drawing starts
//   'V' | kind | line u32 LE | text
//                                the verdict; kind is Verdict::Kind's value, line 0
//                                stands for none
//   'D'                          done: the shader is in use, the image mapped or drawn
//   'B' | bytes                  the sample's pixels, rows top first
//   'T' | frames u32 | step u32  a recording has taken its frames up to that step
//                                (RecordProgress)
//   'W' | frames u32 | bytes u32 the recording is written (RecordWritten)
//
// For each Request the helper sends at most one 'C', then exactly one 'V'.
// UseShader, MapImage and DrawLevel get a 'D', or a 'V' that says why not
// (CompileError for a body, Unavailable when the device is gone); SampleAt a
// 'B' or such a 'V'. RecordRun gets any number of 'T', then a 'W', or a 'V'
// that says why there is no file (CompileError for a body that does not
// compile, Unavailable for anything else). The level travels as the game
// writes it; the gate never looks inside.
// Plain data and parsing: depends on the verdict and the standard library.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::shader_gate {

// The longest payload either side accepts; a longer length is taken for a
// broken stream. Bodies leave room for the request's own fields.
inline constexpr std::size_t k_max_payload = 16 * 1024 * 1024;
inline constexpr std::size_t k_max_body = k_max_payload - 64;

// The payload behind its length.
std::string frame(std::string_view payload);

// Collects bytes as they arrive and hands out whole payloads in order.
class FrameReader {
  public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }

    // The next whole payload, nothing while it is still arriving, or an error
    // when a length exceeds k_max_payload (the stream cannot be trusted after).
    Result<std::optional<std::string>> next();

    // Whether bytes of an unfinished frame are waiting.
    [[nodiscard]] bool partial() const { return !buffer_.empty(); }

  private:
    std::string buffer_;
};

struct Request {
    std::chrono::microseconds draw_budget{0};
    std::string body;

    bool operator==(const Request&) const = default;
};

struct UseShader {
    std::string body;
    bool operator==(const UseShader&) const = default;
};
struct MapImage {
    std::string name;
    bool operator==(const MapImage&) const = default;
};
struct DrawLevel {
    std::string uniforms;
    bool operator==(const DrawLevel&) const = default;
};
struct SampleAt {
    std::string uniforms;
    bool operator==(const SampleAt&) const = default;
};
struct RecordRun {
    std::uint32_t size = 0;
    std::uint32_t max_steps = 0;
    std::string path;
    std::string level;
    std::string body;
    bool operator==(const RecordRun&) const = default;
};
using AnyRequest = std::variant<Request, UseShader, MapImage, DrawLevel, SampleAt, RecordRun>;

std::string encode_request(const AnyRequest& request);
Result<AnyRequest> decode_any_request(std::string_view payload);
// A judge request alone; any other kind is an error.
Result<Request> decode_request(std::string_view payload);

// What the helper says.
struct Ready {
    bool operator==(const Ready&) const = default;
};
struct Refused {
    std::string reason;
    bool operator==(const Refused&) const = default;
};
struct Compiled {
    bool operator==(const Compiled&) const = default;
};
struct Done {
    bool operator==(const Done&) const = default;
};
struct Pixels {
    std::string bytes;
    bool operator==(const Pixels&) const = default;
};
struct RecordProgress {
    std::uint32_t frames = 0;
    std::uint32_t step = 0;
    bool operator==(const RecordProgress&) const = default;
};
struct RecordWritten {
    std::uint32_t frames = 0;
    std::uint32_t bytes = 0;
    bool operator==(const RecordWritten&) const = default;
};
using HelperMessage =
    std::variant<Ready, Refused, Compiled, Verdict, Done, Pixels, RecordProgress, RecordWritten>;

std::string encode_message(const HelperMessage& message);
Result<HelperMessage> decode_message(std::string_view payload);

}  // namespace glintvale::shader_gate
