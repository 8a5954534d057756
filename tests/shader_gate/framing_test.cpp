// The bytes between the gate and its helper: frames carry any payload whole,
// whatever pieces it arrives in, and every message survives its encoding.
#include "shader_gate/framing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;

// The step 131 is odd, so it shares no factor with 256 and 256 consecutive indexes give each byte
// value exactly once: 7, 138, 13 and so on. NUL, newline and bytes above 127 thus all turn up in
// both sizes asked for below.
std::string every_byte_value(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

// A sample whose every byte differs from its neighbours'.
std::array<std::uint8_t, k_step_sample_bytes> every_pixel_byte() {
    std::array<std::uint8_t, k_step_sample_bytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A sample is 36 bytes, 3 x 3 pixels of four, so the values run from 255 down to 255 - 7 *
        // 35 = 10. None wraps below zero and no two are equal, so a byte lost or moved changes the
        // comparison.
        bytes[i] = static_cast<std::uint8_t>(255 - 7 * i);
    }
    return bytes;
}

// Shared by the frame and the request tests. The text with NULs is given its length, since a bare
// literal would end at the first NUL. The empty payload checks that nothing to carry is still a
// message.
std::vector<std::string> payloads() {
    return {
        "",
        "fn fs_main() {}",
        std::string("before\0after\0", 13),
        "\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc",  // invalid UTF-8
        every_byte_value(1 << 20),
    };
}

// Every payload, framed back to back, fed to a reader in pieces of `piece`
// bytes: what comes out.
std::vector<std::string> read_back(const std::vector<std::string>& sent, std::size_t piece) {
    std::string stream;
    for (const auto& payload : sent) stream += frame(payload);
    FrameReader reader;
    std::vector<std::string> received;
    // The step must not be zero, or the loop would never advance. The last piece may be shorter,
    // because substr stops at the end of the stream.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(std::string_view(stream).substr(at, piece));
        // One piece may complete several frames, so the reader is drained before the next feed.
        // Each call has three outcomes: an error, success holding nothing (more bytes needed), or
        // success holding a payload.
        while (true) {
            auto next = reader.next();
            if (!next) {
                ADD_FAILURE() << next.error();
                return received;
            }
            // Tests whether a payload is there, not whether it has bytes: the empty payload is a
            // present but empty string and must reach the list.
            if (!next.value()) break;
            received.push_back(std::move(*next.value()));
        }
    }
    // After the last byte no piece of a frame may remain in the reader.
    EXPECT_FALSE(reader.partial());
    return received;
}

TEST(Frames, CarryAnyBytesWholeWhateverPiecesTheyArriveIn) {
    const auto sent = payloads();
    // The first size exceeds the stream, so everything arrives at once. With 7, the first piece
    // holds the empty payload's four-byte frame and only three bytes of the next length. With
    // 4096, the megabyte payload needs at least 256 pieces.
    for (std::size_t piece : {std::size_t{1} << 30, std::size_t{7}, std::size_t{4096}}) {
        EXPECT_EQ(read_back(sent, piece), sent) << "pieces of " << piece << " bytes";
    }
}

TEST(Frames, ByteByByteAcrossTheLengthField) {
    // The payload of four NULs looks just like a length of zero: a reader that lost its place
    // would take it for an empty frame.
    const std::vector<std::string> sent = {"a", std::string("\0\0\0\0", 4), "xyz"};
    EXPECT_EQ(read_back(sent, 1), sent);
}

TEST(Frames, LengthIsLittleEndian) {
    // 258 is 1 * 256 + 2, so the low byte 2 comes first, then 1, then two zeros. Two different
    // nonzero bytes are what make the order visible.
    EXPECT_EQ(frame(std::string(258, 'x')).substr(0, 4), std::string("\x02\x01\x00\x00", 4));
}

TEST(Frames, AnOversizedLengthBreaksTheStream) {
    FrameReader reader;
    // One more than the largest length allowed. The header is written by hand, low byte first, and
    // no payload follows, so the refusal has to come from the length alone.
    const std::uint32_t length = k_max_payload + 1;
    std::string header;
    for (int shift = 0; shift < 32; shift += 8) {
        header.push_back(static_cast<char>((length >> shift) & 0xFFU));
    }
    reader.feed(header);
    EXPECT_FALSE(reader.next());
}

TEST(Frames, AnUnfinishedFrameYieldsNothingYet) {
    FrameReader reader;
    const std::string whole = frame("twelve bytes");
    // The frame is 4 + 12 = 16 bytes and 15 are fed: the length is complete but the payload lacks
    // its last byte. That is no error, so the result succeeds and holds nothing.
    reader.feed(std::string_view(whole).substr(0, whole.size() - 1));
    auto next = reader.next();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next.value().has_value());
    EXPECT_TRUE(reader.partial());
}

