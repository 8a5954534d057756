// The real `glintvale` program in the test's X server, played through
// xdotool: a fixture that starts it with the debug log on, its output in a
// file and a data folder of the test's own (XDG_DATA_HOME), waits for its
// first complete picture and ends it (and its shader gate's helper, which
// shares its process group) after the test; a test may also close its
// window as a player does and start it again. Waiting is
// always polling for something the player could see or the log says, up to a
// generous deadline that only catches a hang.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/scratch_folder.hpp"
#include "ui/screenshot.hpp"

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macros that clash with names used here.
#undef Status
#undef None

extern char** environ;

namespace glintvale::app::testing {

using ui::testing::Rgb8;
using ui::testing::Screenshot;
using namespace std::chrono_literals;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the game puts things in its 1920 x 1080 window (view.cpp): the level
// row and the control row are one 24-pixel Inconsolata frame high (39 px),
// the node editor's panel 800 px, and the code editor the rest of the left
// column.
namespace layout {
inline constexpr int k_left_width = 896;
inline constexpr Rect k_level{896, 0, 1024, 1024};
inline constexpr Rect k_status_text{896 + 10 + 60 + 4, 1034, 1024 - 74, 46};
// The sample preview: the window's last 60 rows, over the level's by 4; the
// level's parts beside it.
inline constexpr Rect k_preview{896 + 10, 1020, 60, 60};
inline constexpr Rect k_level_above_preview{896, 0, 1024, 1020};
inline constexpr Rect k_level_right_of_preview{896 + 70, 1020, 1024 - 70, 4};
inline constexpr Rect k_editor{0, 40, 896, 200};
// The editor's first line of text, right of the gutter's line numbers.
inline constexpr Rect k_editor_first_line{66, 45, 830, 30};
inline constexpr Rect k_editor_gutter{0, 40, 60, 200};
inline constexpr Rect k_control_row{0, 1042, 896, 38};
// The node editor's panel, between the editor and the control row: below the
// level row and the 202 pixels the code editor keeps (1080 - 39 - 800 - 39).
inline constexpr Rect k_node_editor_panel{0, 241, 896, 800};
// Inside it, clear of its edges.
inline constexpr Rect k_node_panel{0, 250, 896, 780};
// Points inside widgets, for clicks.
inline constexpr int k_load_solution_x = 820, k_load_solution_y = 20;
inline constexpr int k_run_x = 875, k_run_y = 1060;
inline constexpr int k_editor_x = 400, k_editor_y = 150;
}  // namespace layout

// A level point (x right, y up, 0..1024) on the screen.
inline std::pair<int, int> level_to_screen(int x, int y) {
    return {layout::k_level.x + x, layout::k_level.y + layout::k_level.height - y};
}

inline int channel_distance(Rgb8 a, Rgb8 b) {
    int most = 0;
    for (int i = 0; i < 3; ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

inline bool near(Rgb8 a, Rgb8 b, int tolerance = 3) {
    return channel_distance(a, b) <= tolerance;
}

// Pixels of `rect` within `tolerance` of `colour`.
inline int count(const Screenshot& shot, Rect rect, Rgb8 colour, int tolerance = 3) {
    int found = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (near(shot.at(x, y), colour, tolerance)) ++found;
        }
    }
    return found;
}

// Pixels of `rect` that differ between two screenshots by more than
// `tolerance` in some channel.
inline int differing(const Screenshot& a, const Screenshot& b, Rect rect, int tolerance = 0) {
    int found = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (channel_distance(a.at(x, y), b.at(x, y)) > tolerance) ++found;
        }
    }
    return found;
}

