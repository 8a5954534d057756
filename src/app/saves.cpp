// Keeping the player's work: in memory at once, on disk a moment later.
#include "app/saves.hpp"

#include <spdlog/spdlog.h>

#include "app/glintvale.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/graph_text.hpp"

namespace glintvale::app {

namespace {

namespace fs = std::filesystem;

save::SavedLevel& level_work(Saves& saves, level::LevelName name) {
    return saves.levels[static_cast<std::size_t>(name)];
}

// Texts the game puts in the editor itself: keeping one would only
// overwrite what the player wrote.
bool provided_by_the_game(const Glintvale& state, const std::string& text) {
    static const std::string starting_shader = nodes::NodeEditor().shader();
    return text == welcome_text() || text == starting_shader || text == state.level.solution;
}

// The file changed in memory; the write follows after the delay.
Task changed(Glintvale& state, const fs::path& file) {
    Saves& saves = state.saves;
    ++saves.files[file].current;
    saves.last_change = std::chrono::steady_clock::now();
    if (!saves.writer || saves.write_due || saves.alarm->cancelled()) return {};
    saves.write_due = true;
    return Task::perform([alarm = saves.alarm, delay = saves.delay]() -> Message {
        alarm->wait(delay);
        return message::SaveDue{};
    });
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

Saves load_saves(const GameSetup& setup) {
    Saves saves;
    if (!setup.data_folder) return saves;
    const auto began = std::chrono::steady_clock::now();
    save::Loaded loaded = save::load(*setup.data_folder);
    spdlog::debug("saved work read from {} in {} µs", setup.data_folder->string(),
                  std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count());
    saves.levels = std::move(loaded.levels);
    saves.best = loaded.best;
    saves.notices = std::move(loaded.notices);
    saves.writer =
        std::make_shared<save::Writer>(*setup.data_folder, std::move(loaded.left_alone));
    saves.alarm = std::make_shared<save::Alarm>();
    saves.delay = setup.save_delay;
    return saves;
}

Task keep_compiled_text(Glintvale& state) {
    const std::string& text = state.compiled_text;
    if (provided_by_the_game(state, text)) return {};
    save::SavedLevel& work = level_work(state.saves, state.level_name);
    std::vector<Task> tasks;
    if (work.text != text) {
        work.text = text;
        tasks.push_back(changed(state, save::shader_file(state.level_name)));
    }
    // The graph goes with the text it generated.
    const nodes::graph::ShaderNodeGraph& graph = state.node_editor.graph();
    if (graph.shader() == text &&
        (!work.graph || save::graph_text(*work.graph) != save::graph_text(graph))) {
        work.graph = graph;
        tasks.push_back(changed(state, save::graph_file(state.level_name)));
    }
    return Task::batch(std::move(tasks));
}

Task keep_cleared_steps(Glintvale& state, std::uint32_t steps) {
    std::optional<std::uint32_t>& best = state.saves.best.of(state.level_name);
    state.saves.new_best = best && steps < *best;
    if (best && *best <= steps) return {};
    best = steps;
    return changed(state, save::best_times_file());
}

Task save_due(Glintvale& state) {
    Saves& saves = state.saves;
    saves.write_due = false;
    // After the window closed, everything was written then.
    if (!saves.writer || saves.alarm->cancelled()) return {};
    // Changed again meanwhile: the delay counts from the last change.
    const auto since = std::chrono::steady_clock::now() - saves.last_change;
    if (since < saves.delay) {
        saves.write_due = true;
        return Task::perform([alarm = saves.alarm, rest = saves.delay - since]() -> Message {
            alarm->wait(rest);
            return message::SaveDue{};
        });
    }
    std::vector<save::FileWrite> files = unwritten(saves);
    if (files.empty()) return {};
    return Task::perform([writer = saves.writer, files = std::move(files)]() mutable -> Message {
        return message::SaveWritten{writer->write(std::move(files))};
    });
}

void save_written(Glintvale& state, const std::vector<save::WriteOutcome>& outcomes) {
    Saves& saves = state.saves;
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

void save_on_close(Glintvale& state) {
    Saves& saves = state.saves;
    if (!saves.writer) return;
    saves.alarm->cancel();
    std::vector<save::FileWrite> files = unwritten(saves);
    if (files.empty()) return;
    save_written(state, saves.writer->write(std::move(files)));
    if (saves.write_failure) spdlog::error("{}", *saves.write_failure);
}

Task load_saved_shader(Glintvale& state) {
    const save::SavedLevel& work = level_work(state.saves, state.level_name);
    if (!work.text) return {};
    if (work.graph && work.graph->shader() == *work.text) {
        state.node_editor.replace_graph(*work.graph);  // one undo brings the old one back
    }
    state.code.replace(*work.text);
    return Task::done(message::Compile{});
}

const std::optional<std::string>& saved_text(const Glintvale& state) {
    return state.saves.levels[static_cast<std::size_t>(state.level_name)].text;
}

std::string best_text(const Glintvale& state) {
    const auto& best = state.saves.best.of(state.level_name);
    if (!best) return {};
    return "best " + automaton::format_duration(automaton::run_duration(*best));
}

std::string save_notice(const Glintvale& state) {
    if (state.saves.write_failure) return *state.saves.write_failure;
    if (state.saves.notices.empty()) return {};
    return state.saves.notices.back();
}

}  // namespace glintvale::app
