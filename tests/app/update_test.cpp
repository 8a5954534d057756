// The game's message handling through `update`, with the real scene and the
// real sampler on the software driver: the start state, compiling, running,
// stopping, switching levels, the editor's text replacements, the verdicts
// of the shader gate, and the player's work kept in a real data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <variant>

#include "app/glintvale.hpp"
#include "app/update_fixture.hpp"
#include "base/text_limit.hpp"
#include "nodes/editor_driver.hpp"
#include "shader_gate/gate.hpp"
#include "quadpipeline/level_check.hpp"
#include "rules/automaton/duration_text.hpp"
#include "rules/automaton/schedule.hpp"
#include "rules/level/solutions.hpp"
#include "save/graph_text.hpp"
#include "support/scratch_folder.hpp"
#include "ui/application.hpp"

namespace glintvale::app {
namespace {

using automaton::AnimationState;
using testing::k_all_air;
using testing::k_broken;
using testing::k_floor;
using testing::Update;

TEST_F(Update, StartsOnRampWithTheWelcomeTextAndTheDefaultGraphDrawn) {
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().level_name, level::LevelName::Ramp);
    EXPECT_EQ(game().character, (automaton::Character{200, 800, 0.1F, AnimationState::Falling}));
    for (const auto& goal : game().level.goals) EXPECT_FALSE(goal.reached);
    EXPECT_TRUE(game().compile_error.empty());
    EXPECT_EQ(game().code.text(), welcome_text());
    EXPECT_EQ(game().compiled_text, nodes::NodeEditor().shader());
    EXPECT_EQ(game().scene.frag_shader().version, 0U);
    ASSERT_TRUE(game().sampler->shader_version().has_value());
    EXPECT_EQ(game().scene.uniforms().time, 0.0F);
}

TEST_F(Update, TheEditorSayingHowManyLinesItShowsCompilesNothing) {
    send(message::CodeEditorAction{ui::SetViewSize{30}});
    EXPECT_EQ(game().code.page_rows(), 30);
    EXPECT_EQ(game().compiled_text, nodes::NodeEditor().shader())
        << "the default graph's level stays";
    EXPECT_EQ(game().scene.frag_shader().version, 0U);
    send(message::CodeEditorAction{ui::MoveCursor{ui::Motion::Down, false}});
    EXPECT_EQ(game().compiled_text, welcome_text()) << "a cursor move is the player's: it compiles";
}

TEST_F(Update, ABrokenShaderShowsItsErrorAndKeepsTheLastGoodOneUntilFixed) {
    type_text(k_all_air);
    ASSERT_TRUE(stopped());
    const auto good_version = game().scene.frag_shader().version;

    type_text(k_broken);
    EXPECT_TRUE(failed());
    EXPECT_FALSE(game().compile_error.empty());
    EXPECT_EQ(game().compile_error.find('\n'), std::string::npos) << "first line only";
    EXPECT_EQ(game().error_line, 2U);
    EXPECT_EQ(game().scene.frag_shader().version, good_version);
    EXPECT_EQ(game().sampler->shader_version(), good_version);

    type_text(k_floor);
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(game().compile_error.empty());
    EXPECT_FALSE(game().error_line.has_value());
    EXPECT_EQ(game().scene.frag_shader().version, good_version + 1);
    EXPECT_EQ(game().sampler->shader_version(), good_version + 1);
}

TEST_F(Update, CompilingAnUnchangedTextRebuildsNothing) {
    type_text(k_floor);
    const auto version = game().scene.frag_shader().version;
    for (int i = 0; i < 3; ++i) {
        send(message::CodeEditorAction{ui::MoveCursor{ui::Motion::Down, false}});
    }
    send(message::Compile{});
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().scene.frag_shader().version, version);
    EXPECT_EQ(game().sampler->shader_version(), version);

    // Back to the text that compiled after a failure: no rebuild either.
    type_text(k_broken);
    ASSERT_TRUE(failed());
    type_text(k_floor);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().scene.frag_shader().version, version);
}

TEST_F(Update, RunMovesTheCharacterAndAnEditWhileRunningFreezesItWhereItStands) {
    type_text(k_floor);
    send(message::Run{});
    run_steps(20);
    const automaton::Character moved = game().character;
    EXPECT_LT(moved.y, 800U) << "it falls through air";
    EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, 20U);
    EXPECT_TRUE(game().sample_preview.pixels.has_value());

    // A click into the editor compiles: the run stops, the character stays.
    send(message::CodeEditorAction{ui::ClickAt{{0, 0}, false}});
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().character, moved);

    // Run again: from where it stands, facing right, the time from 0.
    send(message::Run{});
    const auto& running = std::get<automaton::Running>(game().run_state);
    EXPECT_EQ(running.steps, 0U);
    EXPECT_FALSE(running.facing_left);
    run_steps(1);
    EXPECT_EQ(game().scene.uniforms().time, automaton::step_time(1));
    EXPECT_EQ(game().character.y, moved.y - 1);
}

TEST_F(Update, StopPutsEverythingBackAtTheStart) {
    send(message::LoadSolution{});
    send(message::Run{});
    run_steps(400);
    ASSERT_NE(game().character, automaton::character_at_start(game().level));
    send(message::Stop{});
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().character, automaton::character_at_start(game().level));
    for (const auto& goal : game().level.goals) EXPECT_FALSE(goal.reached);
    EXPECT_EQ(game().scene.uniforms().time, 0.0F);
    for (const auto& ring : game().scene.goal_instances()) EXPECT_EQ(ring.colour[0], 1.0F);
}