TEST(Requests, RoundTripBudgetAndBody) {
    for (const auto& body : payloads()) {
        const Request sent{250'000us, body};
        auto received = decode_request(encode_request(sent));
        ASSERT_TRUE(received) << received.error();
        EXPECT_EQ(received.value(), sent);
    }
}

TEST(Requests, EveryKindRoundTrips) {
    const std::string odd("uni\0\xff\xfe", 6);
    // Numbers such as 0x01020304 have four different bytes, so a field written in one order and
    // read in another comes back changed. Adjacent fields differ too, which exposes two that were
    // swapped.
    const std::vector<AnyRequest> requests = {
        Request{1us, odd},
        UseShader{odd, true},
        UseShader{"", false},
        MapImage{"/glintvale-level-1"},
        DrawLevel{odd},
        SampleAt{odd},
        SampleAt{""},
        StepRun{200, 800, false, 0.03F, 1, 3, false, 12000us},
        StepRun{4294967295u, 0, true, -0.0F, 4294967295u, 16384, true, 0us},
        StepRun{0x01020304u, 0x0a0b0c0du, true, 1.0e-30F, 0x7f000001u, 0x80000000u, false,
                4294967295us},
        RecordRun{512, 8640, "/data/recordings/ramp.gif", "Ramp", odd},
        // Every field at its edge: empty texts, the largest numbers, a
        // level text with line breaks and a body of any bytes.
        RecordRun{4294967295u, 4294967295u, "", "glintvale level 1\nname x\nend\n", ""},
        RecordRun{64, 1, odd, odd, every_byte_value(4096)},
    };
    for (const auto& request : requests) {
        auto received = decode_any_request(encode_request(request));
        ASSERT_TRUE(received) << received.error();
        // The comparison covers the kind as well as the fields. The first encoded byte is the
        // kind's tag, which tells which request failed.
        EXPECT_EQ(received.value(), request) << "tag " << encode_request(request).front();
    }
}

TEST(Requests, AreRefusedShortUnknownOrOfAnotherKind) {
    EXPECT_FALSE(decode_request(std::string("J\x01\x02\x03", 4))) << "shorter than the budget";
    EXPECT_FALSE(decode_any_request(std::string("\x01\x02\x03\x04\x05", 5))) << "no such tag";
    EXPECT_FALSE(decode_any_request("")) << "empty";
    // The bytes are a well-formed request, but decode_request takes only the judge kind, while
    // decode_any_request takes them all.
    EXPECT_FALSE(decode_request(encode_request(UseShader{"body"}))) << "not a judge request";
    EXPECT_FALSE(decode_any_request("S")) << "a shader request without its flag";
    EXPECT_FALSE(decode_any_request("S\x02body")) << "a shader request's flag not 0 or 1";
    // A step request has a fixed length and no body at its end, so one byte fewer and one byte
    // more are both refused.
    const std::string steps = encode_request(StepRun{});
    EXPECT_FALSE(decode_any_request(steps.substr(0, steps.size() - 1))) << "a short step request";
    EXPECT_FALSE(decode_any_request(steps + "x")) << "a long step request";
    // Byte 0 is the tag, 1 to 8 the position, 9 the facing flag, 10 to 21 the size, first step and
    // count, and 22 the flag for going ahead. These offsets must follow any change to the layout.
    for (const std::size_t flag : {std::size_t{9}, std::size_t{22}}) {
        std::string odd_flag = steps;
        odd_flag[flag] = '\x02';
        EXPECT_FALSE(decode_any_request(odd_flag)) << "a flag at byte " << flag << " not 0 or 1";
    }
    // A recording request cut anywhere inside its fields.
    const std::string whole = encode_request(RecordRun{512, 600, "ramp.gif", "Ramp", "body"});
    const std::size_t fields_end = whole.size() - 4;  // the body is what is left
    // The bound is exclusive because a cut right after the fields is a valid request with an empty
    // body, and a cut within the body just gives a shorter one.
    for (std::size_t length = 1; length < fields_end; ++length) {
        EXPECT_FALSE(decode_any_request(whole.substr(0, length))) << length << " bytes";
    }
}

TEST(HelperMessages, RoundTrip) {
    const std::string odd("line\0\xff\xfe", 7);
    // A verdict's line is tried absent, as 3 and as the largest 32-bit number, so neither number
    // may be read back as no line.
    const std::vector<HelperMessage> messages = {
        Ready{},
        Refused{"no Vulkan adapter: " + odd},
        Compiled{},
        Verdict{Verdict::Kind::Accepted, "", std::nullopt},
        Verdict{Verdict::Kind::CompileError, "expected ';' " + odd, 3},
        Verdict{Verdict::Kind::CompileError, "The level needs an entry point", std::nullopt},
        Verdict{Verdict::Kind::CompileError, "far down", 4294967295u},
        Verdict{Verdict::Kind::TooSlow, too_slow_to_draw_text(250ms), std::nullopt},
        Verdict{Verdict::Kind::Superseded, "", std::nullopt},
        Verdict{Verdict::Kind::Unavailable, "device lost", std::nullopt},
        Done{false},
        Done{true},
        Pixels{odd},
        Pixels{""},
        Steps{},
        Steps{false, 0, {{200, 800, {}}}, "the compute stage cannot take it: " + odd},
        Steps{true, 2, {{0, 4294967295u, every_pixel_byte()}, {1, 2, {}}, {3, 4, {7, 8, 9}}}, ""},
        RecordProgress{61, 366},
        RecordProgress{4294967295u, 0},
        RecordWritten{122, 36410},
    };
    for (const auto& message : messages) {
        auto decoded = decode_message(encode_message(message));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded.value(), message) << "tag " << encode_message(message).front();
    }
}

