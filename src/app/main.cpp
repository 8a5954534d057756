// The entry point: the logger first, then the game in its window, or one of
// the headless modes.
//
//   glintvale                                   the game
//   glintvale --screenshot FILE [--frames N]    draw N frames (3), save a PNG
//   glintvale verify (--level NAME | --level-file FILE) (--solution | --shader FILE | --saved)
//                    [--max-steps N] [--record FILE.gif [--record-size PIXELS]]
//
// Before anything else the program forks the shader gate's zygote (launch.hpp),
// which forks every helper the gate, the live level and the recordings ask
// for from this same program as it was started: no helper depends on the
// program file still being there.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "app/helper.hpp"
#include "app/verify.hpp"
#include "app/view.hpp"
#include "gpu/logging.hpp"
#include "save/folder.hpp"
#include "shader_gate/gate.hpp"
#include "ui/application_loop.hpp"

namespace {

using namespace glintvale;

constexpr std::string_view k_usage =
    "usage: glintvale [--screenshot FILE [--frames N]]\n"
    "       glintvale verify (--level NAME | --level-file FILE)"
    " (--solution | --shader FILE | --saved) [--max-steps N]\n"
    "                        [--record FILE.gif [--record-size PIXELS]]\n";

// Helpers forked by the zygote at `priority`; without one, a launcher that
// says why every time it is asked, so that no shader of the player's is
// taken unchecked.
shader_gate::Launcher gate_launcher(const Result<std::shared_ptr<shader_gate::Zygote>>& zygote,
                                    shader_gate::Priority priority) {
    if (zygote) return shader_gate::Zygote::launcher(zygote.value(), priority);
    return [why = zygote.error()]() -> Result<shader_gate::Launched> { return Error{why}; };
}

// The gate, shared by the tasks that ask it; the game's `GameSetup`. A
// pasted level's solution is played by `program` (this one) in a child
// process.
app::GameSetup game_setup(const std::shared_ptr<shader_gate::Gate>& gate,
                          const std::filesystem::path& program) {
    app::GameSetup setup;
    setup.judge = [gate](std::string_view body) { return gate->check(body); };
    setup.data_folder = save::data_folder_from_environment();
    setup.check_level = [program](const level::LevelDefinition& definition) {
        return app::check_solution_in_child(program, definition);
    };
    return setup;
}

struct WindowOptions {
    ui::RunOptions run;
};

// The window's options, or what is wrong with them.
Result<WindowOptions> parse_window_options(const std::vector<std::string>& arguments) {
    WindowOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool has_value = i + 1 < arguments.size();
        if ((argument == "--screenshot" || argument == "--frames") && !has_value) {
            return Error{argument + " needs a value"};
        }
        if (argument == "--screenshot") {
            options.run.screenshot = arguments[++i];
        } else if (argument == "--frames") {
            const std::string& text = arguments[++i];
            std::uint64_t frames = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), frames);
            if (error != std::errc{} || end != text.data() + text.size() || frames == 0) {
                return Error{"--frames needs a whole number above 0, not '" + text + "'"};
            }
            options.run.max_frames = frames;
        } else {
            return Error{"unknown argument '" + argument + "'"};
        }
    }
    if (options.run.max_frames && !options.run.screenshot) {
        return Error{"--frames goes with --screenshot"};
    }
    if (options.run.screenshot && !options.run.max_frames) options.run.max_frames = 3;
    return options;
}

// `launcher` starts helpers at the game's priority, `below_game` below it.
int play(const WindowOptions& options, const std::shared_ptr<shader_gate::Gate>& gate,
         const std::filesystem::path& program, const shader_gate::Launcher& launcher,
         const shader_gate::Launcher& below_game) {
    app::GameSetup setup = game_setup(gate, program);
    // The window's level and samples are drawn in helpers too. A screenshot
    // of the first frames shows the start-up level, the node graph's own
    // shader, drawn here: a picture from a helper could still be on its way.
    // They run below the game, so that no shader can starve the window.
    if (!options.run.screenshot) {
        setup.live = app::LiveHelpers::make(below_game);
    }
    // So are the recordings, each in a helper of its own.
    setup.recordings.launch = launcher;
    const app::LiveHelpers live = setup.live;
    if (!setup.data_folder) {
        spdlog::warn("Neither XDG_DATA_HOME nor HOME is set: the player's work is not saved");
    }
    auto [state, startup] = app::new_game(std::move(setup));
    ui::Runtime<app::Glintvale, app::Message> runtime(std::move(state), std::move(startup),
                                                      app::update, ui::Host::Window);
    ui::WindowSettings settings;
    settings.title = std::string(app::k_title);
    const ui::Application<app::Glintvale, app::Message> application{app::view, app::subscription};
    const auto ran = ui::run_application(settings, runtime, application, options.run);
    runtime.dispatch(app::message::WindowClosed{});
    gate->stop();
    if (live) {
        live.drawer->stop();
        live.sampler->stop();
    }
    if (!ran) {
        spdlog::error("{}", ran.error());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    // First, while this process has a single thread and no device.
    auto zygote = shader_gate::Zygote::start(app::serve_helper);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    gpu::init_logging();
    if (!zygote) spdlog::error("{}", zygote.error());
    const shader_gate::Launcher launcher = gate_launcher(zygote, shader_gate::Priority::Game);
    auto gate = std::make_shared<shader_gate::Gate>(launcher);
    // This very program, even should its file be replaced meanwhile.
    const std::filesystem::path program = "/proc/self/exe";

    if (!arguments.empty() && arguments[0] == "verify") {
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        auto options = app::parse_verify_options(rest);
        if (!options) {
            std::cerr << "glintvale verify: " << options.error() << "\n"
                      << app::verify_usage() << "\n";
            return app::k_exit_usage;
        }
        // The recording's progress line only on a terminal.
        options.value().show_progress = ::isatty(STDERR_FILENO) == 1;
        const int status =
            app::verify(options.value(), game_setup(gate, program), std::cout, std::cerr);
        gate->stop();
        return status;
    }

    const auto options = parse_window_options(arguments);
    if (!options) {
        std::cerr << "glintvale: " << options.error() << "\n" << k_usage;
        return app::k_exit_usage;
    }
    return play(options.value(), gate, program, launcher,
                gate_launcher(zygote, shader_gate::Priority::BelowGame));
}
