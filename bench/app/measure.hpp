// What the game's benchmarks share: medians and 95th percentiles of manual
// timings, child processes with a report pipe and a control pipe, and what
// /proc says about a process (CPU time, peak resident memory).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shader_gate/helper/serve.hpp"
#include "shader_gate/launch.hpp"
#include "support/proc.hpp"

extern char** environ;

namespace glintvale::bench {

// The shader gate's helpers forked as the game forks them (launch.hpp): from
// a zygote that start_gate_zygote() forks first thing in main.
inline std::shared_ptr<shader_gate::Zygote>& gate_zygote() {
    static std::shared_ptr<shader_gate::Zygote> zygote;
    return zygote;
}

inline void start_gate_zygote() {
    auto started = shader_gate::Zygote::start(shader_gate::serve_standard_streams);
    if (started) gate_zygote() = std::move(started).value();
}

inline shader_gate::Launcher gate_launcher(
    shader_gate::Priority priority = shader_gate::Priority::Game) {
    if (gate_zygote()) return shader_gate::Zygote::launcher(gate_zygote(), priority);
    return []() -> Result<shader_gate::Launched> { return Error{"no zygote"}; };
}

// This program, to spawn again as a session.
inline std::filesystem::path own_executable() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

using Clock = std::chrono::steady_clock;

// Nanoseconds on the monotonic clock, which every process of the machine
// shares: a child's instants compare with the parent's.
inline std::int64_t nanoseconds(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

inline Clock::time_point from_nanoseconds(std::int64_t ns) {
    return Clock::time_point(std::chrono::nanoseconds(ns));
}

inline double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Summary {
    double median = 0.0;
    double p95 = 0.0;  // nearest rank
    double max = 0.0;
    std::size_t count = 0;
};

inline Summary summarize(std::vector<double> samples) {
    Summary summary;
    summary.count = samples.size();
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    summary.p95 = samples[std::max<std::size_t>(rank, 1) - 1];
    summary.max = samples.back();
    return summary;
}

// Counters `<name>_median`, `<name>_p95` (and `<name>_n` once per name).
inline void report(benchmark::State& state, const std::string& name,
                   const std::vector<double>& samples) {
    const Summary summary = summarize(samples);
    state.counters[name + "_median"] = summary.median;
    state.counters[name + "_p95"] = summary.p95;
    state.counters[name + "_n"] = static_cast<double>(summary.count);
}

// --- /proc -------------------------------------------------------------------

using test_support::stat_field;

// User plus system CPU time of `pid`, in milliseconds: utime (14) and stime (15).
inline std::optional<double> cpu_milliseconds(pid_t pid) {
    const auto user = stat_field(pid, 14);
    const auto system = stat_field(pid, 15);
    if (!user || !system) return std::nullopt;
    return (*user + *system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A field of /proc/<pid>/status in kilobytes ("VmHWM", "VmRSS").
inline std::optional<double> status_kilobytes(pid_t pid, const std::string& key) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    }
    return std::nullopt;
}

using test_support::children_of;

// --- Child processes --------------------------------------------------------

// A process started with its standard input from a control pipe and
// descriptor 3 writing into a report pipe; its standard output goes nowhere.
class Child {
  public:
    // `environment` entries ("NAME=value") replace or add to this process's.
    // A quiet child's standard error goes nowhere too.
    static std::optional<Child> spawn(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {},
                                      bool quiet = false) {
        int reports[2];
        int control[2];
        if (pipe2(reports, O_CLOEXEC) != 0) return std::nullopt;
        if (pipe2(control, O_CLOEXEC) != 0) return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, control[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, reports[1], 3);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable(*entry);
            const auto name = variable.substr(0, variable.find('=') + 1);
            const bool replaced =
                std::any_of(environment.begin(), environment.end(),
                            [&](const std::string& given) { return given.rfind(name, 0) == 0; });
            if (!replaced) variables.push_back(variable);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        Child child;
        child.started_ = Clock::now();
        const int failed =
            posix_spawnp(&child.pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(reports[1]);
        close(control[0]);
        child.reports_ = reports[0];
        child.control_ = control[1];
        if (failed != 0) {
            child.pid_ = -1;
            return std::nullopt;
        }
        return child;
    }

    Child(Child&& other) noexcept { *this = std::move(other); }
    Child& operator=(Child&& other) noexcept {
        std::swap(pid_, other.pid_);
        std::swap(reports_, other.reports_);
        std::swap(control_, other.control_);
        std::swap(buffer_, other.buffer_);
        started_ = other.started_;
        peak_kilobytes_ = other.peak_kilobytes_;
        succeeded_ = other.succeeded_;
        return *this;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reports_ >= 0) close(reports_);
        if (control_ >= 0) close(control_);
    }

    [[nodiscard]] pid_t pid() const { return pid_; }
    // Just before the process was spawned.
    [[nodiscard]] Clock::time_point started() const { return started_; }
    // The highest VmHWM `finish` saw, in kilobytes.
    [[nodiscard]] double peak_kilobytes() const { return peak_kilobytes_; }
    // True when `finish` saw it exit by itself with status 0.
    [[nodiscard]] bool succeeded() const { return succeeded_; }

    // The next report line, or none when `deadline` passed or the child
    // closed its end.
    std::optional<std::string> line(Clock::time_point deadline) {
        while (true) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{reports_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char bytes[4096];
            const ssize_t got = read(reports_, bytes, sizeof bytes);
            if (got <= 0) return std::nullopt;
            buffer_.append(bytes, static_cast<std::size_t>(got));
        }
    }

    void tell(const std::string& text) const {
        const std::string line = text + "\n";
        [[maybe_unused]] const ssize_t written = write(control_, line.data(), line.size());
    }

    // Closes its standard input and waits up to `limit` for it to leave (then
    // kills it); its resource usage, its reaped children included. Its
    // ru_maxrss is no measure of the child: a spawned process keeps the peak
    // of the memory it was spawned from, this process's. `peak_kilobytes`
    // holds the last VmHWM read while the child waited.
    std::optional<rusage> finish(std::chrono::milliseconds limit) {
        if (control_ >= 0) close(control_);
        control_ = -1;
        const auto deadline = Clock::now() + limit;
        rusage usage{};
        int status = 0;
        while (true) {
            if (auto hwm = status_kilobytes(pid_, "VmHWM")) {
                peak_kilobytes_ = std::max(peak_kilobytes_, *hwm);
            }
            const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
            if (done == pid_) {
                succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            if (done < 0) return std::nullopt;
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                wait4(pid_, &status, 0, &usage);
                break;
            }
            usleep(2000);
        }
        pid_ = -1;
        return usage;
    }

  private:
    Child() = default;
    pid_t pid_ = -1;
    int reports_ = -1;
    int control_ = -1;
    std::string buffer_;
    Clock::time_point started_;
    double peak_kilobytes_ = 0.0;
    bool succeeded_ = false;
};

}  // namespace glintvale::bench