// The smallest rectangle around the pixels of `rect` within `tolerance` of
// `colour`; empty when there are none.
inline Rect bounds_of(const Screenshot& shot, Rect rect, Rgb8 colour, int tolerance = 3) {
    int left = rect.x + rect.width, top = rect.y + rect.height, right = rect.x - 1,
        bottom = rect.y - 1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (!near(shot.at(x, y), colour, tolerance)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

inline int area(Rect rect) {
    return rect.width * rect.height;
}

// The theme's colours as the window shows them (ui/theme.hpp).
inline constexpr Rgb8 k_background{31, 31, 40};
inline constexpr Rgb8 k_surface{42, 42, 55};
inline constexpr Rgb8 k_editor_background{13, 13, 13};
inline constexpr Rgb8 k_danger{195, 64, 67};
inline constexpr Rgb8 k_success{118, 148, 106};
inline constexpr Rgb8 k_primary{126, 156, 216};
inline constexpr Rgb8 k_magenta{255, 0, 255};
// The editor's selection, the primary colour at 35 % over its background.
inline constexpr Rgb8 k_selection{53, 63, 84};

// Free at time 0, so the gate accepts it; its cost grows with the time:
// every step of a run costs more, and from a recording's second frame on a
// whole level takes minutes to draw.
inline constexpr const char* k_slowing =
    "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { var s = 0.0; let n = "
    "u32(uniforms.time * 2000000.0); for (var i = 0u; i < n; i++) { s += sin(f32(i) * "
    "in.xy.x); } return vec4<f32>(fract(s), 0.5, 1.0, 1.0); }";

// The test's X server: screenshots straight from the root window (an
// ImageMagick `import` takes half a second, a poll wants them quicker), and
// its keyboard set not to repeat: a key held down until the screen shows its
// effect must act once.
class XServer {
  public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        if (display_ != nullptr) {
            XAutoRepeatOff(display_);
            XSync(display_, False);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    bool open() const { return display_ != nullptr; }

    std::optional<Screenshot> screenshot() const {
        if (display_ == nullptr) return std::nullopt;
        XWindowAttributes root{};
        const Window window = DefaultRootWindow(display_);
        XGetWindowAttributes(display_, window, &root);
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(root.width),
                                  static_cast<unsigned>(root.height), AllPlanes, ZPixmap);
        if (image == nullptr) return std::nullopt;
        Screenshot shot;
        shot.width = image->width;
        shot.height = image->height;
        shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
        const auto shift = [](unsigned long mask) {
            int bits = 0;
            while (mask != 0 && (mask & 1UL) == 0) {
                mask >>= 1;
                ++bits;
            }
            return bits;
        };
        // The image's own masks are unset for a window's ZPixmap: the
        // visual's say where each channel is.
        const Visual& visual = *root.visual;
        const int red = shift(visual.red_mask);
        const int green = shift(visual.green_mask);
        const int blue = shift(visual.blue_mask);
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = {
                    static_cast<std::uint8_t>(pixel >> red),
                    static_cast<std::uint8_t>(pixel >> green),
                    static_cast<std::uint8_t>(pixel >> blue)};
            }
        }
        XDestroyImage(image);
        return shot;
    }

    // Asks the window to close, as a window manager's close button does.
    bool close_window(unsigned long window) const {
        if (display_ == nullptr) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
        XSync(display_, False);
        return sent;
    }

  private:
    ::Display* display_;
};

