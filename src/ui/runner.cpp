// The frame loop: input polling, ImGui frames, the clear pass, the
// application's GPU work, ImGui on top, present.
#include "ui/runner.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "gpu/handle.hpp"
#include "gpu/pass.hpp"
#include "gpu/strings.hpp"
#include "ui/theme.hpp"

namespace glintvale::ui {

namespace {

void clear(WGPUCommandEncoder encoder, WGPUTextureView target, WGPUColor colour) {
    auto pass = gpu::begin_clear_pass(encoder, "Window clear pass", target, colour);
    wgpuRenderPassEncoderEnd(pass.get());
}

void submit(WGPUQueue queue, WGPUCommandEncoder encoder) {
    WGPUCommandBufferDescriptor descriptor{};
    descriptor.label = gpu::view("Window frame commands");
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder, &descriptor));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(queue, 1, submitted);
}

}  // namespace

bool Frame::escape_pressed() const {
    return std::find(key_presses.begin(), key_presses.end(), GLFW_KEY_ESCAPE) != key_presses.end();
}

Result<std::unique_ptr<Ui>> Ui::open(const WindowSettings& settings) {
    std::unique_ptr<Ui> ui(new Ui());
    auto window = Window::open(settings);
    if (!window) return Error{window.error()};
    ui->window_ = std::move(window).value();

    ui->imgui_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the game keeps no files of its own
    apply_dark_theme(ImGui::GetStyle());
    const auto& background = palette::k_background;
    ui->clear_colour = {background.r, background.g, background.b, 1.0};

    // Our callbacks go in first; ImGui's backend chains to those it replaces.
    glfwSetWindowUserPointer(ui->window_->glfw(), ui.get());
    glfwSetKeyCallback(ui->window_->glfw(), on_key);
    ui->install_activity_callbacks();
    ui->glfw_backend_ = ImGui_ImplGlfw_InitForOther(ui->window_->glfw(), true);

    auto renderer = ImGuiRenderer::create(ui->window_->instance(), ui->window_->device(),
                                          ui->window_->queue(), ui->window_->format());
    if (!renderer) return Error{renderer.error()};
    ui->renderer_.emplace(std::move(renderer).value());
    return ui;
}

Ui::~Ui() {
    if (glfw_backend_) ImGui_ImplGlfw_Shutdown();
    if (imgui_ != nullptr) ImGui::DestroyContext(imgui_);
}

void Ui::on_key(GLFWwindow* window, int key, int, int action, int mods) {
    auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(window));
    if (ui == nullptr) return;
    ui->last_input_ = std::chrono::steady_clock::now();
    if (action != GLFW_PRESS) return;
    ui->key_presses_.push_back(key);
    ui->key_modifiers_.push_back(mods);
}

namespace {

void mark_input(GLFWwindow* window) {
    auto* ui = static_cast<Ui*>(glfwGetWindowUserPointer(window));
    if (ui != nullptr) ui->note_input();
}

}  // namespace

void Ui::install_activity_callbacks() {
    GLFWwindow* window = window_->glfw();
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { mark_input(w); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { mark_input(w); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { mark_input(w); });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { mark_input(w); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { mark_input(w); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { mark_input(w); });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { mark_input(w); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) { mark_input(w); });
}

void Ui::wait_for_input(std::chrono::milliseconds timeout) {
    glfwWaitEventsTimeout(std::chrono::duration<double>(timeout).count());
}

void Ui::wake() {
    glfwPostEmptyEvent();
}

bool Ui::frame(const FrameCallback& callback) {
    glfwPollEvents();
    auto surface = window_->acquire();
    if (!surface) return false;

    renderer_->prepare_frame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view("Window frame encoder");
    auto encoder =
        gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(window_->device(), &descriptor));
    clear(encoder.get(), surface->view.get(), clear_colour);

    Frame frame;
    frame.now = std::chrono::steady_clock::now();
    frame.key_presses = std::exchange(key_presses_, {});
    frame.key_modifiers = std::exchange(key_modifiers_, {});
    frame.instance = window_->instance();
    frame.device = window_->device();
    frame.queue = window_->queue();
    frame.encoder = encoder.get();
    frame.target = surface->view.get();
    frame.format = window_->format();
    frame.size = surface->size;
    frame.storage = &renderer_->storage();
    callback(frame);

    ImGui::Render();
    renderer_->render(encoder.get(), surface->view.get(), surface->size, *ImGui::GetDrawData());
    submit(window_->queue(), encoder.get());
    window_->present();
    if (frame.close) glfwSetWindowShouldClose(window_->glfw(), GLFW_TRUE);
    return true;
}

Result<std::uint64_t> run(const WindowSettings& settings, const FrameCallback& callback,
                          RunOptions options) {
    auto ui = Ui::open(settings);
    if (!ui) return Error{ui.error()};
    std::uint64_t drawn = 0;
    while (!ui.value()->window().should_close()) {
        if (options.max_frames && drawn >= *options.max_frames) break;
        const auto began = std::chrono::steady_clock::now();
        if (ui.value()->frame(callback)) {
            if (options.on_present) {
                options.on_present(
                    {drawn, began, std::chrono::steady_clock::now(), &ui.value()->window()});
            }
            ++drawn;
            continue;
        }
        // A lost device is one reason a frame had nothing to draw into.
        if (auto lost = ui.value()->window().device_lost()) {
            return Error{"The GPU device was lost (" + *lost +
                         "); nothing more can be drawn, so Glintvale stops."};
        }
    }
    return drawn;
}

}  // namespace glintvale::ui
