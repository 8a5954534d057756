// The headless run of one level.
#include "app/verify.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "base/lower_case.hpp"
#include "base/posix.hpp"
#include "base/text_limit.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/folder.hpp"
#include "save/level_text.hpp"
#include "ui/application.hpp"

// Plays one level without a window by sending messages to a headless game, and turns the outcome
// into an exit status, a report and, if asked, a recording. Parsed options reach `play` through
// `verify`; a level from a file passes through `play_level_file` first, which plays its own
// solution before another shader. `play` loads and compiles the text, waits until the game has
// settled, then sends one tick per step and hands back a `Played`. `record_run` uses the same path
// from inside the game, while `check_solution_in_child` starts the program again as a separate
// process and reads its exit status.
extern char** environ;

namespace glintvale::app {

namespace {

using Runtime = ui::Runtime<Glintvale, Message>;

Result<std::uint32_t> parse_record_size(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character that is no digit, so comparing `end` with the end
    // of the text refuses "512px". Spaces, signs and numbers too large for 32 bits are refused as
    // well.
    if (error != std::errc{} || end != text.data() + text.size() || value < record::k_min_size ||
        value > record::k_max_size) {
        return Error{"--record-size needs a whole number from " +
                     std::to_string(record::k_min_size) + " to " +
                     std::to_string(record::k_max_size) + ", not '" + std::string(text) + "'"};
    }
    return value;
}

Result<std::uint32_t> parse_steps(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero is refused because the run counts its steps from 1. A number above 4294967295 does not
    // fit in 32 bits and comes back as an error.
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
        return Error{"--max-steps needs a whole number from 1 to 4294967295, not '" +
                     std::string(text) + "'"};
    }
    return value;
}

// The shader file's text: a regular file within the one limit on a shader
// text, read without blocking on anything else.
Result<std::string> read_shader_file(const std::string& path) {
    const std::string named = "the shader file '" + path + "' ";
    // The result is a variant of the text and the ways a read can fail. The failures are answered
    // one by one below, so that `std::get` at the end finds the text; with one left out it would
    // throw.
    save::FileRead read = save::read_regular_file(path, k_max_shader_bytes);
    if (std::holds_alternative<save::Missing>(read)) return Error{named + "does not exist"};
    if (const auto* unreadable = std::get_if<save::Unreadable>(&read)) {
        return Error{named + unreadable->reason};
    }
    if (std::holds_alternative<save::TooLarge>(read)) {
        return Error{named + "is larger than " + byte_size_text(k_max_shader_bytes) +
                     ", the longest text the game checks"};
    }
    return std::get<std::string>(std::move(read));
}

// The player's saved text for the level, read without changing anything.
Result<std::string> read_saved_shader(const std::optional<std::filesystem::path>& folder,
                                      level::LevelName name) {
    const std::string level(level::display_text(name));
    if (!folder) return Error{"nothing is saved: neither XDG_DATA_HOME nor HOME is set"};
    const std::filesystem::path path = *folder / save::shader_file(name);
    // Read straight from the file and not through `load_saves`, so a damaged file is reported here
    // and not set aside.
    save::ReadResult read = save::read_saved(path, save::FileKind::Shader);
    if (std::holds_alternative<save::Missing>(read)) {
        return Error{"no shader is saved for " + level + " (" + path.string() + ")"};
    }
    if (const auto* damaged = std::get_if<save::Damaged>(&read)) {
        return Error{"the saved shader for " + level + " (" + path.string() + ") is " +
                     damaged->reason};
    }
    // An unreadable file's reason brings its own verb, while a damaged one's needs the "is"
    // written before it.
    if (const auto* unreadable = std::get_if<save::Unreadable>(&read)) {
        return Error{"the saved shader for " + level + " (" + path.string() + ") " +
                     unreadable->reason};
    }
    return std::get<std::string>(std::move(read));
}

// Handles messages until the sampler is in and no task is left running.
void settle(Runtime& runtime) {
    // Both conditions count: the sampler arrives by message, and a task still running can bring
    // another. If waiting yields nothing more, the loop ends even without a sampler, and `play`
    // then looks at `sampler_failure`.
    while (!runtime.state().sampler || runtime.running() > 0) {
        if (!runtime.wait_and_process()) break;
    }
    // Handles what is still queued once the last task is done.
    runtime.process_pending();
}

// The direction is passed in because it lives in the Running and Cleared states and not in the
// character. For a run that did not clear, the caller gives the last one it saw.
void report_position(const Glintvale& state, bool facing_left, std::ostream& out) {
    const auto reached = std::count_if(state.level.goals.begin(), state.level.goals.end(),
                                       [](const level::Goal& goal) { return goal.reached; });
    out << "ended at (" << state.character.x << ", " << state.character.y << "), "
        << lower_case(automaton::display_name(state.character.animation)) << ", facing "
        << (facing_left ? "left" : "right") << ", goals reached " << reached << " of "
        << state.level.goals.size() << "\n";
}

}  // namespace