// Runs `argv` without a shell and waits for it; true when it exited with 0.
inline bool run_command(const std::vector<std::string>& argv, std::string* output = nullptr) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipe_ends[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        if (::pipe(pipe_ends) != 0) return false;
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        ::close(pipe_ends[1]);
        char buffer[4096];
        ssize_t got = 0;
        while (spawned == 0 && (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
            output->append(buffer, static_cast<std::size_t>(got));
        }
        ::close(pipe_ends[0]);
    }
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Calls `condition` until it holds or `timeout` passes; whether it held.
inline bool poll_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds interval = 50ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

class GameWindow : public ::testing::Test {
  protected:
    static constexpr std::chrono::milliseconds k_timeout = 60s;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name_ = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name_) {
            if (c == '/') c = '_';
        }
        log_path_ = folder_ / (name_ + ".log");
        data_home_ = folder_ / (name_ + "-data");
        ASSERT_TRUE(display_.open())
            << "no X display (DISPLAY is " << std::getenv("DISPLAY") << ")";
        ASSERT_NO_FATAL_FAILURE(before_start());
        ASSERT_NO_FATAL_FAILURE(start());
    }

    void TearDown() override {
        if (HasFailure()) keep_screen("end");
        stop();
        if (HasFailure()) {
            std::cout << "The game's output (" << log_path_.string() << "):\n" << log() << "\n";
            scratch_.keep();  // the log and the screens, to be looked at
        }
    }

    // --- The log -----------------------------------------------------------

    std::string log() const {
        std::ifstream file(log_path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The end of the log now: later lines are what happened after it.
    std::size_t mark() const { return log().size(); }

    // The run states the log reports after `from`, in order.
    std::vector<std::string> run_states_since(std::size_t from) const {
        const std::string text = log();
        std::vector<std::string> states;
        constexpr std::string_view k_prefix = "run state: ";
        for (auto at = text.find(k_prefix, from); at != std::string::npos;
             at = text.find(k_prefix, at + 1)) {
            const auto begin = at + k_prefix.size();
            const auto end = text.find_first_of("\r\n", begin);
            states.push_back(text.substr(begin, end - begin));
        }
        return states;
    }

    // The run state now: the last one the log reports, or Stopped, the state
    // at start, when it reports none. A change is logged; a compile that
    // leaves the state as it was logs nothing.
    std::string run_state_now() const {
        const std::vector<std::string> states = run_states_since(0);
        return states.empty() ? std::string("Stopped") : states.back();
    }

    // Waits until the log reports run state `state` after `from`.
    bool wait_for_state(std::string_view state, std::size_t from,
                        std::chrono::milliseconds timeout = k_timeout) const {
        return poll_until(
            [&] {
                for (const std::string& seen : run_states_since(from)) {
                    if (seen == state) return true;
                }
                return false;
            },
            timeout);
    }

    // --- The screen --------------------------------------------------------

    std::optional<Screenshot> screenshot() const { return display_.screenshot(); }

    // Takes screenshots until one satisfies `condition`, which it returns
    // (the last one taken when none did).
    std::optional<Screenshot> wait_for_screen(
        const std::function<bool(const Screenshot&)>& condition, bool& held,
        std::chrono::milliseconds timeout = k_timeout) const {
        std::optional<Screenshot> last;
        held = poll_until(
            [&] {
                last = screenshot();
                return last && condition(*last);
            },
            timeout, 20ms);
        return last;
    }

    // Keeps a screenshot taken earlier as a PPM next to the log, for a
    // failure.
    void keep_shot(const Screenshot& shot, const std::string& what) const {
        std::ofstream file(folder_ / (name_ + "-" + what + ".ppm"), std::ios::binary);
        file << "P6\n" << shot.width << " " << shot.height << "\n255\n";
        file.write(reinterpret_cast<const char*>(shot.pixels.data()),
                   static_cast<std::streamsize>(shot.pixels.size() * sizeof(Rgb8)));
    }

    // Keeps a copy of the screen as a PNG next to the log, for a failure.
    void keep_screen(const std::string& what) const {
        ui::testing::save_screen((folder_ / (name_ + "-" + what + ".png")).string());
    }

    // --- Input -------------------------------------------------------------

    static bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return run_command(arguments);
    }

    // The X server handles one client's requests in order, so the click
    // lands where the pointer was moved. (xdotool's --sync would wait a long
    // time for a move to where the pointer already is.)
    static bool click(int x, int y) {
        return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }

    static bool move_mouse(int x, int y) {
        return xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    }

    // Types characters, which the window queues, so none is lost while it is
    // busy. Keep to one line: Return is a key, not a character.
    static bool type(const std::string& text) {
        return xdotool({"type", "--delay", "15", "--", text});
    }

    // Taps `keys` (xdotool's spelling, "ctrl+a") and waits until `condition`
    // holds for the screen. The window queues every press, so a tap that
    // comes and goes within one busy frame still counts once.
    bool press_keys_until(const std::string& keys,
                          const std::function<bool(const Screenshot&)>& condition) const {
        if (!xdotool({"key", keys})) return false;
        bool held = false;
        wait_for_screen(condition, held);
        return held;
    }

    // Clicks into the code editor and selects its whole (non-empty) text.
    void select_all_code() const {
        ASSERT_TRUE(click(layout::k_editor_x, layout::k_editor_y));
        ASSERT_TRUE(press_keys_until("ctrl+a", [](const Screenshot& shot) {
            return count(shot, layout::k_editor_first_line, k_selection, 2) > 100;
        })) << "the editor never showed its text selected";
    }

    // Replaces the editor's text by typing `text`.
    void type_code(const std::string& text) const {
        ASSERT_NO_FATAL_FAILURE(select_all_code());
        ASSERT_TRUE(type(text));
    }

    // Moves the mouse onto a button whose colour at (x, y) is `colour` and
    // waits for its hover shade (15 % lighter): once a frame shows it, every
    // input sent before has been handled. Then moves the mouse to (rest_x,
    // rest_y), off any widget.
    bool wait_for_hover(int x, int y, Rgb8 colour, int rest_x = 400, int rest_y = 600) const {
        if (!move_mouse(x, y)) return false;
        bool held = false;
        wait_for_screen(
            [&](const Screenshot& shot) {
                const Rgb8 now = shot.at(x, y);
                return now[0] > colour[0] + 10 && now[1] > colour[1] + 5 && now[2] > colour[2] + 5;
            },
            held);
        return move_mouse(rest_x, rest_y) && held;
    }

    // The same, with "Load solution" (above its label) when nothing covers it.
    bool wait_for_input_handled() const { return wait_for_hover(742, 5, k_danger); }

    // Types `text` into the editor and waits until the gate accepted it, the
    // run is stopped and the window handles input again.
    void type_accepted_code(const std::string& text) const {
        const std::size_t typed = mark();
        ASSERT_NO_FATAL_FAILURE(type_code(text));
        ASSERT_TRUE(poll_until(
            [&] { return log().find("shader verdict: Accepted\n", typed) != std::string::npos; },
            k_timeout))
            << log().substr(typed);
        // Every text typed on the way may have been superseded before its
        // verdict, so that the state never left Stopped and no change was
        // logged: what counts is the state now.
        ASSERT_TRUE(poll_until([&] { return run_state_now() == "Stopped"; }, k_timeout))
            << "run state " << run_state_now() << "\n" << log().substr(typed);
        ASSERT_TRUE(wait_for_input_handled());
    }

    std::string window_id;

  private:
    void start() {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry(*variable);
            if (entry.starts_with("SPDLOG_LEVEL=") || entry.starts_with("XDG_DATA_HOME=")) {
                continue;
            }
            environment.emplace_back(*variable);
        }
        environment.emplace_back("SPDLOG_LEVEL=debug");
        environment.emplace_back("XDG_DATA_HOME=" + data_home_.string());
        std::vector<char*> env;
        for (std::string& variable : environment) env.push_back(variable.data());
        env.push_back(nullptr);
        std::string program = program_path().string();
        char* argv[] = {program.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // A second start adds to the first one's log.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path_.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A process group of its own, which its gate's helper joins: both end
        // together, whatever the helper is busy with.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, env.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "cannot start " << program;

        ASSERT_TRUE(poll_until(
            [&] {
                std::string found;
                run_command({"xdotool", "search", "--name", "^Glintvale$"}, &found);
                window_id = found.substr(0, found.find('\n'));
                return !window_id.empty();
            },
            k_timeout))
            << "no window titled Glintvale";

        // Complete: the editor font in (with it, the "Load solution" button
        // reaches x = 742), the status line written and the level drawn by
        // the node graph's starting shader, which the level shows until the
        // player first acts in the editor: black (solid) below the middle,
        // white (air) above.
        bool ready = false;
        wait_for_screen(
            [](const Screenshot& drawn) {
                const auto [x, y] = level_to_screen(900, 100);
                const auto [ax, ay] = level_to_screen(900, 900);
                return near(drawn.at(742, 5), k_danger) && near(drawn.at(x, y), Rgb8{0, 0, 0}, 4) &&
                       near(drawn.at(ax, ay), Rgb8{255, 255, 255}, 4) &&
                       count(drawn, layout::k_status_text, k_background) <
                           area(layout::k_status_text);
            },
            ready);
        ASSERT_TRUE(ready) << "the window never showed the level with the editor font";
    }

  protected:
    // The game's process, while it runs.
    pid_t game_pid() const { return pid_; }

    // --- Closing and starting again ----------------------------------------

    // The data home the game is started with; its files are in "glintvale".
    const std::filesystem::path& data_home() const { return data_home_; }

    // Closes the window as a window manager's close button does and waits
    // for the program to end; whether it ended with status 0.
    bool close_window() {
        if (!display_.close_window(std::stoul(window_id))) return false;
        int status = 0;
        const bool ended =
            poll_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, k_timeout, 20ms);
        if (!ended) return false;
        ::kill(-pid_, SIGKILL);  // the gate's helper
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Starts the program again after `close_window`, on the same data home.
    void start_again() { ASSERT_NO_FATAL_FAILURE(start()); }
    // The same on another data home, which starts empty.
    void start_again_with_data_home(const std::filesystem::path& home) {
        data_home_ = home;
        std::filesystem::remove_all(data_home_);
        ASSERT_NO_FATAL_FAILURE(start());
    }

    // Runs before the program first starts, to put files in the data home.
    virtual void before_start() {}

    // The program file started; the build's own unless a test says otherwise.
    virtual std::filesystem::path program_path() const { return GLINTVALE_PROGRAM; }

    // A folder of the test's own, for its log and any files it makes.
    const std::filesystem::path& folder() const { return folder_; }

  private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        int status = 0;
        const bool ended =
            poll_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 10s, 20ms);
        ::kill(-pid_, SIGKILL);  // the helper, and the game if it did not end
        if (!ended) ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    XServer display_;
    pid_t pid_ = -1;
    test_support::ScratchFolder scratch_{"glintvale-window"};
    const std::filesystem::path folder_ = scratch_.path();
    std::filesystem::path log_path_;
    std::filesystem::path data_home_;
    std::string name_;
};

}  // namespace glintvale::app::testing
