// Names of verdict kinds and the player's texts for refused costs.
#include "shader_gate/verdict.hpp"

#include <cstdio>

#include "base/text_limit.hpp"

namespace glintvale::shader_gate {

namespace {

// Turns the gate's outcomes into text: a fixed name for each verdict kind, and full sentences for
// refused shaders. The refusal texts share one frame: an opening that ends inside a parenthesis,
// the measured limit or reason, and k_keeps, which closes the parenthesis and ends the sentence.
// The text for a shader that turned slow during a run has an ending of its own, because there the
// run stops.
constexpr std::string_view k_compile_before = "This shader takes too long to compile (over ";
constexpr std::string_view k_draw_before = "This shader takes too long to draw (over ";
constexpr std::string_view k_draw_scope = " for the whole level";
constexpr std::string_view k_too_long_before = "This shader is too long to check (over ";
constexpr std::string_view k_broke_before =
    "This shader cannot be drawn safely: checking it made the shader checker stop (";
constexpr std::string_view k_unchecked_before = "This shader cannot be checked (";
constexpr std::string_view k_keeps = "), so the level keeps the last shader that worked.";

// "250 ms", "2 s", "2.5 s".
std::string duration_words(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms < 1000) return std::to_string(ms) + " ms";
    std::string words = std::to_string(ms / 1000);
    if (const auto rest = ms % 1000; rest != 0) {
        // Adding 1000 keeps the leading zeros of the remainder: for 2050 ms, 50 becomes "1050",
        // then "050", then "05", giving "2.05 s". The remainder is not zero here, so the trimming
        // loop always meets a digit to stop at.
        std::string fraction = std::to_string(rest + 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        words += "." + fraction;
    }
    return words + " s";
}

}  // namespace

std::string_view display_name(Verdict::Kind kind) {
    switch (kind) {
        case Verdict::Kind::Accepted:
            return "Accepted";
        case Verdict::Kind::CompileError:
            return "CompileError";
        case Verdict::Kind::TooSlow:
            return "TooSlow";
        case Verdict::Kind::Superseded:
            return "Superseded";
        case Verdict::Kind::Unavailable:
            return "Unavailable";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new kind lacks its name.
    return "Unknown";
}

std::string too_slow_to_compile_text(std::chrono::milliseconds budget) {
    return std::string(k_compile_before) + duration_words(budget) + std::string(k_keeps);
}

std::string too_slow_to_draw_text(std::chrono::milliseconds budget) {
    // The scope goes ahead of k_keeps so that it lands inside the parenthesis: "(over 250 ms for
    // the whole level), so ...".
    return std::string(k_draw_before) + duration_words(budget) + std::string(k_draw_scope) +
           std::string(k_keeps);
}

std::string broke_checker_text(std::string_view how) {
    return std::string(k_broke_before) + std::string(how) + std::string(k_keeps);
}

std::string unchecked_text(std::string_view why) {
    return std::string(k_unchecked_before) + std::string(why) + std::string(k_keeps);
}

std::string turned_slow_text(std::string_view what, std::chrono::milliseconds budget,
                             float at_seconds) {
    char seconds[32];
    // Two decimals, so 3.5 reads "3.50". snprintf cuts what does not fit the buffer and still
    // terminates it.
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(at_seconds));
    return "This shader turned too slow at " + std::string(seconds) + " s of the run (" +
           std::string(what) + " took over " + duration_words(budget) +
           "), so the run stopped.";
}

std::string too_long_text(std::size_t limit_bytes) {
    return std::string(k_too_long_before) + byte_size_text(limit_bytes) + " of text" +
           std::string(k_keeps);
}

}  // namespace glintvale::shader_gate
