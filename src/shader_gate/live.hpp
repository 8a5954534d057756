// The game's live use of the player's shader, all of it in a helper process
// of the gate's kind: the whole level drawn for the window and handed over
// through shared memory, and the 3 x 3 samples of the automaton and the
// inspector read back. The game's own process never runs the player's
// shader; it shows the last level image handed over.
//
// Every request has a deadline. A helper that misses one is killed, and the
// next request starts a fresh helper, gives it the shader again and maps a
// fresh image: meanwhile the game keeps what it had. The game runs two of
// these, one drawing levels and one sampling, so that a sample never waits
// behind a level draw.
//
// Pure: base and POSIX (shm_open, mmap); the uniforms travel as bytes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "shader_gate/budgets.hpp"
#include "shader_gate/helper_process.hpp"
#include "shader_gate/launch.hpp"

namespace glintvale::shader_gate {

struct LiveLimits {
    std::chrono::milliseconds start_budget{budget::k_start};
    // A shader into use: the compile, the pipeline and the driver's compile
    // at its first draw, the same steps the gate gives these budgets for.
    std::chrono::milliseconds shader_budget{budget::k_compile + budget::k_first_draw};
    // One whole-level draw and its hand-over, some 10 ms normally. The gate
    // lets through shaders that draw the level within its draw budget;
    // sixteen times that leaves room for a machine busy with other work
    // (over 2 s were seen), and a shader slower still stalls nothing but the
    // level it would show.
    std::chrono::milliseconds level_budget{16 * budget::k_draw};
    // One 3 x 3 sample, or one step of a run: a fraction of a
    // millisecond normally, but a quarter of a second was seen on a machine
    // busy with other work. A shader turning slow is caught by the level
    // picture first (it draws every pixel the sample draws, and a hundred
    // thousand more); this deadline only keeps a stuck helper from holding
    // the window longer.
    std::chrono::milliseconds sample_budget{1000};
    // The shared image's size: 1024 x 1024 RGBA8.
    std::size_t image_bytes = std::size_t{1024} * 1024 * 4;
};

// Why a live request gave nothing.
struct LiveFailure {
    enum class Kind {
        TooSlow,      // the deadline passed; the helper was killed
        Refused,      // the shader does not compile or form a pipeline here
        Unavailable,  // no helper, or it broke
    };
    Kind kind;
    std::string text;
    // TooSlow: the budget that was missed.
    std::chrono::milliseconds budget{0};
};

struct LiveStats {
    std::uint64_t helpers_started = 0;
    std::uint64_t levels_drawn = 0;
    std::uint64_t samples = 0;
    std::uint64_t steps = 0;  // steps of runs taken
};

// What a helper is for. One that samples also takes the runs' steps, and
// reads a static text's whole level back as the text comes into use, for
// its steps to read; one that draws the window's levels skips that read,
// which would only lengthen the wait for a new text's first picture.
enum class LiveRole { Draws, Samples };

class LiveHelper {
  public:
    explicit LiveHelper(Launcher launch, LiveLimits limits = {}, LiveRole role = LiveRole::Samples);
    ~LiveHelper();
    LiveHelper(const LiveHelper&) = delete;
    LiveHelper& operator=(const LiveHelper&) = delete;

    // The shader every later draw and sample uses (the player's body,
    // without the header). Blocks; thread-safe, one request at a time.
    Status<LiveFailure> use_shader(std::string_view body);
    // The whole level drawn by `body` with `uniforms`, rows top first, as
    // the helper handed it over. A body other than the one in use is put in
    // use first (within the shader budget).
    Result<std::vector<std::uint8_t>, LiveFailure> draw_level(std::string_view body,
                                                              std::string_view uniforms);
    // The 3 x 3 sample drawn by `body` with `uniforms`, rows top first.
    Result<std::vector<std::uint8_t>, LiveFailure> sample(std::string_view body,
                                                          std::string_view uniforms);

    // For requests made on behalf of the text in force, which may arrive
    // after it was replaced: a body other than the one in use is refused
    // (Unavailable) rather than put in use; a helper without a body yet
    // takes this one.
    //
    // The sample of `sample`.
    Result<std::vector<std::uint8_t>, LiveFailure> sample_in_use(std::string_view body,
                                                                 std::string_view uniforms);
    // Steps of a run taken by `body` (framing.hpp's StepRun). The deadline
    // is a sample's plus the request's work budget: the helper ends a batch
    // once its steps have taken that budget, so only a step slower than a
    // sample's deadline misses it, and a TooSlow failure names the sample
    // budget.
    Result<Steps, LiveFailure> step_run(std::string_view body, const StepRun& request);

    // Whether the helper runs with `body` in use and serves no request now.
    [[nodiscard]] bool ready_for(std::string_view body);

    // A body the helper refuses (it does not compile, or forms no pipeline)
    // leaves the one it held before in use: later requests with that body
    // are served at once, without giving it again.

    // Kills the helper; every later request is Unavailable. For a game that
    // is closing; from any thread.
    void stop();

    // Gives up on `body`, found wanting elsewhere while this helper takes it:
    // a request with it that was made before this call and still waits for
    // its turn asks nothing (Unavailable), and with `kill_served` one being
    // served ends at once as Unavailable too, its helper killed (the next
    // request starts a fresh one). Requests made later are served. From any
    // thread.
    void abandon(std::string_view body, bool kill_served);

    [[nodiscard]] LiveStats stats() const;
    [[nodiscard]] const LiveLimits& limits() const { return limits_; }

  private:
    // The shared image, mapped here; the helper maps it by name.
    struct Image {
        void* address = nullptr;
        std::size_t bytes = 0;
    };

    // A running helper with the current shader and a mapped image.
    Status<LiveFailure> ready();
    // `body` in use, or put in use first.
    void put_in_use(std::string_view body);
    // ready() for `body` when it is the body in use (or none is): what
    // sample_in_use and step_run ask first.
    Status<LiveFailure> ready_in_use(std::string_view body);
    // One request and its one answer within `budget`; a missed deadline
    // kills the helper.
    Result<HelperMessage, LiveFailure> ask(const AnyRequest& request,
                                           std::chrono::milliseconds budget);
    Status<LiveFailure> expect_done(const AnyRequest& request, std::chrono::milliseconds budget);
    Result<std::vector<std::uint8_t>, LiveFailure> ask_sample(std::string_view uniforms);
    // The helper runs with `body` in use.
    [[nodiscard]] bool holds(std::string_view body) const;
    void unmap();

    // The request being served, and the bodies given up on with the last
    // ticket taken then: a request with such a body and a ticket up to that
    // one asks nothing.
    class Serving;
    struct Abandoned {
        std::string body;
        std::uint64_t up_to = 0;
    };
    std::atomic<std::uint64_t> tickets_{0};
    std::mutex serving_mutex_;
    std::optional<std::string> serving_;
    bool served_killed_ = false;  // abandon() killed the helper serving it
    std::vector<Abandoned> abandoned_;

    const LiveLimits limits_;
    const LiveRole role_;
    std::mutex mutex_;  // one request at a time
    HelperProcess helper_;
    std::optional<std::string> shader_;  // the body in use, once one is
    bool shader_sent_ = false;           // the running helper has it
    std::optional<std::string> held_;    // the body the running helper accepted last
    // What the running helper still does after its last answer (it reads a
    // static text's level), added to the next request's deadline.
    std::chrono::milliseconds owed_{0};
    Image image_;
    std::atomic<bool> stopped_{false};
    mutable std::mutex stats_mutex_;
    LiveStats stats_;
};

}  // namespace glintvale::shader_gate
