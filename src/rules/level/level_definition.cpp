// Player levels: building the playable level, checking the limits, file stems.
#include "rules/level/level_definition.hpp"

#include <algorithm>
#include <cmath>

namespace glintvale::level {

namespace {

// Turns a level definition into a playable level and decides whether a definition, a solution
// text, a name or a file stem is acceptable. check_limits hands the name to is_level_name and the
// solution to check_solution and stops at the first failure. level_of copies without checking, so
// the limits have to be checked separately.
bool printable(char c) {
    // A byte from 0x80 up fails either way: as a signed char it is negative, as an unsigned one it
    // exceeds 0x7e.
    return c >= 0x20 && c <= 0x7e;
}

bool stem_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// NaN fails both comparisons and infinity the upper one; 40.5 is in range, but its floor, 40,
// differs.
bool whole_radius(float radius) {
    return radius >= static_cast<float>(k_min_radius) &&
           radius <= static_cast<float>(k_max_radius) && std::floor(radius) == radius;
}

bool inside_level(std::uint32_t x, std::uint32_t y) {
    return x < k_side && y < k_side;
}

}  // namespace

Level level_of(const LevelDefinition& definition) {
    Level level;
    level.goals = definition.goals;
    // The goals were copied with their marks, so these are cleared here.
    level.reset_goals();
    level.solution = definition.solution.value_or(std::string());
    level.start = definition.start;
    level.character_size = definition.character_size;
    return level;
}

bool is_control(char c) {
    // Without the conversion a UTF-8 byte such as 0xc3 would be negative where char is signed, and
    // so count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

Status<> check_solution(std::string_view solution) {
    if (solution.empty()) return Error{"the solution is empty"};
    if (solution.size() > k_max_solution_bytes) {
        return Error{"the solution is longer than " + std::to_string(k_max_solution_bytes) +
                     " bytes"};
    }
    // With a line feed at the end, counting line feeds counts the lines; an unended last line
    // would be missed.
    if (!solution.ends_with('\n')) return Error{"the solution does not end with a line feed"};
    std::size_t lines = 0;
    std::size_t line_bytes = 0;
    for (const char c : solution) {
        // The line feed has to be handled before is_control, which would refuse it. A carriage
        // return is refused there, so CRLF text fails.
        if (c == '\n') {
            ++lines;
            line_bytes = 0;
            continue;
        }
        if (is_control(c)) return Error{"the solution holds a control character"};
        if (++line_bytes > k_max_solution_line_bytes) {
            return Error{"a line of the solution is longer than " +
                         std::to_string(k_max_solution_line_bytes) + " bytes"};
        }
    }
    if (lines > k_max_solution_lines) {
        return Error{"the solution has more than " + std::to_string(k_max_solution_lines) +
                     " lines"};
    }
    return Ok{};
}

bool is_level_name(std::string_view name) {
    return !name.empty() && name.size() <= k_max_name_bytes &&
           std::all_of(name.begin(), name.end(), printable) && name.front() != ' ' &&
           name.back() != ' ';
}

Status<> check_limits(const LevelDefinition& definition) {
    if (!is_level_name(definition.name)) {
        return Error{"the name is not 1 to " + std::to_string(k_max_name_bytes) +
                     " printable ASCII characters without a space at either end"};
    }
    if (!inside_level(definition.start.x, definition.start.y)) {
        return Error{"the start lies outside the level"};
    }
    // Written so that a NaN fails too.
    if (!(definition.character_size >= k_min_character_size &&
          definition.character_size <= k_max_character_size)) {
        return Error{"the character size is not between 0.02 and 0.5"};
    }
    if (definition.goals.empty()) return Error{"the level has no goal"};
    if (definition.goals.size() > k_max_goals) {
        return Error{"the level has more than " + std::to_string(k_max_goals) + " goals"};
    }
    for (const Goal& goal : definition.goals) {
        if (!inside_level(goal.x, goal.y)) return Error{"a goal lies outside the level"};
        if (!whole_radius(goal.radius)) {
            return Error{"a goal's radius is not a whole number from " +
                         std::to_string(k_min_radius) + " to " + std::to_string(k_max_radius)};
        }
        if (goal.reached) return Error{"a goal is marked reached"};
    }
    if (definition.solution) return check_solution(*definition.solution);
    return Ok{};
}

// Separators only set a flag, and the dash is written when the next kept character arrives: "My
// Level!" gives "my-level", as nothing follows the exclamation mark.
std::string file_stem_of(std::string_view name) {
    std::string stem;
    bool dash = false;
    for (const char c : name) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!stem_character(lower)) {
            // While the stem is empty the flag stays off, so no dash can lead.
            dash = !stem.empty();
            continue;
        }
        if (dash) stem += '-';
        dash = false;
        stem += lower;
        if (stem.size() >= k_max_name_bytes) break;
    }
    // A dash and a letter added in one turn can take 31 bytes to 33; cutting to 32 then leaves the
    // dash last, which the next loop removes.
    if (stem.size() > k_max_name_bytes) stem.resize(k_max_name_bytes);
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
    return stem.empty() ? "level" : stem;
}

bool is_file_stem(std::string_view stem) {
    if (stem.empty() || stem.size() > k_max_name_bytes) return false;
    if (stem.front() == '-' || stem.back() == '-') return false;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c == '-') {
            // The index cannot drop below zero here, since a leading dash was refused above.
            if (stem[i - 1] == '-') return false;
        } else if (!stem_character(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace glintvale::level