std::string_view verify_usage() {
    return "usage: glintvale verify (--level NAME | --level-file FILE) "
           "(--solution | --shader FILE | --saved) [--max-steps N]\n"
           "       [--record FILE.gif [--record-size PIXELS]] [--verbose]\n"
           "  NAME is one of Ramp, Cliff, Tower, ZigZag, Circle\n"
           "  FILE after --level-file holds a level's text, as \"Copy level\" gives it\n"
           "  --saved verifies the shader the game saved for that level (with --level)\n"
           "  --record writes the run as an animated GIF, PIXELS on a side (512)\n"
           "  --verbose says how the steps were taken";
}

std::optional<level::LevelName> level_from_name(std::string_view name) {
    for (const level::LevelName level : level::k_level_names) {
        // Both sides are lowered, so "ramp" and "RAMP" find the same level.
        if (lower_case(level::display_text(level)) == lower_case(name)) return level;
    }
    return std::nullopt;
}

Result<VerifyOptions> parse_verify_options(std::span<const std::string> arguments) {
    VerifyOptions options;
    bool level_given = false;
    // Counts the shader arguments given, repeats included, so `--solution --solution` is refused
    // in the same way as `--solution --saved`.
    int shaders_given = 0;
    // Kept apart until the loop is over, because `--record-size` may come before the `--record` it
    // belongs to.
    std::optional<std::uint32_t> record_size;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        if (argument == "--solution") {
            options.shader = SolutionShader{};
            ++shaders_given;
        } else if (argument == "--saved") {
            options.shader = SavedShader{};
            ++shaders_given;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--level" || argument == "--shader" || argument == "--max-steps" ||
                   argument == "--record" || argument == "--record-size" ||
                   argument == "--level-file") {
            if (!has_value) return Error{argument + " needs a value"};
            // Takes the next argument whatever it looks like: `--shader --saved` names a file
            // called "--saved".
            const std::string& value = arguments[++i];
            if (argument == "--level") {
                auto level = level_from_name(value);
                if (!level) return Error{"there is no level named '" + value + "'"};
                options.level = *level;
                level_given = true;
            } else if (argument == "--level-file") {
                options.level_file = value;
            } else if (argument == "--shader") {
                options.shader = ShaderFile{value};
                ++shaders_given;
            } else if (argument == "--record") {
                if (value.empty()) return Error{"--record needs a file name"};
                // A repeated `--record` replaces the earlier file name.
                options.record = RecordTarget{value};
            } else if (argument == "--record-size") {
                auto size = parse_record_size(value);
                if (!size) return Error{size.error()};
                record_size = size.value();
            } else {
                auto steps = parse_steps(value);
                if (!steps) return Error{steps.error()};
                options.max_steps = steps.value();
            }
        } else {
            return Error{"unknown argument '" + argument + "'"};
        }
    }
    // Checks that concern several arguments wait until here, so the order in which they were given
    // does not matter.
    if (level_given && options.level_file) {
        return Error{"give one of --level NAME and --level-file FILE, not both"};
    }
    if (!level_given && !options.level_file) return Error{"--level is missing"};
    if (shaders_given != 1) {
        return Error{"give exactly one of --solution, --shader FILE and --saved"};
    }
    if (options.level_file && std::holds_alternative<SavedShader>(options.shader)) {
        return Error{"--saved goes with --level: a level file's level has no saved shader"};
    }
    if (record_size) {
        if (!options.record) return Error{"--record-size goes with --record"};
        options.record->size = *record_size;
    }
    return options;
}

