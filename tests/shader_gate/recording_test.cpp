// A recording followed in its helper process: progress reported frame by
// frame, the file's summary or the helper's reason, and a helper killed
// when it stops making progress, takes too long, dies, speaks out of turn
// or is stopped. The helpers here are scripted (their request's body says
// what to do) and forked by a zygote each test starts from its main thread,
// as launch_test does.
#include "shader_gate/recording.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/posix.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/verdict.hpp"

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;
using Kind = RecordingFailure::Kind;

bool say(const HelperMessage& message) {
    return write_all(STDOUT_FILENO, frame(encode_message(message))).has_value();
}

// Greets, reads one recording request and acts out its body:
//   "write"    three frames, then the file written
//   "hang"     one frame, then nothing
//   "crawl"    a frame every 20 ms, for ever
//   "die"      one frame, then killed
//   "refuse"   the helper's reason for no file
//   "garble"   a greeting again, out of turn
int scripted_helper() {
    if (!say(Ready{})) return 1;
    FrameReader reader;
    std::array<char, 4096> chunk{};
    std::optional<std::string> payload;
    while (!payload) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got <= 0) return 2;
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        auto next = reader.next();
        if (!next) return 3;
        payload = std::move(next).value();
    }
    auto request = decode_any_request(*payload);
    if (!request) return 4;
    const auto* run = std::get_if<RecordRun>(&request.value());
    if (run == nullptr) return 5;
    const std::string& script = run->body;
    if (script == "write") {
        for (std::uint32_t frame = 1; frame <= 3; ++frame) say(RecordProgress{frame, frame * 6});
        say(RecordWritten{3, static_cast<std::uint32_t>(run->path.size())});
    } else if (script == "hang") {
        say(RecordProgress{1, 0});
        while (true) ::pause();
    } else if (script == "crawl") {
        for (std::uint32_t frame = 1;; ++frame) {
            if (!say(RecordProgress{frame, frame * 6})) return 6;
            std::this_thread::sleep_for(20ms);
        }
    } else if (script == "die") {
        say(RecordProgress{1, 0});
        ::raise(SIGKILL);
    } else if (script == "refuse") {
        say(Verdict{Verdict::Kind::Unavailable, "cannot write the recording: Not a directory",
                    std::nullopt});
    } else if (script == "garble") {
        say(Ready{});
    }
    // Waits for the game to close its end.
    while (::read(STDIN_FILENO, chunk.data(), chunk.size()) > 0) {
    }
    return 0;
}

RecordRun run_of(std::string script) {
    return RecordRun{.size = 512,
                     .max_steps = 8640,
                     .path = "/nowhere/ramp.gif",
                     .level = "Ramp",
                     .body = std::move(script)};
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        auto started = Zygote::start(scripted_helper);
        ASSERT_TRUE(started) << started.error();
        zygote_ = std::move(started).value();
    }

    // A helper with budgets the scripts are measured against.
    RecordingHelper helper(std::chrono::milliseconds progress = 20s,
                           std::chrono::milliseconds whole = 60s) const {
        return RecordingHelper(Zygote::launcher(zygote_), RecordingLimits{.start_budget = 20s,
                                                                          .progress_budget = progress,
                                                                          .whole_budget = whole});
    }

    std::shared_ptr<Zygote> zygote_;
};

TEST_F(Recording, ReportsEachFrameThenTheFileWritten) {
    RecordingHelper recording = helper();
    std::vector<RecordProgress> seen;
    auto written = recording.record(run_of("write"),
                                    [&](const RecordProgress& taken) { seen.push_back(taken); });
    ASSERT_TRUE(written) << written.error().text;
    EXPECT_EQ(written.value(), (RecordWritten{3, 17})) << "the request's path reached the helper";
    EXPECT_EQ(seen, (std::vector<RecordProgress>{{1, 6}, {2, 12}, {3, 18}}));
}

TEST_F(Recording, EndsWithoutAFileForEachWayAHelperFails) {
    struct Case {
        std::string script;
        std::chrono::milliseconds progress;
        std::chrono::milliseconds whole;
        Kind kind;
        std::string text;
    };
    const std::vector<Case> cases{
        {"hang", 1500ms, 60s, Kind::Stalled,
         "no frame was drawn for 1500 ms, so the recording was stopped (the shader draws too "
         "slowly)"},
        // Each frame puts the stall off, but nothing keeps a recording going
        // for ever.
        {"crawl", 1s, 3s, Kind::TooLong, "the recording took longer than 3 s, so it was stopped"},
        {"die", 20s, 60s, Kind::Unavailable,
         "the recording helper stopped: it closed its output (it was killed by signal 9 "
         "(Killed))"},
        {"refuse", 20s, 60s, Kind::Failed, "cannot write the recording: Not a directory"},
        {"garble", 20s, 60s, Kind::Unavailable, "the recording helper answered out of turn"},
    };
    for (const Case& c : cases) {
        RecordingHelper recording = helper(c.progress, c.whole);
        auto written = recording.record(run_of(c.script));
        ASSERT_FALSE(written) << c.script;
        EXPECT_EQ(written.error().kind, c.kind) << c.script << ": " << written.error().text;
        EXPECT_EQ(written.error().text, c.text) << c.script;
    }
}

TEST_F(Recording, StopEndsAHelperThatWouldNeverAnswer) {
    // Budgets no test waits out: only the stop can end it.
    RecordingHelper recording = helper(1h, 2h);
    std::promise<void> first_frame;
    auto ended = std::async(std::launch::async, [&] {
        return recording.record(run_of("hang"),
                                [&](const RecordProgress&) { first_frame.set_value(); });
    });
    ASSERT_EQ(first_frame.get_future().wait_for(20s), std::future_status::ready)
        << "the helper never took its first frame";
    recording.stop();
    ASSERT_EQ(ended.wait_for(20s), std::future_status::ready) << "the stop did not end it";
    const auto written = ended.get();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Kind::Stopped) << written.error().text;
}

TEST_F(Recording, AStopBeforeTheRecordingBeginsStopsIt) {
    RecordingHelper recording = helper(1h, 2h);
    recording.stop();
    const auto written = recording.record(run_of("write"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Kind::Stopped);
}

}  // namespace
}  // namespace glintvale::shader_gate
