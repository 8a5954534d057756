// Keeping the player's work: in memory at once, on disk a moment later.
#include "app/saves.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/graph_text.hpp"
#include "save/level_text.hpp"

namespace glintvale::app {

namespace {

namespace fs = std::filesystem;

// The write is due once `delay` has passed (or the alarm is cancelled).
Task wait_for_write(Saves& saves, std::chrono::nanoseconds delay) {
    // Set before the task starts, so a change made during the wait gets no second timer from
    // `changed`; `save_due` clears it again.
    saves.write_due = true;
    // The task holds its own share of the alarm, which therefore stays alive while the wait lasts.
    // SaveDue is sent however the wait ended, so `save_due` has to ask whether the alarm was
    // cancelled.
    return Task::perform([alarm = saves.alarm, delay]() -> Message {
        alarm->wait(delay);
        return message::SaveDue{};
    });
}

// The level of the player's own with that stem in `saves` (const or not).
template <class S>
auto* find_own(S& saves, std::string_view stem) {
    const auto found = std::find_if(saves.own.begin(), saves.own.end(),
                                    [&](const save::OwnLevel& own) { return own.stem == stem; });
    // The pointer leads into the vector `saves.own`, so adding a level can leave it dangling.
    return found == saves.own.end() ? nullptr : &*found;
}

// The work kept for the level `key` in `saves` (const or not); null for a
// level of the player's own that is not kept.
template <class S>
auto* level_work(S& saves, const LevelKey& key) {
    if (const auto* name = std::get_if<level::LevelName>(&key)) {
        // The enumerator itself is the index, so the values of LevelName must run from 0 in step
        // with the array's size.
        return &saves.levels[static_cast<std::size_t>(*name)];
    }
    auto* own = find_own(saves, std::get<OwnStem>(key).stem);
    return own ? &own->work : nullptr;
}

// These two functions give the keys of `saves.files` as well as the names on disk. `unwritten`
// builds the same names by itself, and a name that differed there would leave the change
// unwritten.
std::filesystem::path shader_file(const LevelKey& key) {
    if (const auto* name = std::get_if<level::LevelName>(&key)) return save::shader_file(*name);
    return save::own_shader_file(std::get<OwnStem>(key).stem);
}

std::filesystem::path graph_file(const LevelKey& key) {
    if (const auto* name = std::get_if<level::LevelName>(&key)) return save::graph_file(*name);
    return save::own_graph_file(std::get<OwnStem>(key).stem);
}

std::optional<std::uint32_t> best_of(const Saves& saves, const LevelKey& key) {
    if (const auto* name = std::get_if<level::LevelName>(&key)) return saves.best.of(*name);
    // Looked up with `find`, since `saves` is const here and a level without a best must not gain
    // an entry.
    const auto found = saves.best.own.find(std::get<OwnStem>(key).stem);
    if (found == saves.best.own.end()) return std::nullopt;
    return found->second;
}

// The file changed in memory; the write follows after the delay.
Task changed(Saves& saves, const fs::path& file) {
    // A file's first change creates its entry at 0 and raises `current` to 1, ahead of `written`
    // at 0, which is what marks it for writing. The count grows without a writer too.
    ++saves.files[file].current;
    saves.last_change = std::chrono::steady_clock::now();
    // When a wait is already running, the new `last_change` is enough: `save_due` sees it and
    // waits out the rest. The writer is tested first because without one the alarm is null.
    if (!saves.writer || saves.write_due || saves.alarm->cancelled()) return {};
    return wait_for_write(saves, saves.delay);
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
        // A file without an entry has not changed since it was loaded, so it is passed over just
        // like one whose newest revision is written.
        const auto revision = saves.files.find(name);
        if (revision == saves.files.end() || revision->second.current <= revision->second.written) {
            return;
        }
        // The revision travels with the bytes and comes back in the outcome. If revision 3 is
        // being written while a change makes 4, `written` becomes 3 and the file still counts as
        // unwritten.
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
        // A level file is its text as it is shared, without an envelope.
        const auto revision = saves.files.find(save::level_file(own.stem));
        // The same test as in `add`, repeated here because `add` would wrap the text.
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
    // Offered without a condition: `add` drops it when no best time has changed.
    add(save::best_times_file(), save::FileKind::BestTimes, save::best_times_text(saves.best),
        "the best times");
    return files;
}

}  // namespace

Saves load_saves(const std::optional<fs::path>& data_folder, std::chrono::nanoseconds delay) {
    Saves saves;
    // Writer and alarm stay null together, and the functions below test the writer before they
    // touch the alarm.
    if (!data_folder) return saves;
    const auto began = std::chrono::steady_clock::now();
    save::Loaded loaded = save::load(*data_folder);
    spdlog::debug("saved work read from {} in {} µs", data_folder->string(),
                  std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count());
    // The loaded work gets no entries in `files`, so nothing just read is written back until it
    // changes.
    saves.levels = std::move(loaded.levels);
    saves.own = std::move(loaded.own);
    saves.best = loaded.best;
    saves.notices = std::move(loaded.notices);
    saves.writer = std::make_shared<save::Writer>(*data_folder, std::move(loaded.left_alone));
    saves.alarm = std::make_shared<save::Alarm>();
    saves.delay = delay;
    return saves;
}

const save::SavedLevel& saved_work(const Saves& saves, const LevelKey& key) {
    // Static, so that the reference returned for a level that is not kept stays valid after the
    // call.
    static const save::SavedLevel k_nothing;
    const save::SavedLevel* work = level_work(saves, key);
    return work != nullptr ? *work : k_nothing;
}

Task keep_text(Saves& saves, const LevelKey& key, const std::string& text,
               const nodes::graph::ShaderNodeGraph& graph) {
    save::SavedLevel* work = level_work(saves, key);
    if (work == nullptr) return {};
    std::vector<Task> tasks;
    // An empty optional differs from every string, so a first text is kept even when it is empty.
    // Compiling the same text again causes no write.
    if (work->text != text) {
        work->text = text;
        tasks.push_back(changed(saves, shader_file(key)));
    }
    // The graph goes with the text it generated.
    if (graph.shader() == text && (!work->graph || !(*work->graph == graph))) {
        work->graph = graph;
        tasks.push_back(changed(saves, graph_file(key)));
    }
    // At most one of the two tasks holds a wait, since the first call to `changed` that starts one
    // sets `write_due`.
    return Task::batch(std::move(tasks));
}

Task keep_cleared_steps(Saves& saves, const LevelKey& key, std::uint32_t steps) {
    const auto* own = std::get_if<OwnStem>(&key);
    if (own != nullptr && find_own(saves, own->stem) == nullptr) return {};
    const std::optional<std::uint32_t> best = best_of(saves, key);
    // Worked out before the new best is stored. With a best of 300, a run of 280 steps sets it and
    // is stored, while one of 300 clears it and returns below. A first clear stores its steps but
    // beats nothing, so it stays false.
    saves.new_best = best && steps < *best;
    if (best && *best <= steps) return {};
    if (own != nullptr) {
        saves.best.own[own->stem] = steps;
    } else {
        saves.best.of(std::get<level::LevelName>(key)) = steps;
    }
    return changed(saves, save::best_times_file());
}

Result<std::pair<std::string, Task>> keep_own_level(Saves& saves, level::LevelDefinition definition,
                                                    const std::optional<std::string>& replacing) {
    // Checked before anything is touched, so a refused definition leaves the kept levels as they
    // were.
    if (auto kept_limits = level::check_limits(definition); !kept_limits) {
        return Error{"The level cannot be kept: " + kept_limits.error() + "."};
    }
    // A `replacing` stem that is no longer kept gives null, and the definition is then added as a
    // new level.
    save::OwnLevel* kept = replacing ? find_own(saves, *replacing) : nullptr;
    std::vector<Task> writes;
    if (kept == nullptr) {
        // The limit holds for additions alone: at the limit a kept level can still be replaced.
        if (saves.own.size() >= save::k_max_own_levels) {
            return Error{"You have " + std::to_string(save::k_max_own_levels) +
                         " levels already: no more can be kept."};
        }
        // A stem of its own: the name's, numbered after the first.
        const std::string base = level::file_stem_of(definition.name);
        std::string stem = base;
        // If "tower" is taken, "tower-2" is tried, then "tower-3". The suffixes differ and the
        // list is finite, so a free stem is found.
        for (std::size_t n = 2; find_own(saves, stem) != nullptr; ++n) {
            const std::string suffix = "-" + std::to_string(n);
            // The base is cut so that base and suffix together fit in the name limit. A cut that
            // ends in a dash is trimmed next, or the suffix would double it.
            stem = base.substr(0, level::k_max_name_bytes - suffix.size());
            while (!stem.empty() && stem.back() == '-') stem.pop_back();
            stem += suffix;
        }
        saves.own.push_back({stem, std::move(definition), {}});
        // Taken after the push, which may have moved the whole vector.
        kept = &saves.own.back();
    } else {
        // Changed goals make the old best and the old solution meaningless.
        const level::LevelDefinition& old = kept->definition;
        // `old` refers to the kept definition, so this comparison has to come before the
        // assignment below overwrites it.
        if (old.start != definition.start || old.goals != definition.goals ||
            old.character_size != definition.character_size) {
            definition.solution.reset();
        }
        // The best goes with any replacement. `erase` returns how many entries it removed, so the
        // best times are rewritten only if this level had one.
        if (saves.best.own.erase(kept->stem) > 0) {
            writes.push_back(changed(saves, save::best_times_file()));
        }
        kept->definition = std::move(definition);
    }
    // A replaced level keeps its stem even under a new name, so its shader and graph files still
    // belong to it.
    std::string stem = kept->stem;
    writes.push_back(changed(saves, save::level_file(stem)));
    return std::pair{std::move(stem), Task::batch(std::move(writes))};
}

Task keep_clearing_shader(Saves& saves, const std::string& stem, const std::string& text) {
    save::OwnLevel* own = find_own(saves, stem);
    // A solution already there is left in place, so the first shader that clears the level stays
    // its solution.
    if (own == nullptr || own->definition.solution) return {};
    // A solution's lines all end in a line feed, its last one too.
    std::string solution = text;
    if (!solution.ends_with('\n')) solution += '\n';
    if (!level::check_solution(solution)) return {};
    own->definition.solution = std::move(solution);
    return changed(saves, save::level_file(stem));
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

Task save_due(Saves& saves) {
    // Cleared first, so that the wait started below, or the next change, can set it again.
    saves.write_due = false;
    // After the window closed, everything was written then.
    if (!saves.writer || saves.alarm->cancelled()) return {};
    // Changed again meanwhile: the delay counts from the last change.
    const auto since = std::chrono::steady_clock::now() - saves.last_change;
    // With a delay of 2 s and a last change 0.5 s ago, this waits another 1.5 s.
    if (since < saves.delay) return wait_for_write(saves, saves.delay - since);
    // The bytes are made here, before the task starts, so it owns what it writes and later changes
    // to the state cannot reach it.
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
            // `written` stays behind, so the file is part of the next write as well.
            saves.write_failure = *outcome.error;
            failed = true;
        } else {
            // The larger value is kept, so an older write that reports late cannot set the
            // revision back.
            revision.written = std::max(revision.written, outcome.revision);
        }
    }
    // One failure in the batch keeps the message, whatever else succeeded.
    if (!failed && !outcomes.empty()) saves.write_failure.reset();
}

void save_on_close(Saves& saves) {
    if (!saves.writer) return;
    // Cancelled before the last write, so that a SaveDue still to come starts no other one.
    saves.alarm->cancel();
    // A write still under way has not reported yet, so its files count as unwritten and are
    // written again here.
    std::vector<save::FileWrite> files = unwritten(saves);
    if (files.empty()) return;
    save_written(saves, saves.writer->write(std::move(files)));
    if (saves.write_failure) spdlog::error("{}", *saves.write_failure);
}

std::string best_text(const Saves& saves, const LevelKey& key) {
    const auto best = best_of(saves, key);
    if (!best) return {};
    return "best " + automaton::format_duration(automaton::run_duration(*best));
}

std::string save_notice(const Saves& saves) {
    // A failed write comes before the notices from start-up, of which only the last is shown.
    if (saves.write_failure) return *saves.write_failure;
    if (saves.notices.empty()) return {};
    return saves.notices.back();
}

}  // namespace glintvale::app