TEST_F(Update, TicksChangeNothingUnlessRunning) {
    type_text(k_broken);
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto before = game().character;
    send(message::Tick{later});
    EXPECT_TRUE(failed());
    type_text(k_floor);
    send(message::Tick{later});
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().character, before);
    EXPECT_FALSE(game().sample_preview.pixels.has_value());
}

TEST_F(Update, ChoosingALevelResetsTheGraphAndTheTextEvenOverThePlayersOwn) {
    type_text(k_floor);
    send(message::LevelSelected{level::LevelName::Tower});
    EXPECT_EQ(game().level_name, level::LevelName::Tower);
    EXPECT_EQ(game().code.text(), nodes::NodeEditor().shader());
    EXPECT_EQ(game().character, automaton::character_at_start(level::get(level::LevelName::Tower)));
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().scene.goal_instances().size(), game().level.goals.size());

    // Choosing the same level again loads it afresh.
    type_text(k_floor);
    send(message::LevelSelected{level::LevelName::Tower});
    EXPECT_EQ(game().code.text(), nodes::NodeEditor().shader());
}

TEST_F(Update, ReplacedTextsAreOneUndoableStep) {
    type_text(k_floor);
    send(message::LoadSolution{});
    EXPECT_EQ(game().code.text(), level::solution(level::LevelName::Ramp));
    send(message::CodeEditorAction{ui::Undo{}});
    EXPECT_EQ(game().code.text(), k_floor);
    send(message::CodeEditorAction{ui::Redo{}});
    EXPECT_EQ(game().code.text(), level::solution(level::LevelName::Ramp));
}

TEST_F(Update, LoadSolutionKeepsTheGraphAndResetGraphKeepsTheLevel) {
    send(message::LevelSelected{level::LevelName::Cliff});
    send(message::Run{});
    run_steps(5);
    send(message::Stop{});
    send(message::Run{});
    run_steps(3);
    const auto character = game().character;
    send(message::ResetGraph{});
    EXPECT_EQ(game().level_name, level::LevelName::Cliff);
    EXPECT_EQ(game().character, character);
    EXPECT_EQ(game().code.text(), nodes::NodeEditor().shader());
    send(message::LoadSolution{});
    EXPECT_EQ(game().code.text(), level::solution(level::LevelName::Cliff));
    EXPECT_EQ(game().node_editor.shader(), nodes::NodeEditor().shader());
}

TEST_F(Update, EscapeReloadsAndChangesNothing) {
    auto reload = on_key_press(ui::KeyPress{256 /* GLFW_KEY_ESCAPE */, 0x0002});
    ASSERT_TRUE(reload.has_value());
    EXPECT_TRUE(std::holds_alternative<message::Reload>(*reload));
    EXPECT_FALSE(on_key_press(ui::KeyPress{'A', 0}).has_value());

    const std::string text = game().code.text();
    const auto character = game().character;
    const auto version = game().scene.frag_shader().version;
    send(std::move(*reload));
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().code.text(), text);
    EXPECT_EQ(game().character, character);
    EXPECT_EQ(game().scene.frag_shader().version, version);
    EXPECT_TRUE(runtime_->take_requests().reload);
}

// Every field the welcome text tells the player to read exists: a shader
// reading each one as the text names it compiles.
TEST(WelcomeText, NamesOnlyFieldsTheShaderCanRead) {
    const std::string text(welcome_text());
    std::vector<std::string> reads;
    std::string prefix;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line == "// Uniforms {")
            prefix = "uniforms.";
        else if (line == "// VertexOutput {")
            prefix = "in.";
        else if (line == "// }")
            prefix.clear();
        else if (!prefix.empty()) {
            const auto start = line.find_first_not_of("/ ");
            const auto colon = line.find(':', start);
            ASSERT_NE(colon, std::string::npos) << line;
            const auto end = line.find_last_not_of(' ', colon - 1) + 1;
            reads.push_back(prefix + line.substr(start, end - start));
        }
    }
    ASSERT_EQ(reads.size(), 5U) << "three uniforms and two inputs are named";
    for (const std::string& read : reads) {
        const std::string body =
            "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
            "    let value = " +
            read + ";\n    return vec4<f32>(1.0);\n}\n";
        const auto compiled = quadpipeline::compile_fragment(body);
        EXPECT_TRUE(compiled) << read << ": " << compiled.error().text;
    }
}

TEST_F(Update, TheStatusLineIsLowerCase) {
    EXPECT_EQ(status_text(game().character),
              "x: 200 | y: 800 | automaton: lemming | state: falling");
    EXPECT_EQ(status_text({7, 0, 0.1F, AnimationState::Walking}),
              "x: 7 | y: 0 | automaton: lemming | state: walking");
}

// The gate's verdicts arrive as Compile messages carrying the text judged.
class Judged : public Update {
  protected:
    void SetUp() override {
        GameSetup setup;
        setup.judge = [this](std::string_view body) {
            judged_.emplace_back(body);
            if (body.find("loop") != std::string_view::npos) {
                return shader_gate::Verdict{shader_gate::Verdict::Kind::TooSlow, "too slow to draw", {}};
            }
            return shader_gate::Verdict{shader_gate::Verdict::Kind::Accepted, {}, {}};
        };
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    }
    std::vector<std::string> judged_;
};

