// A process that has run out of file descriptors cannot build its sampler:
// the game goes on without one and says so in a notice, and verify ends with
// a message that says what is wrong and a status of its own. The shortage is
// real: every descriptor the process may open is taken while the real
// sampler is built.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "app/glintvale.hpp"
#include "app/update_fixture.hpp"
#include "app/verify.hpp"
#include "rules/level/level.hpp"

namespace glintvale::app::testing {
namespace {

// Takes every file descriptor the process may open for as long as it lives.
// The soft limit is lowered first, so that taking them all stays quick.
class DescriptorShortage {
  public:
    DescriptorShortage() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                exhausted_ = errno == EMFILE;
                break;
            }
            taken_.push_back(fd);
        }
    }
    ~DescriptorShortage() {
        for (const int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorShortage(const DescriptorShortage&) = delete;
    DescriptorShortage& operator=(const DescriptorShortage&) = delete;

    // The last open failed for want of descriptors, not for another reason.
    bool exhausted() const { return exhausted_; }

  private:
    rlimit saved_{};
    std::vector<int> taken_;
    bool exhausted_ = false;
};

// A setup whose start-up sampler is the real one, built while the process
// has no descriptors left; `exhausted` says whether it really had none.
GameSetup short_of_descriptors(bool& exhausted) {
    GameSetup setup;
    setup.create_sampler = [&exhausted]() -> Result<sampler::Sampler> {
        const DescriptorShortage shortage;
        exhausted = shortage.exhausted();
        return sampler::Sampler::create(3, level::k_side);  // the game's 3 x 3 samples
    };
    return setup;
}

class NoSampler : public Update {
  protected:
    void SetUp() override {
        auto [state, startup] = new_game(short_of_descriptors(exhausted_));
        runtime_.emplace(std::move(state), std::move(startup), update, ui::Host::Headless);
        settle();
        ASSERT_TRUE(exhausted_) << "the sampler was built with descriptors to spare";
    }

    bool exhausted_ = false;
};

TEST_F(NoSampler, TheGameGoesOnAndSaysSo) {
    EXPECT_FALSE(game().sampler);
    EXPECT_FALSE(game().sampler_failure.empty());
    const std::vector<std::string>& notices = game().saves.notices;
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].starts_with(
        "Could not build sampler! Runs cannot move the character until the game starts again ("))
        << notices[0];

    // Everything but the steps still works: a text compiles, a run starts,
    // ticks and stops, with the character where it started.
    type_text(k_floor);
    EXPECT_EQ(game().compiled_text, k_floor);
    const automaton::Character start = game().character;
    send(message::Run{});
    ASSERT_TRUE(std::holds_alternative<automaton::Running>(game().run_state));
    run_steps(30);
    EXPECT_EQ(game().character.x, start.x);
    EXPECT_EQ(game().character.y, start.y);
    send(message::Stop{});
    EXPECT_TRUE(stopped());
}

TEST(NoSamplerVerify, EndsWithTheReasonAndAStatusOfItsOwn) {
    VerifyOptions options;
    options.level = level::LevelName::Ramp;
    options.shader = SolutionShader{};
    bool exhausted = false;
    std::ostringstream out;
    std::ostringstream err;
    const int status = verify(options, short_of_descriptors(exhausted), out, err);
    ASSERT_TRUE(exhausted) << "the sampler was built with descriptors to spare";
    EXPECT_EQ(status, k_exit_no_sampler) << out.str() << err.str();
    EXPECT_TRUE(err.str().starts_with("glintvale verify: Could not build sampler! (")) << err.str();
    EXPECT_EQ(out.str(), "") << "no run was played";
}

}  // namespace
}  // namespace glintvale::app::testing
