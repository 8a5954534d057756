// Writing and strictly reading a level's text.
#include "save/level_text.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>

namespace glintvale::save {

namespace {

// Turns a level definition into lines of text and reads such text back, stopping at the first line
// that does not fit. Reading runs in one direction: a cursor hands out lines and counts them, the
// reader takes them in a fixed order, and a step per part checks its words before storing them in
// the one definition being built. That definition leaves the reader after the end line, the
// trailing text and the level rules have been checked. Writer and reader agree on the line order
// just by being written alike, so a change to one needs the same change in the other.
constexpr std::string_view k_magic = "glintvale level ";
// Lines other than a solution's are short.
constexpr std::size_t k_max_header_line = 96;

// An empty line is blank too, since the search then finds nothing.
bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A whole decimal number and nothing else.
template <class T>
std::optional<T> parse_number(std::string_view text) {
    T value{};
    // from_chars would read a minus for int and float, so signs are turned away first; "-0" is
    // refused as well.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // For floats from_chars also takes "1e-1", "inf" and "nan". Letting through digits and dots
    // alone keeps to plain decimals: "0.1" passes, ".1" and "1." do not.
    if constexpr (std::is_floating_point_v<T>) {
        if (text.front() == '.' || text.back() == '.') return std::nullopt;
        for (const char c : text) {
            if ((c < '0' || c > '9') && c != '.') return std::nullopt;
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be the text's end: "12x" stops at the x and "1.2.3" at the second dot. A number
    // too large for T, such as 4294967296 for 32 bits, comes back as an error rather than wrapped.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string float_text(float value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    (void)error;  // 64 characters hold any fixed float within the limits
    // to_chars writes no terminating zero, so the string is bounded by `end`.
    return std::string(buffer.data(), end);
}

// The text's lines, each without its line end; a last line without one
// counts as a line.
class Lines {
  public:
    // Holds a view, not a copy: the text must outlive this object and the lines it hands out.
    explicit Lines(std::string_view text) : rest_(text) {}

    // A text ending in a line end has no further empty line after it: "a\n" is one line.
    bool done() const { return rest_.empty(); }
    std::size_t number() const { return number_; }
    // The next line, without its line end.
    std::string_view next() {
        // Counted before the line is cut, so number() names the line handed out last, starting
        // from 1.
        ++number_;
        const auto end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        const bool ended = end != std::string_view::npos;
        // Without a line end the rest is used up whole; adding 1 to npos would wrap to 0 and leave
        // the cursor in place.
        rest_.remove_prefix(ended ? end + 1 : rest_.size());
        if (ended && line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// Splits "word rest" at its first space.
std::pair<std::string_view, std::string_view> split(std::string_view line) {
    // "start 200 800" gives "start" and "200 800". Later spaces stay in the rest, which lets a
    // level name hold them; a second space in a row makes the next word empty, and parse_number
    // refuses that.
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

// Exactly `count` whole numbers separated by single spaces.
template <std::size_t count>
std::optional<std::array<std::uint32_t, count>> numbers(std::string_view text) {
    std::array<std::uint32_t, count> values{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto [word, rest] = split(text);
        const auto value = parse_number<std::uint32_t>(word);
        if (!value) return std::nullopt;
        values[i] = *value;
        text = rest;
        // Text must remain after each number but the last, and none after the last. For two
        // numbers, "200" fails at i = 0 because nothing remains, and "200 800 5" fails at i = 1
        // because "5" does.
        if ((i + 1 < count) == text.empty()) return std::nullopt;
    }
    return values;
}

// Reads one text once: the steps share the line cursor and the definition, and read() moves the
// definition out at the end.
class Reader {
  public:
    explicit Reader(std::string_view text) : lines_(text) {}

    Result<level::LevelDefinition> read() {
        if (auto version = version_line(); !version) return Error{version.error()};
        if (auto body = read_body(); !body) return Error{body.error()};
        // Only blank lines may follow the end.
        while (!lines_.done()) {
            if (!blank(lines_.next())) return at("nothing may follow 'end'");
        }
        // The steps check parts as they meet them; this checks the finished definition against the
        // level rules. Its error is passed on with no line number added.
        if (auto kept = level::check_limits(definition_); !kept) return Error{kept.error()};
        return std::move(definition_);
    }

  private:
    // Names the line handed out last, so it fits errors about a line already taken. Errors about a
    // missing line are built without it.
    Error at(const std::string& what) const {
        return Error{"line " + std::to_string(lines_.number()) + ": " + what};
    }

    // The next line within the header limit; an error when there is none.
    Result<std::string_view> header_line(std::string_view expected) {
        if (lines_.done()) {
            return Error{"truncated: the text ends before " + std::string(expected)};
        }
        const std::string_view line = lines_.next();
        if (line.size() > k_max_header_line) return at("the line is too long");
        return line;
    }

    // Settles the version before the body is read, so a newer format is reported as such and not
    // as some odd line further down.
    Status<> version_line() {
        std::string_view first;
        do {
            if (lines_.done()) return Error{"empty: there is no level in the text"};
            first = lines_.next();
        } while (blank(first));
        if (!first.starts_with(k_magic)) {
            return Error{"not a Glintvale level: its first line should be 'glintvale level " +
                         std::to_string(k_level_text_version) + "'"};
        }
        // The magic ends in a space, so what remains of "glintvale level 1" is exactly "1".
        const auto version = parse_number<int>(first.substr(k_magic.size()));
        if (!version || *version < 1) return at("the version is not a whole number above 0");
        if (*version > k_level_text_version) {
            return Error{"written by a newer version (format " + std::to_string(*version) + ")"};
        }
        return Ok{};
    }

    // "<word> <value>" on the next line; the value.
    Result<std::string_view> field(std::string_view word) {
        auto line = header_line("'" + std::string(word) + "'");
        if (!line) return Error{line.error()};
        const auto [found, value] = split(line.value());
        // The value is a view into the text being read; a step that keeps it has to copy it, as
        // the name does.
        if (found != word) return at("expected '" + std::string(word) + " ...'");
        return value;
    }

    Status<> read_body() {
        auto name = field("name");
        if (!name) return Error{name.error()};
        if (!level::is_level_name(name.value())) {
            return at("the name is not 1 to " + std::to_string(level::k_max_name_bytes) +
                      " printable ASCII characters without a space at either end");
        }
        definition_.name = std::string(name.value());

        auto start = field("start");
        if (!start) return Error{start.error()};
        const auto xy = numbers<2>(start.value());
        if (!xy) return at("expected 'start <x> <y>' in whole level pixels");
        // The numbers are unsigned, so the upper bound is the one left to check.
        if ((*xy)[0] >= level::k_side || (*xy)[1] >= level::k_side) {
            return at("the start lies outside the level (0 to 1023)");
        }
        definition_.start = {(*xy)[0], (*xy)[1]};

        auto size = field("size");
        if (!size) return Error{size.error()};
        const auto character_size = parse_number<float>(size.value());
        if (!character_size || !(*character_size >= level::k_min_character_size &&
                                 *character_size <= level::k_max_character_size)) {
            return at("the size is not a number from 0.02 to 0.5");
        }
        definition_.character_size = *character_size;
        return read_goals();
    }

    // Takes goal lines until another word comes. At least one goal must have been read before
    // "solution" or "end" is accepted.
    Status<> read_goals() {
        for (;;) {
            auto line = header_line("'end'");
            if (!line) return Error{line.error()};
            const auto [word, rest] = split(line.value());
            if (word == "goal") {
                if (auto goal = read_goal(rest); !goal) return goal;
                continue;
            }
            if (definition_.goals.empty()) return at("expected 'goal <x> <y> <radius>'");
            // Compares the whole line, not its first word, so "end now" is refused.
            if (line.value() == "solution") return read_solution();
            if (line.value() == "end") return Ok{};
            return at("expected 'goal', 'solution' or 'end'");
        }
    }

    Status<> read_goal(std::string_view rest) {
        // Checked before the new goal is added, so exactly k_max_goals goals still pass.
        if (definition_.goals.size() == level::k_max_goals) {
            return at("more than " + std::to_string(level::k_max_goals) + " goals");
        }
        const auto values = numbers<3>(rest);
        if (!values) return at("expected 'goal <x> <y> <radius>' in whole level pixels");
        const auto [x, y, radius] = *values;
        if (x >= level::k_side || y >= level::k_side) {
            return at("the goal lies outside the level (0 to 1023)");
        }
        if (radius < level::k_min_radius || radius > level::k_max_radius) {
            return at("the radius is not from " + std::to_string(level::k_min_radius) + " to " +
                      std::to_string(level::k_max_radius));
        }
        // The last member has no word in the text, and the writer leaves it out, so a goal read
        // back starts with false.
        definition_.goals.push_back({x, y, static_cast<float>(radius), false});
        return Ok{};
    }

    Status<> read_solution() {
        std::string solution;
        std::size_t count = 0;
        for (;;) {
            if (lines_.done()) return Error{"truncated: the text ends inside the solution"};
            const std::string_view line = lines_.next();
            // Tested before the bar is asked for. A shader line reading "end" cannot stop the loop
            // early, as it is stored as "| end".
            if (line == "end") break;
            // The 2 allows for the "| " in front of the content.
            if (line.size() > level::k_max_solution_line_bytes + 2)
                return at("the line is too long");
            if (!line.starts_with('|')) return at("a solution line must start with '|'");
            // Takes off the bar and one space, leaving further spaces as the shader's indentation:
            // "|   x" gives "  x". "|" alone gives an empty line and "|x" is refused.
            std::string_view content = line.substr(1);
            if (!content.empty()) {
                if (content.front() != ' ') return at("expected '| ' before the text");
                content.remove_prefix(1);
            }
            for (const char c : content) {
                if (level::is_control(c)) return at("the solution holds a control character");
            }
            if (++count > level::k_max_solution_lines) {
                return at("the solution has more than " +
                          std::to_string(level::k_max_solution_lines) + " lines");
            }
            solution.append(content);
            // Each line gets a line end, the last one included, so a solution saved without a
            // final one comes back with it.
            solution += '\n';
            if (solution.size() > level::k_max_solution_bytes) {
                return at("the solution is longer than " +
                          std::to_string(level::k_max_solution_bytes) + " bytes");
            }
        }
        // "solution" directly followed by "end" is refused; a level without a solution leaves out
        // the "solution" line.
        if (count == 0) return at("the solution has no lines");
        definition_.solution = std::move(solution);
        return Ok{};
    }

    Lines lines_;
    level::LevelDefinition definition_;
};

}  // namespace

std::string level_text(const level::LevelDefinition& definition) {
    std::string text = std::string(k_magic) + std::to_string(k_level_text_version) + '\n';
    text += "name " + definition.name + '\n';
    text += "start " + std::to_string(definition.start.x) + ' ' +
            std::to_string(definition.start.y) + '\n';
    text += "size " + float_text(definition.character_size) + '\n';
    for (const level::Goal& goal : definition.goals) {
        // The radius is written as a whole number, any fraction dropped. to_string on the float
        // would give "40.000000", which the reader does not take as a whole number.
        text += "goal " + std::to_string(goal.x) + ' ' + std::to_string(goal.y) + ' ' +
                std::to_string(static_cast<std::uint32_t>(goal.radius)) + '\n';
    }
    if (definition.solution) {
        text += "solution\n";
        std::string_view rest = *definition.solution;
        // "a\n\nb" becomes "| a", "|" and "| b". A final line end adds no empty line, because the
        // rest is then empty and the loop stops.
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            text += line.empty() ? "|" : "| ";
            text += line;
            text += '\n';
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    text += "end\n";
    return text;
}

// Looks at the first line that is not blank and leaves the body unread. A version above
// k_level_text_version is still returned, so a caller can tell a newer level from other text.
std::optional<int> level_text_version(std::string_view text) {
    Lines lines(text);
    while (!lines.done()) {
        const std::string_view line = lines.next();
        if (blank(line)) continue;
        if (!line.starts_with(k_magic)) return std::nullopt;
        const auto version = parse_number<int>(line.substr(k_magic.size()));
        if (!version || *version < 1) return std::nullopt;
        return version;
    }
    return std::nullopt;
}

Result<level::LevelDefinition> parse_level_text(std::string_view text) {
    // Refused by size before a line is looked at, which bounds the work a pasted text can cause.
    if (text.size() > k_max_level_text_bytes) {
        return Error{"too long to be a level (more than " +
                     std::to_string(k_max_level_text_bytes / 1024) + " KB)"};
    }
    return Reader(text).read();
}

}  // namespace glintvale::save