TEST_F(Judged, ARefusedShaderIsShownLikeACompileErrorAndTheLevelKeepsItsShader) {
    type_text(k_floor);
    const auto version = game().scene.frag_shader().version;
    type_text(std::string(k_floor) + "// loop\n");
    EXPECT_TRUE(failed());
    EXPECT_EQ(game().compile_error, "too slow to draw");
    EXPECT_EQ(game().scene.frag_shader().version, version);
}

TEST_F(Judged, AVerdictOnATextThePlayerHasSinceChangedIsIgnored) {
    type_text(k_floor);
    ASSERT_TRUE(stopped());
    const auto version = game().scene.frag_shader().version;
    send(message::Compile{
        JudgedText{"an older text", {shader_gate::Verdict::Kind::CompileError, "x", 1}}});
    EXPECT_TRUE(stopped());
    send(message::Compile{
        JudgedText{game().code.text(), {shader_gate::Verdict::Kind::Superseded, {}, {}}}});
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().scene.frag_shader().version, version);
}

TEST_F(Judged, AnAcceptedTextIsStillCompiledHereAndTheTextAlreadyShownIsNotJudged) {
    type_text(k_floor);
    EXPECT_TRUE(stopped());
    const std::size_t asked = judged_.size();
    send(message::CodeEditorAction{ui::MoveCursor{ui::Motion::Down, false}});
    EXPECT_EQ(judged_.size(), asked) << "the shown text needs no verdict";
    type_text(k_broken);  // accepted by this judge, refused by the compiler here
    EXPECT_TRUE(failed());
}

// A gate that answers only when the test lets it: every text is accepted
// but those holding "broken", which are refused. While held, the player's
// messages arrive and are handled one by one, as in the window.
class LateVerdicts : public Update {
  protected:
    struct Latch {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = true;
        std::vector<std::string> judged;  // every text the judge was asked about
    };

    void SetUp() override {
        GameSetup setup;
        setup.judge = [latch = latch_](std::string_view body) {
            std::unique_lock lock(latch->mutex);
            latch->judged.emplace_back(body);
            latch->opened.wait(lock, [&] { return latch->open; });
            if (body.find("broken") != std::string_view::npos) {
                return shader_gate::Verdict{shader_gate::Verdict::Kind::CompileError, "broken on purpose", 1};
            }
            return shader_gate::Verdict{shader_gate::Verdict::Kind::Accepted, {}, {}};
        };
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
        type_text(k_floor);
        ASSERT_TRUE(stopped()) << game().compile_error;
    }
    void TearDown() override { release(); }

    void hold() {
        const std::lock_guard lock(latch_->mutex);
        latch_->open = false;
    }
    // Lets every verdict through and handles what follows.
    void release() {
        {
            const std::lock_guard lock(latch_->mutex);
            latch_->open = true;
        }
        latch_->opened.notify_all();
        settle();
    }
    // Handles `message` and what it queues at once, without waiting for a
    // verdict.
    void dispatch(Message message) {
        runtime_->dispatch(std::move(message));
        runtime_->process_pending();
    }
    void dispatch_text(const std::string& text) {
        dispatch(message::CodeEditorAction{ui::SelectAll{}});
        dispatch(message::CodeEditorAction{ui::PasteText{text}});
    }
    // Frames that would have stepped `steps` more steps of a run started at
    // `started`.
    void frames(automaton::Instant started, std::int64_t from, std::int64_t steps) {
        for (std::int64_t step = from; step < from + steps; ++step) {
            dispatch(message::Tick{started + automaton::k_step_interval * step});
        }
    }
    bool running() const { return std::holds_alternative<automaton::Running>(game().run_state); }

    std::shared_ptr<Latch> latch_ = std::make_shared<Latch>();
};

// Picking a level while running puts the character at the new start, and the
// compile that follows stops the run there at once: no step of the new level
// is taken with the old shader, whatever frames come before the verdict.
TEST_F(LateVerdicts, PickingALevelWhileRunningFreezesTheCharacterAtTheNewStart) {
    send(message::Run{});
    run_steps(5);
    const auto started = std::get<automaton::Running>(game().run_state).started;
    hold();
    dispatch(message::LevelSelected{level::LevelName::Cliff});
    ASSERT_GT(runtime_->running(), 0U) << "the new level's text waits for its verdict";
    EXPECT_TRUE(stopped());
    frames(started, 6, 40);
    const automaton::Character start =
        automaton::character_at_start(level::get(level::LevelName::Cliff));
    EXPECT_EQ(game().character.x, start.x);
    EXPECT_EQ(game().character.y, start.y);
    for (const level::Goal& goal : game().level.goals) EXPECT_FALSE(goal.reached);
    release();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().character.y, start.y);
}

