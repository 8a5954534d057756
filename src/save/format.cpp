// The envelope of saved files and the best-times payload.
#include "save/format.hpp"

#include "rules/level/level_definition.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/lower_case.hpp"

namespace glintvale::save {

namespace {

// Wraps a payload in a checked three-line header and takes it out again, and turns best times into
// text and back. wrap() derives the header from the payload's size and hash; unwrap() takes the
// header lines off the front of one shrinking view until what is left must be the payload itself.
// The best-times functions neither add nor expect the envelope, so a caller wraps after
// best_times_text() and unwraps before parse_best_times(). No state is shared between calls, and
// failures come back as values.
constexpr std::string_view k_magic = "glintvale ";

// The text up to the next line feed, which is consumed; none without one
// within `limit` bytes.
std::optional<std::string_view> take_line(std::string_view& text, std::size_t limit) {
    // The extra byte is for the line feed, so a line of exactly `limit` bytes still passes. On
    // failure `text` stays where it was, and unwrap() then judges by the size of what is left.
    const auto end = text.substr(0, limit + 1).find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

// A whole decimal or hexadecimal number and nothing else.
template <class T>
std::optional<T> parse_number(std::string_view text, int base = 10) {
    T value{};
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character that is no digit, so "12x" would pass as 12 without
    // the test of `end`. A number too large for T is an error, not a wrapped value.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string hex16(std::uint64_t value) {
    // Sixteen digits and the terminating null. The zero padding matters: unwrap() refuses a hash
    // of any other length.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The value after "<word> " on a header line.
std::optional<std::string_view> field_value(std::optional<std::string_view> line,
                                            std::string_view word) {
    // The size test guards the index after it. "length 12" gives "12"; "lengthy 12" fails on the
    // character after the word.
    if (!line || !line->starts_with(word) || line->size() <= word.size() ||
        (*line)[word.size()] != ' ') {
        return std::nullopt;
    }
    return line->substr(word.size() + 1);
}

}  // namespace

std::string_view kind_word(FileKind kind) {
    switch (kind) {
        case FileKind::Shader:
            return "shader";
        case FileKind::Graph:
            return "graph";
        case FileKind::BestTimes:
            return "best-times";
    }
    return "shader";
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would otherwise be sign-extended and flip the
        // upper bits of the hash too, so files would not match between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string wrap(FileKind kind, std::string_view payload) {
    std::string text;
    // The header takes at most 76 bytes: 23 for a best-times first line, 28 for a 20-digit length
    // and 25 for the hash.
    text.reserve(payload.size() + 80);
    text += k_magic;
    text += kind_word(kind);
    text += ' ' + std::to_string(k_format_version) + '\n';
    text += "length " + std::to_string(payload.size()) + '\n';
    text += "fnv1a64 " + hex16(fnv1a64(payload)) + '\n';
    text += payload;
    return text;
}

std::optional<int> format_version(FileKind kind, std::string_view bytes) {
    const std::string prefix = std::string(k_magic) + std::string(kind_word(kind)) + ' ';
    // `bytes` is this function's own view, so taking a line here does not move the caller's.
    const auto first = take_line(bytes, k_max_header_line);
    if (!first || !first->starts_with(prefix)) return std::nullopt;
    const auto version = parse_number<int>(first->substr(prefix.size()));
    if (!version || *version < 1) return std::nullopt;
    return version;
}

Result<std::string> unwrap(FileKind kind, std::string_view bytes) {
    const std::string foreign = "not a Glintvale " + std::string(kind_word(kind)) + " file";
    if (bytes.empty()) return Error{"empty"};
    const std::string prefix = std::string(k_magic) + std::string(kind_word(kind)) + ' ';
    std::string_view rest = bytes;
    const auto first = take_line(rest, k_max_header_line);
    if (!first) {
        // A file cut short inside its first line still starts like ours.
        const std::string_view start = bytes.substr(0, prefix.size());
        // "glintv" is a beginning of the prefix, so it counts as truncated; "hello" is foreign.
        // Bytes past the prefix are not compared.
        return Error{prefix.starts_with(start) ? "truncated" : foreign};
    }
    const auto version = format_version(kind, bytes);
    if (!version) return Error{foreign};
    // Tested before the other header lines are read, since a newer format may lay them out
    // differently.
    if (*version > k_format_version) {
        return Error{"written by a newer version (format " + std::to_string(*version) + ")"};
    }

    const auto length_line = take_line(rest, k_max_header_line);
    const auto hash_line = length_line ? take_line(rest, k_max_header_line) : std::nullopt;
    if (!length_line || !hash_line) {
        // With a full header line's worth of bytes left and still no line feed, the line is too
        // long rather than cut off.
        return Error{rest.size() < k_max_header_line ? "truncated" : "corrupt (header)"};
    }
    const auto length = field_value(length_line, "length");
    const auto hash = field_value(hash_line, "fnv1a64");
    if (!length || !hash || hash->size() != 16) return Error{"corrupt (header)"};
    const auto size = parse_number<std::uint64_t>(*length);
    const auto expected = parse_number<std::uint64_t>(*hash, 16);
    if (!size.has_value() || !expected.has_value()) return Error{"corrupt (header)"};
    const std::uint64_t payload_size = size.value();
    if (payload_size > k_max_payload_bytes) return Error{"too large to be a saved file"};
    if (rest.size() < payload_size) return Error{"truncated"};
    if (rest.size() > payload_size) return Error{"corrupt (bytes after the end)"};
    // The size tests above have made `rest` exactly the payload, so the hash covers neither header
    // nor surplus bytes.
    if (fnv1a64(rest) != expected.value()) return Error{"corrupt (checksum mismatch)"};
    return std::string(rest);
}

std::string file_stem(level::LevelName name) {
    // The stem is also the key in the best-times text: if a display text changes to give another
    // stem, lines saved under the old one no longer parse.
    return lower_case(level::display_text(name));
}

std::string best_times_text(const BestTimes& times) {
    std::string text;
    for (const level::LevelName name : level::k_level_names) {
        if (const auto steps = times.of(name)) {
            text += file_stem(name) + ' ' + std::to_string(*steps) + '\n';
        }
    }
    for (const auto& [stem, steps] : times.own) {
        // The leading "own" keeps a player's level with the stem "ramp" apart from the built-in
        // one.
        text += "own " + stem + ' ' + std::to_string(steps) + '\n';
    }
    return text;
}

// All or nothing: one bad line discards the times read before it. An empty text is valid and gives
// no times.
Result<BestTimes> parse_best_times(std::string_view text) {
    BestTimes times;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        const auto line = take_line(text, 64);
        if (!line) return Error{where + "no line end"};
        const auto space = line->find(' ');
        if (space == std::string_view::npos) return Error{where + "expected '<level> <steps>'"};
        std::string_view stem = line->substr(0, space);
        std::string_view value = line->substr(space + 1);
        // Tested before the built-in names, so "own" is reserved as a first word. For "own
        // two-rings 1500" the value is split once more, into "two-rings" and "1500".
        if (stem == "own") {
            const auto own_space = value.find(' ');
            if (own_space == std::string_view::npos) {
                return Error{where + "expected 'own <level> <steps>'"};
            }
            stem = value.substr(0, own_space);
            value = value.substr(own_space + 1);
            if (!level::is_file_stem(stem)) {
                return Error{where + "'" + std::string(stem) + "' cannot name a level"};
            }
            const auto steps = parse_number<std::uint32_t>(value);
            if (!steps || *steps == 0) {
                return Error{where + "the steps are not a whole number above 0"};
            }
            if (times.own.contains(std::string(stem))) {
                return Error{where + "a second time for " + std::string(stem)};
            }
            // Comes after the duplicate test, so a repeated stem is reported as such even when the
            // map is full.
            if (times.own.size() == k_max_own_levels) {
                return Error{where + "more than " + std::to_string(k_max_own_levels) +
                             " levels of the player's own"};
            }
            times.own.emplace(std::string(stem), *steps);
            continue;
        }
        const auto found =
            std::find_if(level::k_level_names.begin(), level::k_level_names.end(),
                         [&](level::LevelName name) { return file_stem(name) == stem; });
        if (found == level::k_level_names.end()) {
            return Error{where + "no level named '" + std::string(stem) + "'"};
        }
        const auto steps = parse_number<std::uint32_t>(value);
        if (!steps || *steps == 0) return Error{where + "the steps are not a whole number above 0"};
        // of() returns a reference to the level's slot: an occupied slot means an earlier line
        // named the same level, and the next line fills an empty one.
        if (times.of(*found)) return Error{where + "a second time for " + std::string(stem)};
        times.of(*found) = *steps;
    }
    return times;
}

}  // namespace glintvale::save
