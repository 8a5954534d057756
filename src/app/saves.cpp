// Keeping the player's work: in memory at once, on disk a moment later.
#include "app/saves.hpp"

#include <spdlog/spdlog.h>

#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/graph_text.hpp"

namespace glintvale::app {

namespace {

namespace fs = std::filesystem;

// The write is due once `delay` has passed (or the alarm is cancelled).
Task wait_for_write(Saves& saves, std::chrono::nanoseconds delay) {
    saves.write_due = true;
    return Task::perform([alarm = saves.alarm, delay]() -> Message {
        alarm->wait(delay);
        return message::SaveDue{};
    });
}

save::SavedLevel& level_work(Saves& saves, level::LevelName name) {
    return saves.levels[static_cast<std::size_t>(name)];
}

// The file changed in memory; the write follows after the delay.
Task changed(Saves& saves, const fs::path& file) {
    ++saves.files[file].current;
    saves.last_change = std::chrono::steady_clock::now();
    if (!saves.writer || saves.write_due || saves.alarm->cancelled()) return {};
    return wait_for_write(saves, saves.delay);
}

std::string level_words(level::LevelName name, std::string_view what) {
    return "the " + std::string(level::display_text(name)) + " " + std::string(what);
}

// Every file whose newest revision is not on disk, with its bytes.
std::vector<save::FileWrite> unwritten(const Saves& saves) {
    std::vector<save::FileWrite> files;
    const auto add = [&](const fs::path& name, save::FileKind kind, std::string payload,
                         std::string what) {
        const auto revision = saves.files.find(name);
        if (revision == saves.files.end() || revision->second.current <= revision->second.written) {
            return;
        }
        files.push_back(
            {name, revision->second.current, save::wrap(kind, payload), std::move(what)});
    };
    for (const level::LevelName name : level::k_level_names) {
        const save::SavedLevel& work = saves.levels[static_cast<std::size_t>(name)];
        if (work.text) {
            add(save::shader_file(name), save::FileKind::Shader, *work.text,
                level_words(name, "shader"));
        }
        if (work.graph) {
            add(save::graph_file(name), save::FileKind::Graph, save::graph_text(*work.graph),
                level_words(name, "graph"));
        }
    }
    add(save::best_times_file(), save::FileKind::BestTimes, save::best_times_text(saves.best),
        "the best times");
    return files;
}

}  // namespace

Saves load_saves(const std::optional<fs::path>& data_folder, std::chrono::nanoseconds delay) {
    Saves saves;
    if (!data_folder) return saves;
    const auto began = std::chrono::steady_clock::now();
    save::Loaded loaded = save::load(*data_folder);
    spdlog::debug("saved work read from {} in {} µs", data_folder->string(),
                  std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count());
    saves.levels = std::move(loaded.levels);
    saves.best = loaded.best;
    saves.notices = std::move(loaded.notices);
    saves.writer = std::make_shared<save::Writer>(*data_folder, std::move(loaded.left_alone));
    saves.alarm = std::make_shared<save::Alarm>();
    saves.delay = delay;
    return saves;
}

const save::SavedLevel& saved_work(const Saves& saves, level::LevelName name) {
    return saves.levels[static_cast<std::size_t>(name)];
}

Task keep_text(Saves& saves, level::LevelName name, const std::string& text,
               const nodes::graph::ShaderNodeGraph& graph) {
    save::SavedLevel& work = level_work(saves, name);
    std::vector<Task> tasks;
    if (work.text != text) {
        work.text = text;
        tasks.push_back(changed(saves, save::shader_file(name)));
    }
    // The graph goes with the text it generated.
    if (graph.shader() == text && (!work.graph || !(*work.graph == graph))) {
        work.graph = graph;
        tasks.push_back(changed(saves, save::graph_file(name)));
    }
    return Task::batch(std::move(tasks));
}

Task keep_cleared_steps(Saves& saves, level::LevelName name, std::uint32_t steps) {
    std::optional<std::uint32_t>& best = saves.best.of(name);
    saves.new_best = best && steps < *best;
    if (best && *best <= steps) return {};
    best = steps;
    return changed(saves, save::best_times_file());
}

Task save_due(Saves& saves) {
    saves.write_due = false;
    // After the window closed, everything was written then.
    if (!saves.writer || saves.alarm->cancelled()) return {};
    // Changed again meanwhile: the delay counts from the last change.
    const auto since = std::chrono::steady_clock::now() - saves.last_change;
    if (since < saves.delay) return wait_for_write(saves, saves.delay - since);
    std::vector<save::FileWrite> files = unwritten(saves);
    if (files.empty()) return {};
    return Task::perform([writer = saves.writer, files = std::move(files)]() mutable -> Message {
        return message::SaveWritten{writer->write(std::move(files))};
    });
}

void save_written(Saves& saves, const std::vector<save::WriteOutcome>& outcomes) {
    bool failed = false;
    for (const save::WriteOutcome& outcome : outcomes) {
        FileRevision& revision = saves.files[outcome.name];
        if (outcome.error) {
            saves.write_failure = *outcome.error;
            failed = true;
        } else {
            revision.written = std::max(revision.written, outcome.revision);
        }
    }
    if (!failed && !outcomes.empty()) saves.write_failure.reset();
}

void save_on_close(Saves& saves) {
    if (!saves.writer) return;
    saves.alarm->cancel();
    std::vector<save::FileWrite> files = unwritten(saves);
    if (files.empty()) return;
    save_written(saves, saves.writer->write(std::move(files)));
    if (saves.write_failure) spdlog::error("{}", *saves.write_failure);
}

std::string best_text(const Saves& saves, level::LevelName name) {
    const auto& best = saves.best.of(name);
    if (!best) return {};
    return "best " + automaton::format_duration(automaton::run_duration(*best));
}

std::string save_notice(const Saves& saves) {
    if (saves.write_failure) return *saves.write_failure;
    if (saves.notices.empty()) return {};
    return saves.notices.back();
}

}  // namespace glintvale::app