// A text typed (or a solution loaded) while running stops the character
// where it stands when the text changes, not when its verdict arrives.
TEST_F(LateVerdicts, ATextChangedWhileRunningFreezesTheCharacterAtOnce) {
    for (const bool load_solution : {false, true}) {
        SCOPED_TRACE(load_solution ? "Load solution" : "typing");
        send(message::Stop{});
        send(message::Run{});
        run_steps(3);
        const auto started = std::get<automaton::Running>(game().run_state).started;
        const automaton::Character before = game().character;
        hold();
        if (load_solution) {
            dispatch(message::LoadSolution{});
        } else {
            dispatch_text(k_all_air);
        }
        EXPECT_TRUE(stopped());
        frames(started, 4, 30);
        EXPECT_EQ(game().character, before);
        release();
        EXPECT_TRUE(stopped()) << game().compile_error;
        EXPECT_EQ(game().character, before);
        type_text(k_floor);
    }
}

// Run pressed while the new text is judged waits for the verdict: it starts
// on the new text's level once that is in force, so no late verdict can stop
// it or take a cleared card away; a refused text drops it.
TEST_F(LateVerdicts, ARunAskedForBeforeTheVerdictStartsOnTheNewText) {
    const auto floor_version = game().scene.frag_shader().version;
    hold();
    dispatch_text(k_all_air);
    dispatch(message::Run{});
    EXPECT_TRUE(stopped()) << "no run on the level the editor no longer shows";
    release();
    ASSERT_TRUE(running());
    EXPECT_GT(game().scene.frag_shader().version, floor_version);
    run_steps(4);
    EXPECT_TRUE(running()) << "nothing late stops it";
    EXPECT_EQ(game().character.y, 796U) << "it falls through the new text's air";

    send(message::Stop{});
    hold();
    dispatch_text("// broken\n" + std::string(k_floor));
    dispatch(message::Run{});
    release();
    EXPECT_TRUE(failed());
    EXPECT_EQ(game().compile_error, "broken on purpose");

    hold();
    dispatch_text(k_floor);
    dispatch(message::Run{});
    dispatch(message::Stop{});
    release();
    EXPECT_TRUE(stopped()) << "Stop takes back a Run that waited";
}

// The window waits a little for a verdict on its way before it draws frames
// that only settle.
TEST_F(LateVerdicts, AVerdictOnItsWayIsAwaited) {
    EXPECT_FALSE(subscription(game()).awaiting);
    hold();
    dispatch_text(k_all_air);
    EXPECT_TRUE(subscription(game()).awaiting);
    release();
    EXPECT_FALSE(subscription(game()).awaiting);
}

// Every editor action compiles, so the actions after an edit ask again for
// the text already on its way to the gate: it is judged once, and a verdict
// that still comes for a text an earlier verdict put in force stops no run
// started since.
TEST_F(LateVerdicts, ATextOnItsWayIsJudgedOnceAndALateVerdictOnItStopsNoRun) {
    hold();
    dispatch_text(k_all_air);
    for (int i = 0; i < 3; ++i) {
        dispatch(message::CodeEditorAction{ui::MoveCursor{ui::Motion::Down, false}});
    }
    release();
    EXPECT_TRUE(stopped()) << game().compile_error;
    {
        const std::lock_guard lock(latch_->mutex);
        EXPECT_EQ(std::count(latch_->judged.begin(), latch_->judged.end(), k_all_air), 1);
    }
    send(message::Run{});
    run_steps(2);
    send(message::Compile{JudgedText{k_all_air, {shader_gate::Verdict::Kind::Accepted, {}, {}}}});
    EXPECT_TRUE(running()) << "the late verdict changed nothing";
    run_steps(2);
    EXPECT_EQ(std::get<automaton::Running>(game().run_state).steps, 4U);
}

}  // namespace
}  // namespace glintvale::app

namespace glintvale::app {
namespace {

// The real shader gate in front of the game: every bad text gets a clear
// message, the last good level stays, and the game handles other messages
// while a slow text is judged.
class Gated : public Update {
  protected:
    void SetUp() override {
        // Deadlines no busy machine misses: a megabyte of broken lines must
        // get its compiler's message here and the floor text must be
        // accepted, and the deadlines themselves are the gate's own tests'
        // business. A billion steps per pixel still misses the draw's.
        shader_gate::Limits limits;
        limits.compile_budget = std::chrono::seconds(60);
        limits.draw_budget = std::chrono::seconds(3);
        gate_ = std::make_shared<shader_gate::Gate>(GLINTVALE_SHADER_GATE_HELPER,
                                                    std::vector<std::string>{}, limits);
        GameSetup setup;
        setup.judge = [gate = gate_](std::string_view body) { return gate->check(body); };
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
        type_text(k_floor);
        ASSERT_TRUE(stopped()) << game().compile_error;
        good_version_ = game().scene.frag_shader().version;
    }
    void TearDown() override {
        gate_->stop();
        runtime_.reset();
    }

