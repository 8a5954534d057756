// Test doubles for the automaton: levels drawn as text, sample sources that
// replay given images or errors, and a sink that records what every step
// pushed.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "rules/automaton/sample_source.hpp"
#include "rules/automaton/uniform_sink.hpp"

namespace glintvale::automaton::fixtures {

inline constexpr std::uint8_t k_air_blue = 255;
inline constexpr std::uint8_t k_solid_blue = 0;

// A 3 x 3 image from three rows drawn top first, '#' solid and '.' air.
inline SampleImage image_from(const std::vector<std::string>& rows) {
    SampleImage image{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const std::size_t offset = (row * 3 + column) * 4;
            image[offset] = 40;  // red, green and alpha are never looked at
            image[offset + 1] = 80;
            image[offset + 2] = rows[row][column] == '#' ? k_solid_blue : k_air_blue;
            image[offset + 3] = 255;
        }
    }
    return image;
}

// What one step pushed through the sink.
struct Pushed {
    float time = 0.0F;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::vector<bool> reached;
};

class RecordingSink : public UniformSink {
  public:
    void update_uniforms(float time, const Character& character,
                         std::span<const level::Goal> goals) override {
        Pushed pushed{time, character.x, character.y, {}};
        for (const level::Goal& goal : goals) pushed.reached.push_back(goal.reached);
        log.push_back(std::move(pushed));
    }

    std::vector<Pushed> log;
};

// A level drawn as text rows, top row first, '#' solid; level pixel (0, 0) is
// the first character of the last row. Pixels outside the drawing are air.
// It samples around the position last pushed through its uniforms, as the
// GPU sampler does.
class GridLevel : public SampleSource, public RecordingSink {
  public:
    explicit GridLevel(std::vector<std::string> rows) : rows_(std::move(rows)) {}

    SampleResult sample() override {
        ++samples;
        const Pushed& last = log.back();
        std::vector<std::string> window;
        for (int j = 0; j < 3; ++j) {
            std::string row;
            for (int i = 0; i < 3; ++i) {
                const std::int64_t x = std::int64_t{last.x} + i - 1;
                const std::int64_t y = std::int64_t{last.y} + 1 - j;
                row += solid(x, y) ? '#' : '.';
            }
            window.push_back(row);
        }
        return image_from(window);
    }

    // Makes a level pixel solid, as a moving level would.
    void fill(std::uint32_t x, std::uint32_t y) { rows_[rows_.size() - 1 - y][x] = '#'; }

    int samples = 0;

  private:
    bool solid(std::int64_t x, std::int64_t y) const {
        const auto height = static_cast<std::int64_t>(rows_.size());
        if (y < 0 || y >= height) return false;
        const std::string& row = rows_[static_cast<std::size_t>(height - 1 - y)];
        if (x < 0 || x >= static_cast<std::int64_t>(row.size())) return false;
        return row[static_cast<std::size_t>(x)] == '#';
    }

    std::vector<std::string> rows_;
};

// Replays the given results in order, then keeps returning the last one.
class ScriptedSource : public SampleSource {
  public:
    explicit ScriptedSource(std::deque<SampleResult> results) : results_(std::move(results)) {}

    SampleResult sample() override {
        ++samples;
        SampleResult next = results_.front();
        if (results_.size() > 1) results_.pop_front();
        return next;
    }

    int samples = 0;

  private:
    std::deque<SampleResult> results_;
};

}  // namespace glintvale::automaton::fixtures