namespace {

// The level's text in the file, read as a level.
Result<level::LevelDefinition> read_level_file(const std::string& path) {
    const std::string named = "the level file '" + path + "' ";
    // Handled like the shader file above, with the limit for level texts: the failures come first,
    // then the text is parsed.
    save::FileRead read = save::read_regular_file(path, save::k_max_level_text_bytes);
    if (std::holds_alternative<save::Missing>(read)) return Error{named + "does not exist"};
    if (const auto* unreadable = std::get_if<save::Unreadable>(&read)) {
        return Error{named + unreadable->reason};
    }
    if (std::holds_alternative<save::TooLarge>(read)) {
        return Error{named + "is larger than " + byte_size_text(save::k_max_level_text_bytes) +
                     ", the longest level text"};
    }
    auto definition = save::parse_level_text(std::get<std::string>(read));
    if (!definition) return Error{named + "is not a level: " + definition.error()};
    return std::move(definition).value();
}

// How a headless run ended: the exit status, the lines for standard output,
// the error for standard error (a usage mistake, a failed recording) and
// the recording written, if any.
struct Played {
    // Starts as not cleared, and the paths that end otherwise set their own status.
    int status = k_exit_not_cleared;
    std::string report;
    std::string error;
    std::optional<RecordSummary> recorded;
};

// The text the options name, or none for the level's solution.
Result<std::optional<std::string>> chosen_text(const VerifyOptions& options,
                                               const std::optional<std::filesystem::path>& folder) {
    if (const auto* file = std::get_if<ShaderFile>(&options.shader)) {
        auto text = read_shader_file(file->path);
        if (!text) return Error{text.error()};
        return std::optional<std::string>(std::move(text).value());
    }
    if (std::holds_alternative<SavedShader>(options.shader)) {
        auto text = read_saved_shader(folder, options.level);
        if (!text) return Error{text.error()};
        return std::optional<std::string>(std::move(text).value());
    }
    // A text handed over directly, as `record_run` does; it needs no file.
    if (const auto* given = std::get_if<ShaderText>(&options.shader)) {
        return std::optional<std::string>(given->text);
    }
    // An empty optional makes `play` load the level's solution. It is not the same as an empty
    // text, which would be pasted and compiled.
    return std::optional<std::string>();
}

// "recording: frame 61 at 2.50s", rewritten in place.
void show_progress(std::ostream& err, std::uint32_t step, std::size_t frames) {
    const auto hundredths = record::centiseconds(step);
    char seconds[32];
    // 250 hundredths become "2.50" and 205 become "2.05"; without the padding the latter would
    // read "2.5".
    std::snprintf(seconds, sizeof seconds, "%u.%02u", hundredths / 100, hundredths % 100);
    // The carriage return goes back to the start of the line and the escape sequence erases what
    // is left of it, so a shorter text leaves no remains of a longer one.
    err << "\rrecording: frame " << frames << " at " << seconds << "s\x1b[K" << std::flush;
}

// Ends the recording at `step` and writes it; the summary or why not.
Result<RecordSummary> write_run(RunRecorder& recorder, const Glintvale& game, std::uint32_t step,
                                const RecordTarget& target) {
    // Takes the run's final state as well as the scene, so a clearing step, for which `play` takes
    // no frame, still reaches the recording here.
    auto bytes = recorder.finish(game.scene, game.run_state, step);
    if (!bytes) return Error{"cannot record the run: " + bytes.error()};
    if (auto written = write_recording(target.path, bytes.value()); !written) {
        return Error{"cannot write the recording '" + target.path.string() +
                     "': " + written.error()};
    }
    return RecordSummary{target.path, recorder.size(), recorder.frames(), bytes.value().size()};
}

// How the run's `steps` were taken, as --verbose tells it.
std::string stepping_report(const Glintvale& game, std::uint32_t steps) {
    // With a level image no step was sampled or computed ahead, so the counts below would say
    // nothing.
    if (game.level_image) {
        return "steps: read from the level, read back whole once (the shader draws the same "
               "level at every step)\n";
    }
    const sampler::StepsAhead& ahead = game.steps_ahead;
    const sampler::StepsAhead::Counts& counts = ahead.counts();
    std::string report;
    // Batches may cover only part of a run, and the steps sampled singly are then added to the
    // line. Without a batch, the reason for the refusal is given if there is one.
    if (counts.batches > 0) {
        report = "steps: computed ahead on the GPU, " + std::to_string(counts.from_batches) +
                 " in " + std::to_string(counts.batches) + " batches";
        if (counts.sampled > 0) {
            report += ", " + std::to_string(counts.sampled) + " sampled one at a time";
        }
        return report + "\n";
    }
    report = "steps: sampled one at a time, " + std::to_string(steps) + " round trips";
    if (const auto& refusal = ahead.refusal()) report += "; not computed ahead: " + *refusal;
    return report + "\n";
}

// Plays the options' level, or `definition` in its place when given.
Played play(const VerifyOptions& options, const level::LevelDefinition* definition, GameSetup setup,
            std::ostream& err) {
    Played played;
    // Verifying keeps nothing: the data folder is only read.
    const auto data_folder = std::exchange(setup.data_folder, std::nullopt);
    // Read before the game is made, so a wrong file name is answered without starting anything.
    auto text = chosen_text(options, data_folder);
    if (!text) {
        played.status = k_exit_usage;
        played.error = text.error();
        return played;
    }
    std::optional<std::string> file_text = std::move(text).value();

    setup.step_budget = std::chrono::nanoseconds{0};  // every tick has one step due
    setup.read_static_levels_once = options.read_static_levels_once;
    setup.step_moving_levels_ahead = options.step_moving_levels_ahead;
    setup.check_level = {};
    auto [state, startup] = new_game(std::move(setup));
    Runtime runtime(std::move(state), std::move(startup), update, ui::Host::Headless);
    if (definition != nullptr) {
        runtime.dispatch(message::PlayLevel{*definition});
    } else {
        runtime.dispatch(message::LevelSelected{options.level});
    }
    if (file_text) {
        // Selecting the whole text first makes the paste replace what the editor holds; otherwise
        // the two would be mixed.
        runtime.dispatch(message::CodeEditorAction{ui::SelectAll{}});
        runtime.dispatch(message::CodeEditorAction{ui::PasteText{std::move(*file_text)}});
    } else {
        runtime.dispatch(message::LoadSolution{});
    }
    // The sampler and the compiled text arrive through tasks, so the states read below mean
    // nothing before this returns.
    settle(runtime);

    // A reference into the runtime and not a copy: the loop below reads the result of each tick
    // through it.
    const Glintvale& game = runtime.state();
    // Asked before the compile result, since without a sampler no run can be played, whatever the
    // text.
    if (!game.sampler_failure.empty()) {
        played.status = k_exit_no_sampler;
        played.error = std::string(k_no_sampler) + " (" + game.sampler_failure + ")";
        return played;
    }
    if (std::holds_alternative<automaton::CompileError>(game.run_state)) {
        played.status = k_exit_compile_error;
        played.report = "compile error: " + game.compile_error + "\n";
        return played;
    }

    std::optional<RunRecorder> recorder;
    // Fills in the status and the error but leaves a report written so far, so a run that was
    // played is still told when its recording fails. The line feed ends the progress line, which
    // has none of its own.
    const auto recording_failed = [&](std::string error) {
        if (options.show_progress) err << "\n";
        played.status = k_exit_cannot_record;
        played.error = std::move(error);
        return played;
    };
    if (options.record) {
        auto created = RunRecorder::create(options.record->size);
        if (!created) return recording_failed("cannot record the run: " + created.error());
        recorder.emplace(std::move(created).value());
    }
    // Succeeds at once when nothing is recorded, so the loop need not ask. The recorder is told of
    // every step that leaves the run going; progress is shown only for the steps that the
    // recording wants.
    const auto take_frame = [&](std::uint32_t step) -> Status<> {
        if (!recorder) return Ok{};
        auto taken = recorder->after_step(game.scene, step);
        if (taken && record::Recording::wants(step)) {
            if (options.show_progress) show_progress(err, step, recorder->frames());
            if (options.on_frame) options.on_frame(step, recorder->frames());
        }
        return taken;
    };

    runtime.dispatch(message::Run{});
    // Relies on Run having started the run at once, which the settling above prepared; `std::get`
    // throws in any other state. The ticks are counted from this instant.
    const auto started = std::get<automaton::Running>(game.run_state).started;
    // Step 0 is the character at the start, before the first tick.
    if (auto taken = take_frame(0); !taken) {
        return recording_failed("cannot record the run: " + taken.error());
    }
    std::ostringstream report;
    bool facing_left = false;
    std::uint32_t steps = 0;
    bool cleared = false;
    for (std::uint32_t step = 1; step <= options.max_steps; ++step) {
        // Each instant is worked out from the start and not from the clock or the last tick, so
        // step 3 falls exactly three intervals after the start however long the machine takes.
        runtime.dispatch(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        // Handles the messages the tick left behind before the state is read.
        runtime.process_pending();
        steps = step;
        if (const auto* running = std::get_if<automaton::Running>(&game.run_state)) {
            // Remembered while the run goes on, for the report of a run that reaches the step
            // limit.
            facing_left = running->facing_left;
            if (auto taken = take_frame(step); !taken) {
                return recording_failed("cannot record the run: " + taken.error());
            }
            continue;
        }
        if (const auto* done = std::get_if<automaton::Cleared>(&game.run_state)) {
            report_position(game, done->facing_left, report);
            report << "cleared: " << step << " steps, "
                   << automaton::format_duration(done->duration) << "\n";
            cleared = true;
        }
        break;  // nothing else ends a run that only ticks
    }
    if (!cleared) {
        report_position(game, facing_left, report);
        report << "not cleared after " << options.max_steps << " steps\n";
    }
    // Set before the recording is written, since a failure there replaces it.
    played.status = cleared ? k_exit_cleared : k_exit_not_cleared;
    played.report = (options.verbose ? stepping_report(game, steps) : "") + report.str();
    if (recorder) {
        // A run that did not clear the level is recorded too, up to its last step.
        auto written = write_run(*recorder, game, steps, *options.record);
        // Removes the progress line, so that an error or the shell's prompt does not land behind
        // it.
        if (options.show_progress) err << "\r\x1b[K" << std::flush;
        if (!written) return recording_failed(written.error());
        const RecordSummary& summary = written.value();
        played.report += "recorded " + summary.path.string() + ": " +
                         std::to_string(summary.frames) + " frames, " +
                         std::to_string(summary.size) + " x " + std::to_string(summary.size) +
                         ", " + std::to_string(summary.bytes) + " bytes\n";
        played.recorded = summary;
    }
    return played;
}

}  // namespace

namespace {

// The level file's level, played once its solution (if it has one) has
// cleared it; the outcome of the run the options ask for.
Played play_level_file(const VerifyOptions& options, GameSetup setup, std::ostream& err) {
    auto definition = read_level_file(*options.level_file);
    if (!definition) return Played{k_exit_usage, {}, definition.error(), {}};
    const level::LevelDefinition& level = definition.value();
    const bool solution_asked = std::holds_alternative<SolutionShader>(options.shader);
    // Without a solution there is nothing to check first: the level is played with the shader
    // given, and asking for the solution is a usage mistake.
    if (!level.solution) {
        if (!solution_asked) return play(options, &level, std::move(setup), err);
        return Played{
            k_exit_usage, {}, "the level file '" + *options.level_file + "' has no solution", {}};
    }
    // A level with a solution is played only once that solution clears it.
    VerifyOptions check = options;
    // The copy keeps the other options, so the solution has to clear the level within the same
    // step limit as the shader.
    check.shader = SolutionShader{};
    // Otherwise the check would write a recording of the solution to the file meant for the
    // player's run.
    if (!solution_asked) check.record.reset();
    // `setup` is copied here because the second run below still needs it, and moves it.
    Played checked = play(check, &level, setup, err);
    if (checked.status != k_exit_cleared) {
        // A missing sampler or a failed recording says nothing about the solution, so such an
        // outcome is passed on and not turned into a refusal.
        if (checked.status == k_exit_usage || !checked.error.empty()) return checked;
        checked.report += "refused: the level's solution does not clear it\n";
        checked.status = k_exit_level_refused;
        return checked;
    }
    // The check was itself the run asked for, so the level is not played twice.
    if (solution_asked) return checked;
    return play(options, &level, std::move(setup), err);
}

}  // namespace

int verify(const VerifyOptions& options, GameSetup setup, std::ostream& out, std::ostream& err) {
    const Played played = options.level_file ? play_level_file(options, std::move(setup), err)
                                             : play(options, nullptr, std::move(setup), err);
    // The report goes out even when there is an error, as for a finished run whose recording could
    // not be written.
    out << played.report;
    if (!played.error.empty()) {
        err << "glintvale verify: " << played.error << "\n";
        // The usage text follows mistakes in what was asked for; other failures print their error
        // alone.
        if (played.status == k_exit_usage) err << verify_usage() << "\n";
    }
    return played.status;
}

Result<RecordSummary> record_run(const LevelChoice& level, std::string text, RecordTarget target,
                                 std::uint32_t max_steps, GameSetup setup,
                                 const FrameTaken& on_frame) {
    VerifyOptions options;
    options.on_frame = on_frame;
    // Null when the choice is a level by name, which makes `play` select that level from the
    // options.
    const auto* own = std::get_if<level::LevelDefinition>(&level);
    if (const auto* name = std::get_if<level::LevelName>(&level)) options.level = *name;
    options.shader = ShaderText{std::move(text)};
    options.max_steps = max_steps;
    options.record = std::move(target);
    std::ostringstream ignored;
    Played played = play(options, own, std::move(setup), ignored);
    // What counts is that the recording was written: a run that did not clear the level succeeds
    // here too.
    if (played.recorded) return std::move(*played.recorded);
    // A compile error is told in the report and leaves `error` empty, so it needs a text of its
    // own.
    if (played.status == k_exit_compile_error) return Error{"the shader does not compile"};
    return Error{played.error};
}

Status<> check_solution_in_child(const std::filesystem::path& program,
                                 const level::LevelDefinition& definition) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return Error{"could not be played (no folder for temporary files)"};
    std::string path_text = (folder / "glintvale-level-XXXXXX").string();
    // `mkstemp` replaces the six X's in place, which is why it gets the string's own buffer. From
    // here on `path_text` is the name of a file that exists and has to be removed.
    const int fd = ::mkstemp(path_text.data());
    if (fd < 0) return Error{"could not be played (" + errno_text(errno) + ")"};
    const std::string text = save::level_text(definition);
    // The outcome is kept so that the descriptor is closed either way, before the child opens the
    // file.
    const bool wrote = write_all(fd, text).has_value();
    ::close(fd);
    // Called on each way out from here on: after a failed write, after a failed start, and once
    // the child has ended.
    const auto removed = [&] { ::unlink(path_text.c_str()); };
    if (!wrote) {
        removed();
        return Error{"could not be played (the level could not be written for it)"};
    }
    const std::string program_text = program.string();
    // The step limit is left out, so the child plays with its default, which the message further
    // down names.
    std::vector<std::string> arguments{program_text, "verify", "--level-file", path_text,
                                       "--solution"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the child
    // is started. The list has to end in a null pointer.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's report is dropped, since its exit status tells enough. Its standard error stays
    // the one of this process.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The child gets this process's environment. `posix_spawn` returns the error number itself, so
    // the message below is made from `spawned` and not from `errno`.
    const int spawned =
        ::posix_spawn(&child, program_text.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        removed();
        return Error{"could not be played (" + errno_text(spawned) + ")"};
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, and it is then taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Removed only after the wait, since the child reads the level from this file.
    removed();
    // A child ended by a signal has no exit status to read, so this comes before the switch.
    if (!WIFEXITED(status)) return Error{"could not be played to its end"};
    switch (WEXITSTATUS(status)) {
        case k_exit_cleared:
            return Ok{};
        case k_exit_compile_error:
            return Error{"does not compile"};
        case k_exit_level_refused:
        case k_exit_not_cleared:
            return Error{"does not clear it within " + std::to_string(k_default_max_steps) +
                         " steps"};
        // Other statuses, such as the one for a missing sampler, do not judge the solution, so the
        // number is passed on in the message.
        default:
            return Error{"could not be played (status " + std::to_string(WEXITSTATUS(status)) +
                         ")"};
    }
}

}  // namespace glintvale::app