    std::shared_ptr<shader_gate::Gate> gate_;
    std::uint32_t good_version_ = 0;
};

struct BadText {
    const char* what;
    std::string text;
    const char* says;  // a part of the message shown in the level's place
};

TEST_F(Gated, BadTextsAreRefusedWithAClearMessageAndTheLevelKeepsItsShader) {
    const std::string invalid_utf8 = std::string(k_floor) + "// \xff\xfe\xc3\x28 broken\n";
    std::string megabyte = std::string(k_floor);
    while (megabyte.size() < (1U << 20)) megabyte += "let oops = ;\n";
    const std::vector<BadText> cases{
        {"an empty editor", "", "fs_main"},
        {"a megabyte of broken lines", megabyte, "'let'"},
        {"no fs_main",
         "@fragment fn main(in: VertexOutput) -> @location(0) vec4<f32> { return vec4<f32>(1.0); "
         "}\n",
         "fs_main"},
        {"a binding the level lacks",
         "@group(0) @binding(5) var<uniform> extra: vec4<f32>;\n"
         "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> { return extra; }\n",
         "@binding(5)"},
        {"a billion steps per pixel",
         "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
         "    var s = 0.0;\n"
         "    for (var i = 0u; i < 1000000000u; i = i + 1u) { s = s + sin(f32(i) + in.xy.x); }\n"
         "    return vec4<f32>(s, s, s, 1.0);\n}\n",
         "too long"},
    };
    for (const BadText& c : cases) {
        type_text(c.text);
        EXPECT_TRUE(failed()) << c.what;
        EXPECT_NE(game().compile_error.find(c.says), std::string::npos)
            << c.what << ": " << game().compile_error;
        EXPECT_EQ(game().scene.frag_shader().version, good_version_) << c.what;
        EXPECT_EQ(game().sampler->shader_version(), good_version_) << c.what;
    }
    // Invalid UTF-8 is cleaned on the way in; the text still compiles.
    type_text(invalid_utf8);
    EXPECT_TRUE(stopped()) << game().compile_error;
    EXPECT_NE(game().code.text().find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD in place";
}

TEST_F(Gated, TheGameHandlesMessagesWhileASlowTextIsJudged) {
    const std::string slow =
        "@fragment fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {\n"
        "    var s = 0.0;\n"
        "    for (var i = 0u; i < 1000000000u; i = i + 1u) { s = s + cos(f32(i) * in.xy.y); }\n"
        "    return vec4<f32>(s, s, s, 1.0);\n}\n";
    runtime_->dispatch(message::CodeEditorAction{ui::SelectAll{}});
    runtime_->dispatch(message::CodeEditorAction{ui::PasteText{slow}});
    runtime_->process_pending();
    ASSERT_GT(runtime_->running(), 0U) << "the text is judged off the GUI thread";

    // Meanwhile the player's messages are handled: a Run waits for the
    // text's verdict, frames pass, the inspector reads the last good level.
    runtime_->dispatch(message::Run{});
    for (std::int64_t step = 1; step <= 5; ++step) {
        runtime_->dispatch(message::Tick{std::chrono::steady_clock::now()});
    }
    runtime_->dispatch(message::Inspect{level::PixelPosition{200, 100}});
    runtime_->process_pending();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().character.y, 800U);
    ASSERT_TRUE(game().inspection);
    EXPECT_TRUE(game().inspection->solid) << "the floor shader's ground below y = 0.5";

    settle();
    EXPECT_TRUE(failed());
    EXPECT_FALSE(std::holds_alternative<automaton::Running>(game().run_state))
        << "the refused text dropped the Run that waited";
    EXPECT_NE(game().compile_error.find("too long"), std::string::npos) << game().compile_error;
    EXPECT_EQ(game().scene.frag_shader().version, good_version_);
}

// --- The player's saved work ---------------------------------------------------

namespace fs = std::filesystem;
using level::LevelName;

// A game with a data folder of its own and a short delay before writes;
// `restart` starts the game again on the same folder.
class Saving : public Update {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(restart()); }

    void restart(std::chrono::nanoseconds delay = std::chrono::milliseconds(20)) {
        runtime_.reset();
        GameSetup setup;
        setup.data_folder = folder_;
        setup.save_delay = delay;
        ASSERT_NO_FATAL_FAILURE(start(std::move(setup)));
    }

    // What the folder's files hold for a level, read as the next start would.
    save::SavedLevel on_disk(LevelName name) const {
        return save::load(folder_).levels[static_cast<std::size_t>(name)];
    }
    bool has_file(const fs::path& name) const { return fs::exists(folder_ / name); }

    // Runs until the level is cleared; whether it was within `limit` steps.
    bool run_until_cleared(std::uint32_t limit = 20000) {
        send(message::Run{});
        const auto started = std::get<automaton::Running>(game().run_state).started;
        for (std::uint32_t step = 1; step <= limit; ++step) {
            if (!std::holds_alternative<automaton::Running>(game().run_state)) break;
            send(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        }
        return std::holds_alternative<automaton::Cleared>(game().run_state);
    }

    // A graph other than the starting one, and its shader in the editor.
    nodes::graph::ShaderNodeGraph graph_with_time() {
        nodes::graph::ShaderNodeGraph graph = nodes::NodeEditor().graph();
        const auto time = nodes::graph::NodeIndex{3};  // "uniforms.time"
        const auto step = nodes::graph::NodeIndex{4};
        EXPECT_TRUE(graph.add_link(time, step, 1));
        return graph;
    }
    // Links the starting graph's time node into the step node's second input
    // with a drag in the node editor, as its widget reports a player's drag:
    // the graph of graph_with_time.
    void link_time_into_step() {
        // The time node stands at (-2, -2), its output socket 1.1 right and
        // 0.3 up; the step node's second input at (-0.1, -0.2).
        ASSERT_NO_FATAL_FAILURE(drag_in_node_editor({-0.9F, -1.7F}, {-0.1F, -0.2F}));
    }
    // A drag in the node editor between two world points.
    void drag_in_node_editor(nodes::graph::Vec2f from, nodes::graph::Vec2f to) {
        constexpr float k_height_over_width = 0.5F;
        const nodes::testing::EditorDriver aim(k_height_over_width, game().node_editor);
        const auto move_to = [&](nodes::graph::Vec2f world) {
            const nodes::graph::Vec2f mouse = aim.mouse_for(world);
            send(message::NodeEditorAction{
                nodes::MouseMoved{true, mouse.x, mouse.y, k_height_over_width}});
        };
        move_to(from);
        send(message::NodeEditorAction{nodes::LeftPressed{}});
        move_to(to);
        send(message::NodeEditorAction{nodes::LeftReleased{k_height_over_width}});
    }

    test_support::ScratchFolder scratch_{"glintvale-saving"};
    // The game's data folder, which it makes itself.
    fs::path folder_ = scratch_.path() / "data";
};

TEST_F(Saving, ThePlayersTextIsKeptAndWrittenAMomentAfterItCompiles) {
    type_text(k_floor);
    EXPECT_EQ(saved_work(game().saves, game().level_name).text, k_floor);
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor) << "written once the delay ran out";
    EXPECT_FALSE(has_file(save::graph_file(LevelName::Ramp))) << "no graph made this text";
    EXPECT_EQ(save_notice(game().saves), "");

