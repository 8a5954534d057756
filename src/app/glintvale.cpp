// Start-up, message handling and the subscriptions.
#include "app/glintvale.hpp"

#include <GLFW/glfw3.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>
#include <vector>

#include "assets/app_assets.hpp"
#include "base/fatal.hpp"
#include "base/overloaded.hpp"
#include "quadpipeline/level_check.hpp"
#include "rules/automaton/schedule.hpp"
#include "sampler/automaton_link.hpp"
#include "scene/goal_marks.hpp"
#include "shader/shader.hpp"

namespace glintvale::app {

namespace {

// Sample side and level resolution of the automaton's sampler.
constexpr std::uint32_t k_sample_size = 3;
constexpr std::uint32_t k_level_resolution = 1024;
// The editor font's sizes: labels and the editor, the card's text, its title.
const std::vector<float> k_font_sizes{24.0F, 48.0F, 72.0F};

std::uint64_t next_image_id() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

std::vector<quadpipeline::QuadInstance> goal_rings(const level::Level& level) {
    std::vector<scene::GoalMark> marks;
    marks.reserve(level.goals.size());
    for (const level::Goal& goal : level.goals) {
        marks.push_back({goal.x, goal.y, goal.radius, goal.reached});
    }
    return scene::goal_instances(marks);
}

std::optional<sampler::Sampler> create_real_sampler() {
    auto created = sampler::Sampler::create(k_sample_size, k_level_resolution);
    if (!created) {
        spdlog::error("{}", created.error());
        return std::nullopt;
    }
    return std::move(created).value();
}

// The scene and the sampler see what the automaton's steps push.
class StateSink final : public automaton::UniformSink {
  public:
    explicit StateSink(Glintvale& state) : state_(state) {}
    void update_uniforms(float time, const automaton::Character&,
                         std::span<const level::Goal>) override {
        app::update_uniforms(state_, time);
    }

