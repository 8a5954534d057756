// Frames, requests and the helper's messages as bytes.
#include "shader_gate/framing.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "base/overloaded.hpp"

namespace glintvale::shader_gate {

namespace {

// The first byte of a payload is its tag. These letters mark what encode_message writes and
// decode_message reads, and both sides must agree on them.
constexpr char k_ready = 'R';
constexpr char k_refused = 'X';
constexpr char k_compiled = 'C';
constexpr char k_verdict = 'V';
constexpr char k_done = 'D';
constexpr char k_pixels = 'B';
constexpr char k_steps = 'K';
constexpr char k_record_progress = 'T';
constexpr char k_record_written = 'W';

// Tags of the requests, which encode_request writes and decode_any_request reads; k_record_run
// below belongs to them too.
constexpr char k_judge = 'J';
constexpr char k_use_shader = 'S';
constexpr char k_map_image = 'M';
constexpr char k_draw_level = 'L';
constexpr char k_sample_at = 'P';
constexpr char k_step_run = 'A';

// Bytes after the tag: of a StepRun, of the head of Steps and of one record.
constexpr std::size_t k_step_run_bytes = 4 + 4 + 1 + 4 + 4 + 4 + 1 + 4;
// The from_level flag at offset 0, computed_ahead at 1 and the record count at 5: nine bytes
// before the first record.
constexpr std::size_t k_steps_head_bytes = 1 + 4 + 4;
// x, y and the raw pixel bytes. decode_steps advances by this much per record, so the pixels of a
// StepRecord must be exactly k_step_sample_bytes long.
constexpr std::size_t k_record_bytes = 4 + 4 + k_step_sample_bytes;
constexpr char k_record_run = 'G';

// Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
    }
}

// Reads the first four bytes and ignores what follows, so callers can pass a longer view. It does
// not check the length: each caller must have made sure that four bytes are there.
std::uint32_t get_u32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended where char
        // is signed, which would set all the higher bits of the value.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