    type_text(k_broken);
    ASSERT_TRUE(failed());
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor) << "a text that fails is not kept";
}

// One limit: a text longer than the game checks (a long comment before a
// body that compiles) is refused with the limit named and never kept, so
// nothing is saved that the next start would refuse to read.
TEST_F(Saving, ATextOverTheLimitIsRefusedAndNeverKept) {
    type_text(k_floor);
    type_text("// " + std::string(k_max_shader_bytes, 'x') + "\n" + k_floor);
    ASSERT_TRUE(failed());
    EXPECT_EQ(game().compile_error, shader_gate::too_long_text(k_max_shader_bytes));
    EXPECT_EQ(saved_work(game().saves, game().level_name).text, k_floor);
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor);
}

TEST_F(Saving, TextsTheGameProvidesAreNeverKept) {
    send(message::CodeEditorAction{ui::MoveCursor{ui::Motion::Down, false}});  // the welcome text
    send(message::LoadSolution{});
    send(message::ResetGraph{});
    send(message::LevelSelected{LevelName::Cliff});
    ASSERT_TRUE(stopped());
    for (const LevelName name : level::k_level_names) {
        EXPECT_FALSE(game().saves.levels[static_cast<std::size_t>(name)].text);
    }
    EXPECT_FALSE(fs::exists(folder_)) << "nothing was written";
}

TEST_F(Saving, MyShaderBringsTheTextBackAsOneUndoableStepAfterALevelChange) {
    type_text(k_floor);
    send(message::LevelSelected{LevelName::Cliff});
    EXPECT_FALSE(saved_work(game().saves, game().level_name).text) << "nothing is kept for Cliff";
    send(message::LevelSelected{LevelName::Ramp});
    EXPECT_EQ(game().code.text(), nodes::NodeEditor().shader()) << "a level starts as ever";

    send(message::LoadSaved{});
    EXPECT_EQ(game().code.text(), k_floor);
    EXPECT_EQ(game().compiled_text, k_floor) << "and it is compiled";
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().node_editor.shader(), nodes::NodeEditor().shader())
        << "the graph did not make this text: it stays";
    send(message::CodeEditorAction{ui::Undo{}});
    EXPECT_EQ(game().code.text(), nodes::NodeEditor().shader());
}

TEST_F(Saving, TheGraphThatMadeTheTextComesBackWithItAfterARestart) {
    const auto graph = graph_with_time();
    ASSERT_NE(graph.shader(), nodes::NodeEditor().shader());
    ASSERT_NO_FATAL_FAILURE(link_time_into_step());
    ASSERT_EQ(game().code.text(), graph.shader()) << "the drag's shader is in the editor";
    ASSERT_EQ(on_disk(LevelName::Ramp).text, graph.shader());
    ASSERT_TRUE(on_disk(LevelName::Ramp).graph);

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(game().code.text(), welcome_text()) << "the game starts as ever";
    send(message::LoadSaved{});
    EXPECT_EQ(game().code.text(), graph.shader());
    EXPECT_EQ(save::graph_text(game().node_editor.graph()), save::graph_text(graph));

    // A text edited after the graph made it comes back without the graph.
    type_text(k_floor);
    ASSERT_NO_FATAL_FAILURE(restart());
    send(message::LoadSaved{});
    EXPECT_EQ(game().code.text(), k_floor);
    EXPECT_EQ(game().node_editor.shader(), nodes::NodeEditor().shader());
}

// A link the node editor refuses (the step node's output into its own
// input) changes neither the graph nor the text, and nothing is kept.
TEST_F(Saving, ARefusedLinkChangesNothing) {
    const std::string text_before = game().code.text();
    const std::string graph_before = save::graph_text(game().node_editor.graph());
    ASSERT_NO_FATAL_FAILURE(drag_in_node_editor({2.1F, 0.3F}, {-0.1F, -0.2F}));
    EXPECT_EQ(game().code.text(), text_before);
    EXPECT_EQ(save::graph_text(game().node_editor.graph()), graph_before);
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(has_file(save::shader_file(LevelName::Ramp))) << "nothing compiled, nothing kept";
}

