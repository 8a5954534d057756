// The headless run of one level.
#include "app/verify.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <utility>

#include "base/lower_case.hpp"
#include "base/text_limit.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "save/folder.hpp"
#include "ui/application.hpp"

namespace glintvale::app {

namespace {

using Runtime = ui::Runtime<Glintvale, Message>;

Result<std::uint32_t> parse_steps(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    save::ReadResult read = save::read_saved(path, save::FileKind::Shader);
    if (std::holds_alternative<save::Missing>(read)) {
        return Error{"no shader is saved for " + level + " (" + path.string() + ")"};
    }
    if (const auto* damaged = std::get_if<save::Damaged>(&read)) {
        return Error{"the saved shader for " + level + " (" + path.string() + ") is " +
                     damaged->reason};
    }
    if (const auto* unreadable = std::get_if<save::Unreadable>(&read)) {
        return Error{"the saved shader for " + level + " (" + path.string() + ") " +
                     unreadable->reason};
    }
    return std::get<std::string>(std::move(read));
}

// Handles messages until the sampler is in and no task is left running.
void settle(Runtime& runtime) {
    while (!runtime.state().sampler || runtime.running() > 0) {
        if (!runtime.wait_and_process()) break;
    }
    runtime.process_pending();
}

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
    return "usage: glintvale verify --level NAME (--solution | --shader FILE | --saved) "
           "[--max-steps N]\n"
           "  NAME is one of Ramp, Cliff, Tower, ZigZag, Circle\n"
           "  --saved verifies the shader the game saved for that level";
}

std::optional<level::LevelName> level_from_name(std::string_view name) {
    for (const level::LevelName level : level::k_level_names) {
        if (lower_case(level::display_text(level)) == lower_case(name)) return level;
    }
    return std::nullopt;
}

Result<VerifyOptions> parse_verify_options(std::span<const std::string> arguments) {
    VerifyOptions options;
    bool level_given = false;
    int shaders_given = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        if (argument == "--solution") {
            options.shader = SolutionShader{};
            ++shaders_given;
        } else if (argument == "--saved") {
            options.shader = SavedShader{};
            ++shaders_given;
        } else if (argument == "--level" || argument == "--shader" || argument == "--max-steps") {
            if (!has_value) return Error{argument + " needs a value"};
            const std::string& value = arguments[++i];
            if (argument == "--level") {
                auto level = level_from_name(value);
                if (!level) return Error{"there is no level named '" + value + "'"};
                options.level = *level;
                level_given = true;
            } else if (argument == "--shader") {
                options.shader = ShaderFile{value};
                ++shaders_given;
            } else {
                auto steps = parse_steps(value);
                if (!steps) return Error{steps.error()};
                options.max_steps = steps.value();
            }
        } else {
            return Error{"unknown argument '" + argument + "'"};
        }
    }
    if (!level_given) return Error{"--level is missing"};
    if (shaders_given != 1) {
        return Error{"give exactly one of --solution, --shader FILE and --saved"};
    }
    return options;
}

int verify(const VerifyOptions& options, GameSetup setup, std::ostream& out, std::ostream& err) {
    std::optional<std::string> file_text;
    if (const auto* file = std::get_if<ShaderFile>(&options.shader)) {
        auto text = read_shader_file(file->path);
        if (!text) {
            err << "glintvale verify: " << text.error() << "\n" << verify_usage() << "\n";
            return k_exit_usage;
        }
        file_text = std::move(text).value();
    }
    // Verifying keeps nothing: the data folder is only read.
    const auto data_folder = std::exchange(setup.data_folder, std::nullopt);
    if (std::holds_alternative<SavedShader>(options.shader)) {
        auto text = read_saved_shader(data_folder, options.level);
        if (!text) {
            err << "glintvale verify: " << text.error() << "\n" << verify_usage() << "\n";
            return k_exit_usage;
        }
        file_text = std::move(text).value();
    }

    setup.step_budget = std::chrono::nanoseconds{0};  // every tick has one step due
    setup.read_static_levels_once = options.read_static_levels_once;
    auto [state, startup] = new_game(std::move(setup));
    Runtime runtime(std::move(state), std::move(startup), update);
    runtime.dispatch(message::LevelSelected{options.level});
    if (file_text) {
        runtime.dispatch(message::CodeEditorAction{ui::SelectAll{}});
        runtime.dispatch(message::CodeEditorAction{ui::PasteText{std::move(*file_text)}});
    } else {
        runtime.dispatch(message::LoadSolution{});
    }
    settle(runtime);

    const Glintvale& game = runtime.state();
    if (std::holds_alternative<automaton::CompileError>(game.run_state)) {
        out << "compile error: " << game.compile_error << "\n";
        return k_exit_compile_error;
    }

    runtime.dispatch(message::Run{});
    const auto started = std::get<automaton::Running>(game.run_state).started;
    bool facing_left = false;
    for (std::uint32_t step = 1; step <= options.max_steps; ++step) {
        runtime.dispatch(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        runtime.process_pending();
        if (const auto* running = std::get_if<automaton::Running>(&game.run_state)) {
            facing_left = running->facing_left;
            continue;
        }
        if (const auto* cleared = std::get_if<automaton::Cleared>(&game.run_state)) {
            report_position(game, cleared->facing_left, out);
            out << "cleared: " << step << " steps, "
                << automaton::format_duration(cleared->duration) << "\n";
            return k_exit_cleared;
        }
        break;  // nothing else ends a run that only ticks
    }
    report_position(game, facing_left, out);
    out << "not cleared after " << options.max_steps << " steps\n";
    return k_exit_not_cleared;
}

}  // namespace glintvale::app