// Clamps instead of wrapping: a negative duration becomes 0, and one beyond 4294967295
// microseconds (about 71 minutes) becomes that maximum. A budget of 250 ms travels as 250000.
std::uint32_t microseconds_u32(std::chrono::microseconds duration) {
    const auto count =
        std::min<std::int64_t>(duration.count(), std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(std::max<std::int64_t>(count, 0));
}

// Fixed layout, as offsets after the tag: x 0, y 4, facing_left 8, character_size 9, first_step
// 13, count 17, ahead 21, work_budget 22, 26 bytes in all. decode_step_run reads by these numbers,
// so a field added or moved here must change there and in k_step_run_bytes as well.
std::string encode_step_run(const StepRun& run) {
    std::string out(1, k_step_run);
    put_u32(out, run.x);
    put_u32(out, run.y);
    out.push_back(run.facing_left ? '\1' : '\0');
    // The float travels as its bit pattern, so the other side gets exactly the same value with no
    // rounding through text: 1.0 is 0x3F800000.
    put_u32(out, std::bit_cast<std::uint32_t>(run.character_size));
    put_u32(out, run.first_step);
    put_u32(out, run.count);
    out.push_back(run.ahead ? '\1' : '\0');
    put_u32(out, microseconds_u32(run.work_budget));
    return out;
}

// A flag byte: 0 or 1, nothing else.
std::optional<bool> flag(char byte) {
    if (byte == '\0') return false;
    if (byte == '\1') return true;
    return std::nullopt;
}

Result<AnyRequest> decode_step_run(std::string_view rest) {
    // The exact length is settled first because the reads at fixed offsets below do not check it
    // themselves.
    if (rest.size() != k_step_run_bytes) return Error{"A step request of the wrong length"};
    const auto facing_left = flag(rest[8]);
    const auto ahead = flag(rest[21]);
    if (!facing_left || !ahead) return Error{"A step request with a flag neither 0 nor 1"};
    return AnyRequest(StepRun{
        .x = get_u32(rest),
        .y = get_u32(rest.substr(4)),
        .facing_left = *facing_left,
        .character_size = std::bit_cast<float>(get_u32(rest.substr(9))),
        .first_step = get_u32(rest.substr(13)),
        .count = get_u32(rest.substr(17)),
        .ahead = *ahead,
        .work_budget = std::chrono::microseconds(get_u32(rest.substr(22))),
    });
}

std::string encode_steps(const Steps& steps) {
    std::string out(1, k_steps);
    // Tag, head, records and trailing text, so that the appends below need no second allocation.
    out.reserve(1 + k_steps_head_bytes + steps.records.size() * k_record_bytes +
                steps.not_ahead.size());
    out.push_back(steps.from_level ? '\1' : '\0');
    put_u32(out, steps.computed_ahead);
    put_u32(out, static_cast<std::uint32_t>(steps.records.size()));
    for (const StepRecord& record : steps.records) {
        put_u32(out, record.x);
        put_u32(out, record.y);
        out.append(reinterpret_cast<const char*>(record.pixels.data()), record.pixels.size());
    }
    // Comes last and without a length: decode_steps takes whatever follows the counted records as
    // this text.
    out.append(steps.not_ahead);
    return out;
}

// Gives none for a short head, a flag that is neither 0 nor 1, or fewer records than announced;
// decode_message turns that into its error.
std::optional<Steps> decode_steps(std::string_view rest) {
    if (rest.size() < k_steps_head_bytes) return std::nullopt;
    const auto from_level = flag(rest[0]);
    if (!from_level) return std::nullopt;
    Steps steps;
    steps.from_level = *from_level;
    steps.computed_ahead = get_u32(rest.substr(1));
    const std::uint32_t count = get_u32(rest.substr(5));
    rest.remove_prefix(k_steps_head_bytes);
    // Checked before the resize, so a false count cannot ask for a huge allocation, and by
    // division, so that no product can overflow. With two and a half records' worth of bytes left,
    // a count of 2 passes and the half goes to the text, while a count of 3 is refused.
    if (rest.size() / k_record_bytes < count) return std::nullopt;
    steps.records.resize(count);
    for (StepRecord& record : steps.records) {
        record.x = get_u32(rest);
        record.y = get_u32(rest.substr(4));
        std::memcpy(record.pixels.data(), rest.data() + 8, record.pixels.size());
        // Moves the view to the next record, so the offsets 0, 4 and 8 above hold for every one.
        rest.remove_prefix(k_record_bytes);
    }
    steps.not_ahead = std::string(rest);
    return steps;
}

// A text behind its u32 length.
void put_text(std::string& out, std::string_view text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Takes a u32 off the front of `bytes`; none when fewer than four are left.
std::optional<std::uint32_t> take_u32(std::string_view& bytes) {
    // On failure the view stays as it was, so any further take from it fails too.
    if (bytes.size() < 4) return std::nullopt;
    const std::uint32_t value = get_u32(bytes);
    bytes.remove_prefix(4);
    return value;
}

// Takes a text behind its u32 length off the front of `bytes`.
std::optional<std::string> take_text(std::string_view& bytes) {
    const auto length = take_u32(bytes);
    // The length has been taken off by now, even when the text turns out too short; a caller that
    // gets none must give up on the whole payload.
    if (!length || bytes.size() < *length) return std::nullopt;
    std::string text(bytes.substr(0, *length));
    bytes.remove_prefix(*length);
    return text;
}

// The takes are separate statements because each one moves `rest` on: their order is the layout
// that encode_request writes for a RecordRun.
Result<AnyRequest> decode_record_run(std::string_view rest) {
    RecordRun run;
    const auto size = take_u32(rest);
    const auto steps = take_u32(rest);
    auto path = take_text(rest);
    auto level = take_text(rest);
    // One check after all four takes is enough: a take that failed stays empty whatever the later
    // ones read.
    if (!size || !steps || !path || !level) return Error{"A recording request cut short"};
    run.size = *size;
    run.max_steps = *steps;
    run.path = std::move(*path);
    run.level = std::move(*level);
    // The body has no length of its own; it is all that remains, and may be empty.
    run.body = std::string(rest);
    return AnyRequest(std::move(run));
}

}  // namespace

// The length counts the payload alone, not its own four bytes: a payload of 5 bytes makes a frame
// of 9 that starts with 05 00 00 00.
std::string frame(std::string_view payload) {
    std::string out;
    out.reserve(4 + payload.size());
    put_u32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
    return out;
}

// Three outcomes: an error, an empty optional when the buffer does not yet hold a whole frame, or
// one payload taken off the front. The buffer may hold several frames, so a caller gets them all
// by calling until the optional comes back empty.
Result<std::optional<std::string>> FrameReader::next() {
    if (buffer_.size() < 4) return std::optional<std::string>();
    const std::size_t length = get_u32(buffer_);
    // Judged from the length alone, before the payload has arrived; otherwise the reader would go
    // on collecting bytes for a frame it must refuse. The buffer is left untouched, so the next
    // call reports the same error.
    if (length > k_max_payload) {
        return Error{"A frame announced " + std::to_string(length) + " bytes, more than " +
                     std::to_string(k_max_payload)};
    }
    // The first check guarantees at least 4 bytes, so this subtraction cannot wrap below zero.
    if (buffer_.size() - 4 < length) return std::optional<std::string>();
    std::string payload = buffer_.substr(4, length);
    // Drops the length and the payload together, which leaves the next frame's length at the
    // front. A frame of length 0 yields an empty string, distinct from the empty optional; the
    // decoders refuse it.
    buffer_.erase(0, 4 + length);
    return std::optional<std::string>(std::move(payload));
}

// One tag byte, then the fields of that kind. Variable text without a length stands last in each,
// since the decoder can find its end only by the end of the payload.
std::string encode_request(const AnyRequest& request) {
    return std::visit(
        Overloaded{
            [](const Request& judge) {
                std::string out(1, k_judge);
                out.reserve(5 + judge.body.size());
                put_u32(out, microseconds_u32(judge.draw_budget));
                out.append(judge.body);
                return out;
            },
            [](const UseShader& use) {
                std::string out(1, k_use_shader);
                out.push_back(use.steps_runs ? '\1' : '\0');
                return out + use.body;
            },
            [](const MapImage& map) { return std::string(1, k_map_image) + map.name; },
            [](const DrawLevel& draw) { return std::string(1, k_draw_level) + draw.uniforms; },
            [](const SampleAt& sample) { return std::string(1, k_sample_at) + sample.uniforms; },
            [](const StepRun& run) { return encode_step_run(run); },
            [](const RecordRun& run) {
                std::string out(1, k_record_run);
                // 17 is the tag plus four u32: the size, the step limit and the lengths of the two
                // texts.
                out.reserve(17 + run.path.size() + run.level.size() + run.body.size());
                put_u32(out, run.size);
                put_u32(out, run.max_steps);
                put_text(out, run.path);
                put_text(out, run.level);
                out.append(run.body);
                return out;
            },
        },
        request);
}

Result<AnyRequest> decode_any_request(std::string_view payload) {
    if (payload.empty()) return Error{"An empty request"};
    const std::string_view rest = payload.substr(1);
    switch (payload.front()) {
        case k_judge:
            // The budget is read without a length check of its own. An empty body after it is
            // accepted here.
            if (rest.size() < 4) return Error{"A request shorter than its draw budget"};
            return AnyRequest(
                Request{std::chrono::microseconds(get_u32(rest)), std::string(rest.substr(4))});
        case k_use_shader: {
            if (rest.empty()) return Error{"A shader request without its steps flag"};
            const auto steps_runs = flag(rest.front());
            if (!steps_runs) return Error{"A shader request with a flag neither 0 nor 1"};
            // The flag comes first in the bytes but second in UseShader, so that the body can run
            // to the end of the payload.
            return AnyRequest(UseShader{std::string(rest.substr(1)), *steps_runs});
        }
        case k_map_image:
            return AnyRequest(MapImage{std::string(rest)});
        case k_draw_level:
            return AnyRequest(DrawLevel{std::string(rest)});
        case k_sample_at:
            return AnyRequest(SampleAt{std::string(rest)});
        case k_step_run:
            return decode_step_run(rest);
        case k_record_run:
            return decode_record_run(rest);
        default:
            // The tag is shown as a number because it may be unprintable, and through uint8_t so
            // that a byte such as 0xFF reads 255 and not -1.
            return Error{
                "A request the helper does not know (tag " +
                std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(payload.front()))) +
                ")"};
    }
}