// Undo and redo in the node editor reach the code editor and the level as
// any graph edit does, and the code editor's own undo still has each text.
TEST_F(Saving, UndoInTheNodeEditorPutsTheGraphsShaderInTheCodeEditorAndCompilesIt) {
    const std::string start = nodes::NodeEditor().shader();
    const std::string linked = graph_with_time().shader();
    ASSERT_NO_FATAL_FAILURE(link_time_into_step());
    ASSERT_EQ(game().compiled_text, linked);
    const auto version = game().scene.frag_shader().version;

    send(message::NodeEditorAction{nodes::Undo{}});
    EXPECT_EQ(game().node_editor.shader(), start);
    EXPECT_EQ(game().code.text(), start);
    EXPECT_EQ(game().compiled_text, start) << "the undone graph's shader is compiled";
    EXPECT_GT(game().scene.frag_shader().version, version) << "and the level follows";
    EXPECT_TRUE(stopped());

    send(message::NodeEditorAction{nodes::Redo{}});
    EXPECT_EQ(game().code.text(), linked);
    EXPECT_EQ(game().compiled_text, linked);

    send(message::CodeEditorAction{ui::Undo{}});
    EXPECT_EQ(game().code.text(), start) << "the code editor's undo walks the same texts";
    EXPECT_EQ(game().compiled_text, start);
    EXPECT_EQ(game().node_editor.shader(), linked) << "and leaves the graph alone";
}

// Reset puts the starting graph in place as one step: the player's graph is
// one undo away, and its text comes back with it.
TEST_F(Saving, AResetGraphIsOneUndoAway) {
    const std::string linked = graph_with_time().shader();
    ASSERT_NO_FATAL_FAILURE(link_time_into_step());
    send(message::ResetGraph{});
    ASSERT_EQ(game().code.text(), nodes::NodeEditor().shader());
    send(message::NodeEditorAction{nodes::Undo{}});
    EXPECT_EQ(save::graph_text(game().node_editor.graph()),
              save::graph_text(graph_with_time()));
    EXPECT_EQ(game().code.text(), linked);
    EXPECT_EQ(game().compiled_text, linked);
}

// The step node, chosen by a click on its grab strip and deleted, leaves the
// output's literal as the level; Ctrl+Z brings the node and the level back.
TEST_F(Saving, ADeletedNodeComesBackWithItsLevel) {
    const std::string start = nodes::NodeEditor().shader();
    ASSERT_NO_FATAL_FAILURE(drag_in_node_editor({1.0F, 0.8F}, {1.0F, 0.8F}));
    ASSERT_EQ(game().node_editor.selection(), (std::vector<nodes::graph::NodeIndex>{4}));
    send(message::NodeEditorAction{nodes::DeleteSelection{}});
    ASSERT_EQ(game().node_editor.graph().node_count(), 4U);
    const std::string without_step = game().node_editor.shader();
    EXPECT_NE(without_step, start);
    EXPECT_EQ(game().code.text(), without_step);
    EXPECT_EQ(game().compiled_text, without_step);

    send(message::NodeEditorAction{nodes::Undo{}});
    EXPECT_EQ(game().node_editor.graph(), nodes::NodeEditor().graph());
    EXPECT_EQ(game().code.text(), start);
    EXPECT_EQ(game().compiled_text, start);
}

TEST_F(Saving, TheFewestStepsAreKeptAndBeatingThemIsANewBest) {
    fs::create_directories(folder_);
    {
        std::ofstream(folder_ / save::best_times_file())
            << save::wrap(save::FileKind::BestTimes, "ramp 100000\n");
    }
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(best_text(game().saves, game().level_name), "best 694.444s");

    send(message::LoadSolution{});
    ASSERT_TRUE(run_until_cleared());
    const auto cleared = std::get<automaton::Cleared>(game().run_state).duration;
    const auto steps = static_cast<std::uint32_t>(cleared / automaton::k_step_interval);
    EXPECT_TRUE(game().saves.new_best);
    EXPECT_EQ(best_text(game().saves, game().level_name), "best " + automaton::format_duration(cleared));
    send(message::Stop{});
    EXPECT_EQ(save::load(folder_).best.of(LevelName::Ramp), steps);

    ASSERT_TRUE(run_until_cleared());
    EXPECT_FALSE(game().saves.new_best) << "the same time again is no new best";
    send(message::Stop{});
    send(message::LevelSelected{LevelName::Cliff});
    EXPECT_EQ(best_text(game().saves, game().level_name), "") << "Cliff was never cleared";
}