TEST(HelperMessages, MalformedOnesAreRefused) {
    // Payloads with NULs state their length, or they would be cut at the first one. For the steps,
    // the ten leading bytes announce two records of 44 bytes (two coordinates and 36 pixel bytes),
    // but 87 bytes follow where 88 are due.
    const std::vector<std::pair<const char*, std::string>> malformed = {
        {"empty", ""},
        {"unknown tag", "Z"},
        {"ready with trailing bytes", "Rx"},
        {"compiled with trailing bytes", "C\x01"},
        {"done without its flag", "D"},
        {"done of an odd flag", "D\x02"},
        {"done with trailing bytes", std::string("D\x00\x00", 3)},
        {"verdict without its line", std::string("V\x01\x00", 3)},
        {"verdict of an unknown kind", std::string("V\x09\x00\x00\x00\x00", 6)},
        {"steps without their count", std::string("K\x00\x00\x00\x00\x00", 6)},
        {"steps of an odd flag", std::string("K\x02\x00\x00\x00\x00\x00\x00\x00\x00", 10)},
        {"steps fewer than their count",
         std::string("K\x00\x00\x00\x00\x00\x02\x00\x00\x00", 10) + std::string(44 + 43, 'r')},
        {"progress cut short", std::string("T\x01\x00\x00\x00\x06\x00\x00", 8)},
        {"progress with trailing bytes", std::string("T\x01\x00\x00\x00\x06\x00\x00\x00!", 10)},
        {"written cut short", std::string("W\x01\x00\x00", 4)},
    };
    for (const auto& [name, payload] : malformed) {
        EXPECT_FALSE(decode_message(payload)) << name;
    }
}

TEST(PlayerTexts, NameTheBudgetInPlainUnits) {
    EXPECT_NE(too_slow_to_draw_text(250ms).find("over 250 ms for the whole level"),
              std::string::npos);
    // Whole seconds show no decimals, and 1050 ms keeps the zero after the point: 1.05, not 1.5.
    // The closing bracket in the searched text makes sure that no further digits or units follow.
    EXPECT_NE(too_slow_to_compile_text(2000ms).find("over 2 s)"), std::string::npos);
    EXPECT_NE(too_slow_to_compile_text(2500ms).find("over 2.5 s)"), std::string::npos);
    EXPECT_NE(too_slow_to_compile_text(1050ms).find("over 1.05 s)"), std::string::npos);
}

// The length limit is told exactly: a size not a whole number of MB is
// not rounded down to one.
TEST(PlayerTexts, NameTheLengthLimitExactly) {
    EXPECT_EQ(too_long_text(4 * 1024 * 1024),
              "This shader is too long to check (over 4 MB of text), so the level keeps the "
              "last shader that worked.");
    // 16 MB less 64 is 16777152, a multiple of neither 1024 * 1024 nor 1024, so it is told in
    // bytes. 12 * 1024 is a whole number of KB, and a single byte takes the singular.
    const std::vector<std::pair<std::size_t, std::string>> sizes{
        {16 * 1024 * 1024 - 64, "16777152 bytes"},
        {12 * 1024, "12 KB"},
        {1, "1 byte"},
    };
    for (const auto& [bytes, words] : sizes) {
        EXPECT_NE(too_long_text(bytes).find("(over " + words + " of text)"), std::string::npos)
            << too_long_text(bytes);
    }
}

}  // namespace
}  // namespace glintvale::shader_gate