// For a caller that expects nothing but a judge request: decoding errors pass through unchanged,
// and a well-formed request of another kind is an error too.
Result<Request> decode_request(std::string_view payload) {
    auto any = decode_any_request(payload);
    if (!any) return Error{any.error()};
    if (auto* judge = std::get_if<Request>(&any.value())) return std::move(*judge);
    return Error{"Not a judge request"};
}

std::string encode_message(const HelperMessage& message) {
    return std::visit(
        Overloaded{
            [](const Ready&) { return std::string(1, k_ready); },
            [](const Refused& refused) { return std::string(1, k_refused) + refused.reason; },
            [](const Compiled&) { return std::string(1, k_compiled); },
            [](const Done& done) {
                std::string out(1, k_done);
                out.push_back(done.reading_level ? '\1' : '\0');
                return out;
            },
            [](const Pixels& pixels) { return std::string(1, k_pixels) + pixels.bytes; },
            [](const Steps& steps) { return encode_steps(steps); },
            [](const RecordProgress& progress) {
                std::string out(1, k_record_progress);
                put_u32(out, progress.frames);
                put_u32(out, progress.step);
                return out;
            },
            [](const RecordWritten& written) {
                std::string out(1, k_record_written);
                put_u32(out, written.frames);
                put_u32(out, written.bytes);
                return out;
            },
            [](const Verdict& verdict) {
                std::string out(1, k_verdict);
                out.push_back(static_cast<char>(verdict.kind));
                // Line numbers count from 1, which leaves 0 free to mean no line; decode_message
                // turns it back into an empty optional.
                put_u32(out, verdict.line.value_or(0));
                out.append(verdict.text);
                return out;
            },
        },
        message);
}

