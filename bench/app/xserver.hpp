// An Xvfb server started fresh for one measurement, and what it cost.
//
// What an X server without a GPU spends on a frame depends on what its
// clients did before (its allocator keeps what they taught it), so every
// window benchmark runs on a server of its own, started for it: the state a
// player's software X server (Xvfb, Xvnc, a remote desktop) is in when the
// game is the first program to draw on it. While one is current, DISPLAY
// names it, for this process and for the processes it starts.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "measure.hpp"

namespace glintvale::bench {

// The screen every window benchmark uses.
inline constexpr const char* k_screen = "1920x1080x24";
// What the benchmarks' labels say about the server they ran on.
inline constexpr const char* k_server_label = "fresh Xvfb 1920x1080x24";

// Minor page faults of `pid` so far: minflt (10).
inline std::optional<double> minor_faults(pid_t pid) { return stat_field(pid, 10); }

// The CPU time and minor page faults a process has spent so far.
struct Spent {
    double cpu_ms = 0.0;
    double minor_faults = 0.0;

    static Spent of(pid_t pid) {
        return {cpu_milliseconds(pid).value_or(0.0), bench::minor_faults(pid).value_or(0.0)};
    }
    Spent operator-(const Spent& earlier) const {
        return {cpu_ms - earlier.cpu_ms, minor_faults - earlier.minor_faults};
    }
};

class FreshXServer {
  public:
    // Starts Xvfb; it picks a free display number itself and writes it once
    // it accepts connections. None when Xvfb is missing or did not start.
    static std::optional<FreshXServer> start() {
        auto child = Child::spawn(
            {"Xvfb", "-displayfd", "3", "-screen", "0", k_screen, "-nolisten", "tcp", "-noreset"},
            {}, true);
        if (!child) return std::nullopt;
        const auto number = child->line(Clock::now() + std::chrono::seconds(20));
        if (!number || number->empty()) return std::nullopt;
        FreshXServer server(std::move(*child), ":" + *number);
        return server;
    }

    FreshXServer(FreshXServer&& other) noexcept
        : server_(std::move(other.server_)),
          display_(std::move(other.display_)),
          saved_display_(std::move(other.saved_display_)) {
        other.server_.reset();
        other.saved_display_.reset();
    }
    FreshXServer& operator=(FreshXServer&&) = delete;
    FreshXServer(const FreshXServer&) = delete;
    FreshXServer& operator=(const FreshXServer&) = delete;
    ~FreshXServer() {
        if (!server_ || server_->pid() <= 0) return;
        restore_display();
        // Asked to leave, the server removes its lock file and socket.
        kill(server_->pid(), SIGTERM);
        server_->finish(std::chrono::seconds(5));
    }

    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] pid_t pid() const { return server_->pid(); }
    [[nodiscard]] Spent spent() const { return Spent::of(pid()); }

    // Points DISPLAY at this server until it is gone.
    void make_current() {
        if (!saved_display_) {
            const char* previous = std::getenv("DISPLAY");
            saved_display_ = previous != nullptr ? std::string(previous) : std::string();
        }
        setenv("DISPLAY", display_.c_str(), 1);
    }

  private:
    FreshXServer(Child child, std::string display)
        : server_(std::move(child)), display_(std::move(display)) {}

    void restore_display() {
        if (!saved_display_) return;
        if (saved_display_->empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", saved_display_->c_str(), 1);
        }
    }

    std::optional<Child> server_;
    std::string display_;
    std::optional<std::string> saved_display_;
};

// Counters `xserver_cpu_ms_per_frame` and `xserver_faults_per_frame`: what
// the server spent between two readings, over the frames presented between
// them.
inline void report_server(benchmark::State& state, const Spent& spent, double frames) {
    if (frames <= 0.0) return;
    state.counters["xserver_cpu_ms_per_frame"] = spent.cpu_ms / frames;
    state.counters["xserver_faults_per_frame"] = spent.minor_faults / frames;
}

}  // namespace glintvale::bench
