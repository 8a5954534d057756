// libFuzzer target for levels of the player's own. Any bytes read as a level
// text give a definition or a reason; a definition keeps every limit, is
// played with no goal reached, is written shorter than the longest text and
// reads back unchanged, and edited as a draft finishes as itself. Never a
// crash, a fixed stop or a sanitizer report.
//
// An input whose first byte is 0xff is instead a run of edit-mode gestures,
// three bytes each; whatever level they finish as must keep the limits and
// read back from its text as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "rules/level/level_definition.hpp"
#include "rules/level/level_draft.hpp"
#include "save/level_text.hpp"

namespace {

using namespace glintvale;

void check(bool holds) {
    if (!holds) std::abort();
}

void check_definition(const level::LevelDefinition& definition) {
    check(level::check_limits(definition).has_value());
    const level::Level level = level::level_of(definition);
    check(level.goals.size() == definition.goals.size() && !level.completed());
    const std::string text = save::level_text(definition);
    check(text.size() < save::k_max_level_text_bytes);
    const auto again = save::parse_level_text(text);
    check(again.has_value() && again.value() == definition);
    const auto edited = level::draft::finished(level::draft::draft_of(definition));
    check(std::holds_alternative<level::LevelDefinition>(edited) &&
          std::get<level::LevelDefinition>(edited) == definition);
}

void read_text(std::string_view text) {
    const auto read = save::parse_level_text(text);
    if (!read) {
        check(!read.error().empty());
        return;
    }
    check_definition(read.value());
}

// Three bytes a gesture: what, then x and y in steps of 5 level pixels (past
// the level's edge near the end of the range).
void edit(std::string_view bytes) {
    level::LevelDraft made;
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        const auto what = static_cast<std::uint8_t>(bytes[i]);
        const level::PixelPosition at{static_cast<std::uint8_t>(bytes[i + 1]) * 5U,
                                      static_cast<std::uint8_t>(bytes[i + 2]) * 5U};
        switch (what % 6) {
            case 0:
                level::draft::apply(made, level::draft::Press{at});
                break;
            case 1:
                level::draft::apply(made, level::draft::Drag{at});
                break;
            case 2:
                level::draft::apply(made, level::draft::Release{});
                break;
            case 3:
                level::draft::apply(made,
                                    level::draft::Wheel{at, static_cast<std::int8_t>(what) / 6});
                break;
            case 4:
                level::draft::apply(made, level::draft::Delete{});
                break;
            case 5:
                level::draft::apply(made,
                                    level::draft::Rename{std::string(bytes.substr(i + 1, 2))});
                break;
        }
        check(made.goals.size() <= level::k_max_goals);
    }
    const auto done = level::draft::finished(made);
    if (const auto* definition = std::get_if<level::LevelDefinition>(&done)) {
        check_definition(*definition);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && static_cast<std::uint8_t>(bytes[0]) == 0xff) {
        edit(bytes.substr(1));
    } else {
        read_text(bytes);
    }
    return 0;
}
