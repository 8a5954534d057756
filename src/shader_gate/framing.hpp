// The bytes between the shader gate and its helper process.
//
// Every message is one frame: a 4-byte little-endian payload length, then the
// payload. The gate's requests open with a tag byte:
//
//   'J' | draw budget in microseconds (u32 LE) | shader body
//                                judge the body (Request)
//   'S' | steps runs u8 | shader body
//                                draw with the body from now on (UseShader)
//   'M' | name                   map the shared level image of that name (MapImage)
//   'L' | uniforms               draw the whole level into the image (DrawLevel)
//   'P' | uniforms               draw the 3 x 3 sample and send it (SampleAt)
//   'A' | x u32 | y u32 | facing left u8 | character size f32 | first step u32 |
//         count u32 | ahead u8 | work budget in microseconds u32
//                                take steps of a run and send them (StepRun)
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
//   'D' | reading level u8       done: the shader is in use, the image mapped or drawn;
//                                for a shader put in use, the flag says the helper now
//                                reads its level back whole before it serves the next
//                                request
//   'B' | bytes                  the sample's pixels, rows top first
//   'K' | from level u8 | computed ahead u32 | count u32 | count records | text
//                                the steps taken (Steps); each record is x u32, y u32
//                                and the 36 bytes of the 3 x 3 seen there; the text says
//                                why the steps were not computed ahead, or is empty
//   'T' | frames u32 | step u32  a recording has taken its frames up to that step
//                                (RecordProgress)
//   'W' | frames u32 | bytes u32 the recording is written (RecordWritten)
//
// For each Request the helper sends at most one 'C', then exactly one 'V'.
// UseShader, MapImage and DrawLevel get a 'D', or a 'V' that says why not
// (CompileError for a body, Unavailable when the device is gone); SampleAt a
// 'B' or such a 'V', StepRun a 'K' or such a 'V'. RecordRun gets any number
// of 'T', then a 'W', or a 'V' that says why there is no file (CompileError
// for a body that does not compile, Unavailable for anything else). The
// level travels as the game writes it; the gate never looks inside. Numbers
// are little-endian; a float travels as its bits.
// Plain data and parsing: depends on the verdict and the standard library.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
    // The helper takes runs' steps: a static text's level is then read back
    // whole as the text comes into use, for the steps to read. A helper that
    // only draws levels never pays for that read.
    bool steps_runs = true;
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
// Steps of a run, taken where the shader runs: from the character at (x, y)
// facing as given, steps first_step, first_step + 1, ... each read with the
// step's own time and the character where it stands then, and the character
// moved by the automaton's rule, as the game itself would take them. At most
// `count`, fewer once the steps have taken `work_budget` (none: no limit);
// `ahead` lets a text that moves the level have them computed ahead, many
// per GPU round trip, with the very bytes a step-by-step read gives.
struct StepRun {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool facing_left = false;
    float character_size = 0.0F;
    std::uint32_t first_step = 1;
    std::uint32_t count = 0;
    bool ahead = false;
    std::chrono::microseconds work_budget{0};
    bool operator==(const StepRun&) const = default;
};
struct RecordRun {
    std::uint32_t size = 0;
    std::uint32_t max_steps = 0;
    std::string path;
    std::string level;
    std::string body;
    bool operator==(const RecordRun&) const = default;
};
using AnyRequest =
    std::variant<Request, UseShader, MapImage, DrawLevel, SampleAt, StepRun, RecordRun>;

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
    // A shader was put in use and the helper reads its whole level back
    // before it serves the next request: that one may take a level's
    // read longer.
    bool reading_level = false;
    bool operator==(const Done&) const = default;
};
struct Pixels {
    std::string bytes;
    bool operator==(const Pixels&) const = default;
};
// The bytes of a 3 x 3 sample: rows top first, RGBA8.
inline constexpr std::size_t k_step_sample_bytes = 36;
// One step taken: where the character stood, and what it saw there.
struct StepRecord {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::array<std::uint8_t, k_step_sample_bytes> pixels{};
    bool operator==(const StepRecord&) const = default;
};
// The answer to StepRun: the steps in order, and how they were taken.
struct Steps {
    bool from_level = false;           // read from the level read back whole (a static text)
    std::uint32_t computed_ahead = 0;  // how many the stepping kernel computed
    std::vector<StepRecord> records;
    // Asked ahead for a text the kernel cannot take: why not.
    std::string not_ahead;
    bool operator==(const Steps&) const = default;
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
using HelperMessage = std::variant<Ready, Refused, Compiled, Verdict, Done, Pixels, Steps,
                                   RecordProgress, RecordWritten>;

std::string encode_message(const HelperMessage& message);
Result<HelperMessage> decode_message(std::string_view payload);

}  // namespace glintvale::shader_gate