  private:
    Glintvale& state_;
};

Task handle(Glintvale& state, Message message);

// --- Compiling --------------------------------------------------------------

void compile_succeeded(Glintvale& state) {
    state.compile_error.clear();
    state.error_line.reset();
    state.run_state = automaton::Stopped{};
}

void compile_failed(Glintvale& state, std::string text, std::optional<std::uint32_t> line) {
    state.compile_error = std::move(text);
    state.error_line = line;
    state.run_state = automaton::CompileError{};
}

// Where the compiler places the first error of `text`; compiled once more,
// only for a text that failed.
std::optional<std::uint32_t> error_line(const std::string& text) {
    auto compiled = quadpipeline::compile_fragment_with_line(text);
    return compiled ? std::nullopt : compiled.error().line;
}

// Compiles `text` in this process: the scene first, then a copy for the
// sampler, so that the sampled level is the level drawn.
void compile_here(Glintvale& state, const std::string& text) {
    if (auto error = state.scene.recompile(text)) {
        compile_failed(state, std::move(*error), error_line(text));
        return;
    }
    state.compiled_text = text;
    state.level_image.reset();
    state.static_version.reset();
    if (state.setup.read_static_levels_once && shader::is_static(text)) {
        state.static_version = state.scene.frag_shader().version;
    }
    if (state.sampler) {
        if (auto refused = state.sampler->update_shader(state.scene.frag_shader())) {
            spdlog::error("The sampler refused a shader the scene took: {}", *refused);
        }
    }
    compile_succeeded(state);
}

Task compile(Glintvale& state, message::Compile message) {
    if (!message.judged) {
        std::string text = state.code.text();
        // Compiling the text the level already shows rebuilds nothing.
        if (text == state.compiled_text) {
            compile_succeeded(state);
            return {};
        }
        if (!state.setup.judge) {
            compile_here(state, text);
            return {};
        }
        return Task::perform([judge = state.setup.judge, text = std::move(text)]() -> Message {
            probe::Verdict verdict = judge(text);
            return message::Compile{JudgedText{text, std::move(verdict)}};
        });
    }

    JudgedText& judged = *message.judged;
    // The player has typed on since: that text's own verdict is on its way.
    if (judged.text != state.code.text()) return {};
    using Kind = probe::Verdict::Kind;
    switch (judged.verdict.kind) {
        case Kind::Superseded:
            return {};
        case Kind::CompileError:
        case Kind::TooSlow:
            compile_failed(state, std::move(judged.verdict.text), judged.verdict.line);
            return {};
        case Kind::Unavailable:
            spdlog::warn("Shaders are compiled without the gate: {}", judged.verdict.text);
            compile_here(state, judged.text);
            return {};
        case Kind::Accepted:
            if (judged.text == state.compiled_text) {
                compile_succeeded(state);
            } else {
                compile_here(state, judged.text);
            }
            return {};
    }
    return {};
}

// --- Other messages ---------------------------------------------------------

void adopt_sampler(Glintvale& state, std::optional<sampler::Sampler> created) {
    if (!created) fatal(k_no_sampler);
    if (auto refused = created->update_shader(state.scene.frag_shader())) {
        spdlog::error("The sampler refused the level's shader: {}", *refused);
    }
    state.sampler = std::move(created);
    state.level_image.reset();
    update_uniforms(state, 0.0F);
}

// A static shader's level, read back whole once, when the sampler draws that
// very shader; otherwise, or when the read-back fails, the steps sample.
void read_static_level(Glintvale& state) {
    if (state.level_image || !state.static_version || !state.sampler ||
        state.sampler->shader_version() != state.static_version) {
        return;
    }
    auto image = sampler::read_level_image(*state.sampler);
    if (!image) {
        spdlog::warn("The level was not read back whole ({}); every step samples it",
                     image.error().message);
        return;
    }
    state.level_image = std::move(image).value();
}

void put_character_at_start(Glintvale& state) {
    state.character = automaton::character_at_start(state.level);
}

void stop(Glintvale& state) {
    put_character_at_start(state);
    state.run_state = automaton::Stopped{};
    state.level.reset_goals();
    update_uniforms(state, 0.0F);
}

void tick(Glintvale& state, ui::Instant instant) {
    if (!std::holds_alternative<automaton::Running>(state.run_state)) return;
    StateSink sink(state);
    std::optional<sampler::SamplerSource> sampled;
    std::optional<automaton::LevelImageSource> from_image;
    automaton::SampleSource* source = nullptr;
    if (state.level_image) {
        source = &from_image.emplace(*state.level_image, state.character);
    } else if (state.sampler) {
        source = &sampled.emplace(*state.sampler);
    }
    automaton::World world{state.character, state.level, source, sink};
    if (state.setup.step_budget.count() > 0) {
        const auto deadline = std::chrono::steady_clock::now() + state.setup.step_budget;
        world.budget_spent = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    }
    if (auto image = automaton::advance(state.run_state, instant, world)) {
        state.sample_preview = SamplePreview{*image, next_image_id()};
    }
}

void select_level(Glintvale& state, level::LevelName name) {
    state.level_name = name;
    state.level = level::get(name);
    state.node_editor = nodes::NodeEditor();
    state.code.replace(state.node_editor.shader());
    put_character_at_start(state);
    update_uniforms(state, 0.0F);
}

Task node_editor_action(Glintvale& state, const nodes::EditorAction& action) {
    auto event = state.node_editor.handle_action(action);
    if (!event) return {};
    return std::visit(Overloaded{
                          [](nodes::ShaderChanged& changed) {
                              return Task::done(message::GraphShader{std::move(changed.text)});
                          },
                          [](nodes::LinkRefused&) { return Task::done(message::LinkRejected{}); },
                      },
                      *event);
}

}  // namespace

std::string_view welcome_text() {
    return assets::welcome_wgsl;
}

std::string_view inconsolata_font() {
    return assets::Inconsolata_400Regular_ttf;
}

std::pair<Glintvale, Task> new_game(GameSetup setup) {
    level::Level level = level::get(level::LevelName::Ramp);
    const automaton::Character character = automaton::character_at_start(level);
    const quadpipeline::Uniforms uniforms = sampler::uniforms_for(0.0F, character);

    auto create_sampler = setup.create_sampler ? setup.create_sampler : create_real_sampler;
    std::vector<Task> tasks;
    tasks.push_back(Task::register_font(
        ui::FontRequest{k_font_family, inconsolata_font(), k_font_sizes}, message::FontLoaded{}));
    tasks.push_back(Task::perform(
        [create_sampler]() -> Message { return message::SamplerReady{create_sampler()}; }));
    Task startup = Task::batch(std::move(tasks));

    nodes::NodeEditor node_editor;
    std::string graph_shader = node_editor.shader();
    auto scene = scene::Scene::create(uniforms, graph_shader, goal_rings(level));
    if (!scene) {
        spdlog::critical("The default graph's shader does not compile: {}", scene.error());
        fatal(k_default_shader_invalid);
    }

    Glintvale state{
        .run_state = automaton::Stopped{},
        .sample_preview = {},
        .node_editor = std::move(node_editor),
        .scene = std::move(scene).value(),
        .level = std::move(level),
        .compile_error = {},
        .sampler = std::nullopt,
        .step_interval = automaton::k_step_interval,
        .character = character,
        .code = ui::CodeContent(std::string(welcome_text())),
        .level_name = level::LevelName::Ramp,
        .error_line = std::nullopt,
        .compiled_text = std::move(graph_shader),
        .setup = std::move(setup),
        .static_version = std::nullopt,
        .level_image = std::nullopt,
    };
    return {std::move(state), std::move(startup)};
}

std::string_view run_state_name(const automaton::RunState& run_state) {
    return std::visit(Overloaded{
                          [](const automaton::Running&) { return "Running"; },
                          [](const automaton::Stopped&) { return "Stopped"; },
                          [](const automaton::CompileError&) { return "CompileError"; },
                          [](const automaton::Cleared&) { return "Cleared"; },
                      },
                      run_state);
}

Task update(Glintvale& state, Message message) {
    const std::size_t before = state.run_state.index();
    Task follow_up = handle(state, std::move(message));
    if (state.run_state.index() != before) {
        spdlog::debug("run state: {}", run_state_name(state.run_state));
    }
    return follow_up;
}

namespace {

Task handle(Glintvale& state, Message message) {
    return std::visit(
        Overloaded{
            [&](message::CodeEditorAction& action) {
                state.code.perform(action.action);
                // The editor telling how many lines it shows is not the
                // player's doing: the level keeps its shader until they act.
                if (std::holds_alternative<ui::SetPageLines>(action.action)) return Task{};
                return Task::done(message::Compile{});
            },
            [&](message::Compile& compile_message) {
                return compile(state, std::move(compile_message));
            },
            [&](message::Run&) {
                read_static_level(state);
                state.run_state = automaton::Running{std::chrono::steady_clock::now(), 0, false};
                return Task{};
            },
            [&](message::Stop&) {
                stop(state);
                return Task{};
            },
            [&](message::Tick& frame) {
                tick(state, frame.instant);
                return Task{};
            },
            [&](message::FontLoaded&) {
                spdlog::debug("font loaded");
                return Task{};
            },
            [&](message::SamplerReady& ready) {
                adopt_sampler(state, std::move(ready.sampler));
                return Task{};
            },
            [&](message::LoadSolution&) {
                state.code.replace(std::string(state.level.solution));
                return Task::done(message::Compile{});
            },
            [&](message::LevelSelected& selected) {
                select_level(state, selected.name);
                return Task::done(message::Compile{});
            },
            [&](message::LinkRejected&) { return Task{}; },
            [&](message::GraphShader& shader) {
                spdlog::debug("code text replaced by the graph's shader:\n{}", shader.text);
                state.code.replace(std::move(shader.text));
                return Task::done(message::Compile{});
            },
            [&](message::ResetGraph&) {
                state.node_editor = nodes::NodeEditor();
                state.code.replace(state.node_editor.shader());
                return Task::done(message::Compile{});
            },
            [&](message::NodeEditorAction& action) {
                return node_editor_action(state, action.action);
            },
            [&](message::Reload&) { return Task::reload(); },
        },
        message);
}

}  // namespace

void update_uniforms(Glintvale& state, float time) {
    const quadpipeline::Uniforms uniforms = sampler::uniforms_for(time, state.character);
    state.scene.update_uniforms(uniforms, goal_rings(state.level));
    if (state.sampler && state.sampler->shader_version()) state.sampler->update_uniforms(uniforms);
}

ui::Subscriptions<Message> subscription(const Glintvale& state) {
    ui::Subscriptions<Message> subscriptions;
    // A tick changes nothing unless a run is moving, so the clock is only
    // subscribed while one is: an idle window then draws no frames.
    if (std::holds_alternative<automaton::Running>(state.run_state)) {
        subscriptions.frames = [](ui::Instant instant) -> Message {
            return message::Tick{instant};
        };
    }
    subscriptions.keys = on_key_press;
    return subscriptions;
}

std::optional<Message> on_key_press(ui::KeyPress key) {
    if (key.key == GLFW_KEY_ESCAPE) return message::Reload{};
    return std::nullopt;
}

std::string status_text(const automaton::Character& character) {
    std::string text = "x: " + std::to_string(character.x) +
                       " | y: " + std::to_string(character.y) + " | automaton: Lemming | state: " +
                       std::string(automaton::display_name(character.animation));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace glintvale::app
