// The helper's side in-process, over a socket pair: the order of its
// messages, and how it ends.
#include "shader_gate/helper/serve.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "shader_gate/framing.hpp"
#include "shader_gate/shaders.hpp"

namespace glintvale::shader_gate {
namespace {

using namespace std::chrono_literals;

// A serve() on its own thread, talked to through a socket pair.
class Served : public ::testing::Test {
  protected:
    // Starts serve() with an empty recorder, the state WithoutARecorderARecordingIsRefused depends
    // on. The wrapper macro is needed because a failed ASSERT inside start() only returns from
    // start() itself.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({})); }
    // The test keeps ends[0]; serve() gets ends[1] as both its input and its output. The
    // descriptor is copied into the lambda so that the thread never touches the fixture's array.
    void start(RunRecording record) {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0);
        const int theirs = ends[1];
        exit_code = std::async(std::launch::async, [theirs, record = std::move(record)] {
            return serve(theirs, theirs, record);
        });
    }
    // The order matters. Closing the test's end first gives a serve() that is still reading its
    // end of input, and its own descriptor is closed only after the wait, so that it is not pulled
    // away while in use.
    void TearDown() override {
        ::close(ends[0]);
        // A test that already collected the exit code left the future invalid, and waiting on an
        // invalid future is undefined.
        if (exit_code.valid()) (void)exit_code.wait_for(20s);
        ::close(ends[1]);
    }

    void send(std::string_view bytes) const {
        ASSERT_EQ(::write(ends[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void send_request(std::string_view body) const {
        // A draw budget no busy machine misses: these texts are accepted.
        send(frame(encode_request(Request{10s, std::string(body)})));
    }
    // Ends the requests; serve() sees its input end.
    void finish() const { ASSERT_EQ(::shutdown(ends[0], SHUT_WR), 0); }

    // Every message serve() wrote, once it has returned: its end is then
    // shut so that reading stops after the last.
    std::vector<HelperMessage> messages() const {
        ::shutdown(ends[1], SHUT_WR);
        FrameReader reader;
        std::vector<HelperMessage> received;
        std::array<char, 4096> chunk{};
        while (true) {
            const ssize_t got = ::read(ends[0], chunk.data(), chunk.size());
            if (got <= 0) break;
            reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
            // One read may bring several frames or only part of one, so the reader is drained each
            // time until it has no whole frame left.
            for (auto next = reader.next(); next && next.value(); next = reader.next()) {
                auto decoded = decode_message(*next.value());
                if (!decoded) {
                    ADD_FAILURE() << decoded.error();
                    return received;
                }
                received.push_back(std::move(decoded).value());
            }
        }
        // Bytes left over here would mean that serve() stopped in the middle of a message.
        EXPECT_FALSE(reader.partial());
        return received;
    }

    // serve()'s exit code, or -1 when it did not return within 20 s.
    int exit_code_within_hang_limit() {
        // get() empties the future, so this can be called once per test. Call it before
        // messages(), whose shutdown would cut off a serve() that is still writing.
        if (exit_code.wait_for(20s) != std::future_status::ready) return -1;
        return exit_code.get();
    }

    // If socketpair fails, these stay at -1 and TearDown's close calls merely return an error.
    std::array<int, 2> ends{-1, -1};
    std::future<int> exit_code;
};

TEST_F(Served, GreetsThenAnswersEachRequestInOrder) {
    ASSERT_NO_FATAL_FAILURE(send_request(test_shaders::solid("1.0, 0.0, 0.0, 1.0")));
    ASSERT_NO_FATAL_FAILURE(send_request(test_shaders::solid("colour")));
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(exit_code_within_hang_limit(), k_served);

    const auto received = messages();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Ready>(received[0]));
    EXPECT_TRUE(std::holds_alternative<Compiled>(received[1]));
    const auto* accepted = std::get_if<Verdict>(&received[2]);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->kind, Verdict::Kind::Accepted) << accepted->text;
    // A body that does not compile gets its verdict without a Compiled first.
    const auto* refused = std::get_if<Verdict>(&received[3]);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->kind, Verdict::Kind::CompileError);
    EXPECT_EQ(refused->line, 3u);
}

TEST_F(Served, ABrokenFrameEndsTheLoop) {
    // There is no finish() here: the input stays open, so serve() has to return because of these
    // bytes and not because the stream ended.
    ASSERT_NO_FATAL_FAILURE(send(std::string("\xff\xff\xff\xff", 4)));
    EXPECT_EQ(exit_code_within_hang_limit(), k_broken_stream);
}

TEST_F(Served, AStreamEndingInsideAFrameIsBroken) {
    ASSERT_NO_FATAL_FAILURE(send(frame(encode_request(Request{1ms, "fn"})).substr(0, 6)));
    // Without this, serve() could still wait for the rest of the frame. The same ending after
    // whole frames gives k_served.
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(exit_code_within_hang_limit(), k_broken_stream);
}

// Shared by both fixtures. Its body is not "refuse", so the scripted recorder takes its frames,
// and its size of 512 comes back in RecordWritten.
const RecordRun k_run{
    .size = 512, .max_steps = 600, .path = "/tmp/ramp.gif", .level = "Ramp", .body = "body"};

TEST_F(Served, WithoutARecorderARecordingIsRefused) {
    ASSERT_NO_FATAL_FAILURE(send(frame(encode_request(k_run))));
    ASSERT_NO_FATAL_FAILURE(finish());
    // The refusal is an ordinary answer, so the loop still ends normally.
    EXPECT_EQ(exit_code_within_hang_limit(), k_served);
    const auto received = messages();
    ASSERT_EQ(received.size(), 2u);
    const auto* refused = std::get_if<Verdict>(&received[1]);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->kind, Verdict::Kind::Unavailable);
}

// A recorder that takes three frames, then writes: what the request held
// shows in its answer.
class ServedWithRecordings : public Served {
  protected:
    // Replaces the base SetUp instead of calling it, so serve() is started just once, with this
    // recorder.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start([this](const RecordRun& run, const auto& progress) {
            asked.push_back(run);
            if (run.body == "refuse") {
                return HelperMessage(Verdict{Verdict::Kind::Unavailable, "no room", std::nullopt});
            }
            for (std::uint32_t frame = 1; frame <= 3; ++frame) {
                progress(RecordProgress{frame, frame * 6});
            }
            return HelperMessage(RecordWritten{3, run.size});
        }));
    }
    // Filled on serve()'s thread. Read it only after the exit code has been collected, which
    // guarantees that the writes are finished and visible.
    std::vector<RecordRun> asked;
};

// The refusal comes second to show that a finished recording leaves the loop ready for another
// request, and that a refused one sends no progress.
TEST_F(ServedWithRecordings, SendsEachFrameTakenThenTheAnswer) {
    RecordRun refused = k_run;
    refused.body = "refuse";
    ASSERT_NO_FATAL_FAILURE(send(frame(encode_request(k_run))));
    ASSERT_NO_FATAL_FAILURE(send(frame(encode_request(refused))));
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(exit_code_within_hang_limit(), k_served);
    EXPECT_EQ(asked, (std::vector<RecordRun>{k_run, refused}));
    const std::vector<HelperMessage> expected{
        Ready{},
        RecordProgress{1, 6},
        RecordProgress{2, 12},
        RecordProgress{3, 18},
        RecordWritten{3, 512},
        Verdict{Verdict::Kind::Unavailable, "no room", std::nullopt},
    };
    EXPECT_EQ(messages(), expected);
}

}  // namespace
}  // namespace glintvale::shader_gate