// A run that clears only because an earlier run's marks stayed (the rings
// stay green through Compile and Run) shows its card as ever, but sets no
// best and is no "New best!".
TEST_F(Saving, ARunThatNeededAnEarlierRunsMarksSetsNoBest) {
    send(message::LoadSolution{});
    send(message::Run{});
    const auto started = std::get<automaton::Running>(game().run_state).started;
    std::uint32_t step = 1;
    const auto touched = [this] {
        std::size_t reached = 0;
        for (const level::Goal& goal : game().level.goals) reached += goal.reached;
        return reached;
    };
    for (; touched() == 0 && step < 5000; ++step) {
        send(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
    }
    ASSERT_EQ(touched(), 1U) << "the first run touched one goal";
    // On until the character has left that goal's reach.
    const auto near_a_reached_goal = [this] {
        for (const level::Goal& goal : game().level.goals) {
            if (goal.reached && level::within_reach(goal, game().character.x, game().character.y))
                return true;
        }
        return false;
    };
    for (; near_a_reached_goal() && step < 5000; ++step) {
        send(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
    }
    ASSERT_EQ(touched(), 1U);
    send(message::Compile{});  // the same text: stops where it stands, marks kept
    ASSERT_TRUE(stopped());
    ASSERT_TRUE(run_until_cleared());
    EXPECT_FALSE(std::get<automaton::Cleared>(game().run_state).own_steps);
    EXPECT_FALSE(game().saves.new_best);
    EXPECT_EQ(best_text(game().saves, game().level_name), "");
    send(message::Stop{});
    EXPECT_EQ(save::load(folder_).best.of(LevelName::Ramp), std::nullopt);
}

// The best counts the run up to the step that touched the last goal, however
// many steps each frame took: the steps of the level points, 726 for Ramp's
// solution, whether frames hold one step or seven.
TEST_F(Saving, TheBestIsTheStepThatTouchedTheLastGoalAtAnyFrameRate) {
    send(message::LoadSolution{});
    for (const std::uint32_t per_frame : {7U, 1U}) {
        SCOPED_TRACE(std::to_string(per_frame) + " steps a frame");
        send(message::Run{});
        const auto started = std::get<automaton::Running>(game().run_state).started;
        for (std::uint32_t step = per_frame; step < 5000; step += per_frame) {
            if (!std::holds_alternative<automaton::Running>(game().run_state)) break;
            send(message::Tick{started + automaton::k_step_interval * std::int64_t{step}});
        }
        const auto& cleared = std::get<automaton::Cleared>(game().run_state);
        EXPECT_EQ(cleared.own_steps, 726U);
        // The card counts to the end of the frame (728 with seven steps a
        // frame, when the frame's time for steps does not run out first).
        EXPECT_GE(cleared.duration / automaton::k_step_interval, 726);
        send(message::Stop{});
        EXPECT_EQ(save::load(folder_).best.of(LevelName::Ramp), 726U);
    }
}

TEST_F(Saving, AFailedWriteSaysSoKeepsTheWorkAndIsTriedAgain) {
    fs::create_directories(folder_.parent_path());
    { std::ofstream(folder_) << "a regular file where the data folder belongs"; }
    type_text(k_floor);
    EXPECT_EQ(save_notice(game().saves), "Could not save the Ramp shader: Not a directory");
    EXPECT_EQ(saved_work(game().saves, game().level_name).text, k_floor) << "still held in memory";

    fs::remove(folder_);
    send(message::LevelSelected{LevelName::Cliff});
    type_text(k_all_air);
    EXPECT_EQ(save_notice(game().saves), "") << "the next write succeeded";
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor) << "the failed file was written too";
    EXPECT_EQ(on_disk(LevelName::Cliff).text, k_all_air);
}

TEST_F(Saving, ClosingTheWindowWritesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(restart(std::chrono::hours(1)));
    runtime_->dispatch(message::CodeEditorAction{ui::SelectAll{}});
    runtime_->dispatch(message::CodeEditorAction{ui::PasteText{k_floor}});
    runtime_->process_pending();
    ASSERT_EQ(saved_work(game().saves, game().level_name).text, k_floor);
    EXPECT_FALSE(on_disk(LevelName::Ramp).text) << "the delay has not run out";

    runtime_->dispatch(message::WindowClosed{});
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor);
    // The delayed write ends at once and starts nothing more, so the
    // program's end is not held up.
    ASSERT_TRUE(runtime_->wait_and_process());
    runtime_->process_pending();
    EXPECT_EQ(runtime_->running(), 0U);
}

TEST_F(Saving, ADamagedFileIsSetAsideAndTheGameStartsAsEver) {
    fs::create_directories(folder_);
    { std::ofstream(folder_ / save::shader_file(LevelName::Ramp)) << "not ours"; }
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(save_notice(game().saves),
              "The saved Ramp shader is not a Glintvale shader file: set aside.");
    EXPECT_FALSE(saved_work(game().saves, game().level_name).text);
    EXPECT_TRUE(stopped());
    EXPECT_EQ(game().code.text(), welcome_text());
    EXPECT_EQ(game().compiled_text, nodes::NodeEditor().shader());
    send(message::DismissNotices{});
    EXPECT_EQ(save_notice(game().saves), "");
}

// A file left alone at start (here one from a newer version of the game)
// is never written over: the first save under its name keeps it aside.
TEST_F(Saving, AFileLeftAloneAtStartIsKeptAsideBeforeTheFirstSave) {
    fs::create_directories(folder_);
    std::string newer = save::wrap(save::FileKind::Shader, "from a later game");
    newer.replace(newer.find(" 1\n"), 3, " 2\n");
    { std::ofstream(folder_ / save::shader_file(LevelName::Ramp)) << newer; }
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(save_notice(game().saves),
              "The saved Ramp shader is from a newer version of the game: left as it is.");

    type_text(k_floor);
    EXPECT_EQ(on_disk(LevelName::Ramp).text, k_floor);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string().rfind("ramp.shader.kept-", 0) == 0) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1U);
    std::ifstream file(kept[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, newer);
}

}  // namespace
}  // namespace glintvale::app
