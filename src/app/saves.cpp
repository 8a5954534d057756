// Keeping the player's work: in memory at once, on disk a moment later.
#include "app/saves.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/glintvale.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/graph_text.hpp"
#include "save/level_text.hpp"

namespace glintvale::app {

namespace {

namespace fs = std::filesystem;

// The level of the player's own with that stem in `saves` (const or not).
template <class S>
auto* find_own(S& saves, std::string_view stem) {
    const auto found = std::find_if(saves.own.begin(), saves.own.end(),
                                    [&](const save::OwnLevel& own) { return own.stem == stem; });
    return found == saves.own.end() ? nullptr : &*found;
}

// The work kept for the level being played in `state` (const or not); null
// for a level kept nowhere.
template <class G>
auto* level_work(G& state) {
    auto* own = state.own_level ? find_own(state.saves, *state.own_level) : nullptr;
    if (!state.own_level) return &state.saves.levels[static_cast<std::size_t>(state.level_name)];
    return own ? &own->work : nullptr;
}

// The best steps slot of the level being played, when it has one.
std::optional<std::uint32_t> best_of(const Glintvale& state) {
    if (!state.own_level) return state.saves.best.of(state.level_name);
    const auto found = state.saves.best.own.find(*state.own_level);
    if (found == state.saves.best.own.end()) return std::nullopt;
    return found->second;
}

std::filesystem::path shader_file_of(const Glintvale& state) {
    return state.own_level ? save::own_shader_file(*state.own_level)
                           : save::shader_file(state.level_name);
}

std::filesystem::path graph_file_of(const Glintvale& state) {
    return state.own_level ? save::own_graph_file(*state.own_level)
                           : save::graph_file(state.level_name);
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

std::string own_words(const save::OwnLevel& own, std::string_view what) {
    return "the " + std::string(what) + " of your level " + own.definition.name;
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
    for (const save::OwnLevel& own : saves.own) {
        const auto revision = saves.files.find(save::level_file(own.stem));
        if (revision != saves.files.end() && revision->second.current > revision->second.written) {
            files.push_back({save::level_file(own.stem), revision->second.current,
                             save::level_text(own.definition), own_words(own, "file")});
        }
        if (own.work.text) {
            add(save::own_shader_file(own.stem), save::FileKind::Shader, *own.work.text,
                own_words(own, "shader"));
        }
        if (own.work.graph) {
            add(save::own_graph_file(own.stem), save::FileKind::Graph,
                save::graph_text(*own.work.graph), own_words(own, "graph"));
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
    saves.own = std::move(loaded.own);
    saves.best = loaded.best;
    saves.notices = std::move(loaded.notices);
    saves.writer = std::make_shared<save::Writer>(*setup.data_folder, std::move(loaded.left_alone));
    saves.alarm = std::make_shared<save::Alarm>();
    saves.delay = setup.save_delay;
    return saves;
}

Task keep_compiled_text(Glintvale& state) {
    const std::string& text = state.compiled_text;
    if (provided_by_the_game(state, text)) return {};
    save::SavedLevel* work = level_work(state);
    if (work == nullptr) return {};
    std::vector<Task> tasks;
    if (work->text != text) {
        work->text = text;
        tasks.push_back(changed(state, shader_file_of(state)));
    }
    // The graph goes with the text it generated.
    const nodes::graph::ShaderNodeGraph& graph = state.node_editor.graph();
    if (graph.shader() == text &&
        (!work->graph || save::graph_text(*work->graph) != save::graph_text(graph))) {
        work->graph = graph;
        tasks.push_back(changed(state, graph_file_of(state)));
    }
    return Task::batch(std::move(tasks));
}

Task keep_cleared_steps(Glintvale& state, std::uint32_t steps) {
    if (state.own_level && !own_level(state.saves, *state.own_level)) return {};
    const std::optional<std::uint32_t> best = best_of(state);
    state.saves.new_best = best && steps < *best;
    if (best && *best <= steps) return {};
    if (state.own_level) {
        state.saves.best.own[*state.own_level] = steps;
    } else {
        state.saves.best.of(state.level_name) = steps;
    }
    return changed(state, save::best_times_file());
}

Task keep_clearing_shader(Glintvale& state) {
    save::OwnLevel* own = state.own_level ? find_own(state.saves, *state.own_level) : nullptr;
    if (own == nullptr || own->definition.solution) return {};
    if (level::solution_fault(state.compiled_text)) return {};
    own->definition.solution = state.compiled_text;
    state.level.solution = state.compiled_text;
    return changed(state, save::level_file(own->stem));
}

const save::OwnLevel* own_level(const Saves& saves, std::string_view stem) {
    return find_own(saves, stem);
}

std::optional<std::string> stem_of_equal(const Saves& saves,
                                         const level::LevelDefinition& definition) {
    for (const save::OwnLevel& own : saves.own) {
        if (own.definition == definition) return own.stem;
    }
    return std::nullopt;
}

level::LevelDefinition played_definition(const Glintvale& state) {
    if (state.own_level) {
        if (const save::OwnLevel* own = own_level(state.saves, *state.own_level)) {
            return own->definition;
        }
    }
    const level::Level& level = state.level;
    level::LevelDefinition definition{std::string(level::display_text(state.level_name)),
                                      level.start, level.character_size, level.goals, std::nullopt};
    if (!level.solution.empty()) definition.solution = level.solution;
    for (level::Goal& goal : definition.goals) goal.reached = false;
    return definition;
}

Result<std::pair<std::string, Task>> keep_own_level(Glintvale& state,
                                                    level::LevelDefinition definition,
                                                    const std::optional<std::string>& replacing) {
    Saves& saves = state.saves;
    if (auto broken = level::broken_limit(definition)) {
        return Error{"The level cannot be kept: " + *broken + "."};
    }
    save::OwnLevel* kept = replacing ? find_own(saves, *replacing) : nullptr;
    std::vector<Task> writes;
    if (kept == nullptr) {
        if (saves.own.size() >= save::k_max_own_levels) {
            return Error{"You have " + std::to_string(save::k_max_own_levels) +
                         " levels already: no more can be kept."};
        }
        // A stem of its own: the name's, numbered after the first.
        const std::string base = level::file_stem_of(definition.name);
        std::string stem = base;
        for (std::size_t n = 2; own_level(saves, stem) != nullptr; ++n) {
            const std::string suffix = "-" + std::to_string(n);
            stem = base.substr(0, level::k_max_name_bytes - suffix.size());
            while (!stem.empty() && stem.back() == '-') stem.pop_back();
            stem += suffix;
        }
        saves.own.push_back({stem, std::move(definition), {}});
        kept = &saves.own.back();
    } else {
        // Changed goals make the old best and the old solution meaningless.
        const level::LevelDefinition& old = kept->definition;
        if (old.start != definition.start || old.goals != definition.goals ||
            old.character_size != definition.character_size) {
            definition.solution.reset();
        }
        if (saves.best.own.erase(kept->stem) > 0) {
            writes.push_back(changed(state, save::best_times_file()));
        }
        kept->definition = std::move(definition);
    }
    std::string stem = kept->stem;
    writes.push_back(changed(state, save::level_file(stem)));
    return std::pair{std::move(stem), Task::batch(std::move(writes))};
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
    const save::SavedLevel* work = level_work(state);
    if (work == nullptr || !work->text) return {};
    if (work->graph && work->graph->shader() == *work->text) {
        state.node_editor.replace_graph(*work->graph);  // one undo brings the old one back
    }
    state.code.replace(*work->text);
    return Task::done(message::Compile{});
}

const std::optional<std::string>& saved_text(const Glintvale& state) {
    static const std::optional<std::string> k_none;
    const save::SavedLevel* work = level_work(state);
    return work != nullptr ? work->text : k_none;
}

std::string best_text(const Glintvale& state) {
    const auto best = best_of(state);
    if (!best) return {};
    return "best " + automaton::format_duration(automaton::run_duration(*best));
}

std::string save_notice(const Glintvale& state) {
    if (state.saves.write_failure) return *state.saves.write_failure;
    if (state.saves.notices.empty()) return {};
    return state.saves.notices.back();
}

}  // namespace glintvale::app