// Each kind must have exactly the shape that encode_message gives it. A case that finds another
// shape breaks out of the switch to the shared error at the end.
Result<HelperMessage> decode_message(std::string_view payload) {
    if (payload.empty()) return Error{"An empty message"};
    const std::string_view rest = payload.substr(1);
    switch (payload.front()) {
        case k_ready:
            // Ready carries nothing, so even one byte after the tag makes it malformed.
            if (!rest.empty()) break;
            return HelperMessage(Ready{});
        case k_refused:
            return HelperMessage(Refused{std::string(rest)});
        case k_compiled:
            if (!rest.empty()) break;
            return HelperMessage(Compiled{});
        case k_done: {
            if (rest.size() != 1) break;
            const auto reading_level = flag(rest.front());
            if (!reading_level) break;
            return HelperMessage(Done{*reading_level});
        }
        case k_pixels:
            return HelperMessage(Pixels{std::string(rest)});
        case k_steps:
            if (auto steps = decode_steps(rest)) return HelperMessage(std::move(*steps));
            break;
        case k_record_progress:
            // Two u32 and nothing more; the same goes for RecordWritten below.
            if (rest.size() != 8) break;
            return HelperMessage(RecordProgress{get_u32(rest), get_u32(rest.substr(4))});
        case k_record_written:
            if (rest.size() != 8) break;
            return HelperMessage(RecordWritten{get_u32(rest), get_u32(rest.substr(4))});
        case k_verdict: {
            // The kind byte and the u32 line; the text after them may be empty.
            if (rest.size() < 5) break;
            const auto kind = static_cast<std::uint8_t>(rest.front());
            // Keeps a byte outside the enumeration from being cast to a Kind. This relies on
            // Unavailable having the highest value: a kind numbered above it would be refused
            // here.
            if (kind > static_cast<std::uint8_t>(Verdict::Kind::Unavailable)) break;
            const std::uint32_t line = get_u32(rest.substr(1));
            Verdict verdict{static_cast<Verdict::Kind>(kind), std::string(rest.substr(5)),
                            line == 0 ? std::nullopt : std::optional<std::uint32_t>(line)};
            return HelperMessage(std::move(verdict));
        }
        default:
            break;
    }
    // Reached for unknown tags and for known ones with a wrong shape alike, hence the size in the
    // text: a Ready with one stray byte reports tag 82, 2 bytes.
    return Error{"A message the gate does not know (tag " +
                 std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(payload.front()))) +
                 ", " + std::to_string(payload.size()) + " bytes)"};
}

}  // namespace glintvale::shader_gate
