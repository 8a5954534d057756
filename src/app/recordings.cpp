// Recording from the window.
#include "app/recordings.hpp"

#include <spdlog/spdlog.h>

#include <ctime>

#include "app/glintvale.hpp"
#include "app/verify.hpp"
#include "base/lower_case.hpp"

namespace glintvale::app {

std::filesystem::path recording_path(const std::filesystem::path& folder, std::string_view name,
                                     std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string stem = std::string(name) + "-" + stamp;
    std::filesystem::path path = folder / (stem + ".gif");
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ".gif");
    }
    return path;
}

bool can_record(const Glintvale& state) {
    // A level from a file is kept nowhere, and the window plays none.
    const bool kept_nowhere = state.own_level && state.own_level->empty();
    return !state.recordings.busy && !state.awaited_verdict && !state.edit && !kept_nowhere &&
           std::holds_alternative<automaton::Stopped>(state.run_state);
}

Task start_recording(Glintvale& state) {
    if (!can_record(state)) return {};
    if (!state.setup.data_folder) {
        state.recordings.notice = "Nothing recorded: neither XDG_DATA_HOME nor HOME is set";
        return {};
    }
    // The level in play: one of the five, or one of the player's own.
    LevelChoice level = state.level_name;
    std::string name = lower_case(level::display_text(state.level_name));
    std::string shown(level::display_text(state.level_name));
    if (state.own_level && !state.own_level->empty()) {
        const save::OwnLevel* own = own_level(state.saves, *state.own_level);
        if (own == nullptr) return {};
        level = own->definition;
        name = own->stem;
        shown = own->definition.name;
    }
    const std::filesystem::path path = recording_path(*state.setup.data_folder / "recordings",
                                                      name, std::chrono::system_clock::now());
    state.recordings.busy = true;
    state.recordings.notice = "Recording " + shown + " to " + path.string();
    spdlog::debug("recording to {}", path.string());
    return Task::perform([level = std::move(level), text = state.compiled_text, path,
                          create_sampler = state.setup.create_sampler]() -> Message {
        // The text is in force: the gate has judged it already.
        GameSetup setup;
        setup.create_sampler = create_sampler;
        auto recorded = record_run(level, text, RecordTarget{path, k_window_record_size},
                                   k_window_record_steps, std::move(setup));
        if (!recorded) return message::Recorded{path, recorded.error()};
        return message::Recorded{path, std::nullopt};
    });
}

void recording_done(Glintvale& state, const message::Recorded& recorded) {
    state.recordings.busy = false;
    if (recorded.error) {
        spdlog::warn("recording {} failed: {}", recorded.path.string(), *recorded.error);
        state.recordings.notice = "Could not record: " + *recorded.error;
        return;
    }
    spdlog::debug("recorded {}", recorded.path.string());
    state.recordings.notice = "Recorded to " + recorded.path.string();
}

}  // namespace glintvale::app
