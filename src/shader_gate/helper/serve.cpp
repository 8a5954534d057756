// The helper's request loop and the timed draws of the level.
#include "shader_gate/helper/serve.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/overloaded.hpp"
#include "base/posix.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "shader_gate/budgets.hpp"
#include "shader_gate/framing.hpp"
#include "shader_gate/helper/run_steps.hpp"
#include "rules/level/level.hpp"
#include "quadpipeline/level_check.hpp"
#include "quadpipeline/quad_pipeline.hpp"
#include "quadpipeline/uniforms.hpp"
#include "sampler/sampler.hpp"
#include "shader/shader.hpp"

namespace glintvale::shader_gate {

namespace {

using Clock = std::chrono::steady_clock;

constexpr WGPUTextureFormat k_format = WGPUTextureFormat_RGBA8Unorm;
constexpr std::string_view k_label = "Gate ";
// What the shader sees while it is judged: the start of a level, with the
// character placed well inside it.
constexpr quadpipeline::Uniforms k_uniforms{
    .time = 0.0F,
    .character_size = 0.03F,
    .normalised_position_x = 0.2F,
    .normalised_position_y = 0.8F,
};

// The device the level is drawn on, its target, and the level pipeline built
// from the latest body that compiled.
class HelperDevice {
  public:
    static Result<HelperDevice> create() {
        // The validation device is made on its first use; making it now keeps
        // that cost out of the first request's compile.
        if (auto validation = shader::validation_device(); !validation) {
            return Error{validation.error()};
        }
        auto context = gpu::Context::create(gpu::Backend::Vulkan, "Shader gate device");
        if (!context) return Error{"No device to draw shaders on: " + context.error()};
        auto vertex =
            shader::validate_shader(shader::join_with_header(shader::bodies::level_vertex()));
        if (!vertex) return Error{"The level's vertex shader is invalid: " + vertex.error().text};
        return HelperDevice(std::move(context).value(), std::move(vertex).value());
    }

    // The verdict on `request`; `compiled` is called once the body has
    // compiled, before drawing starts. Nothing when the device stopped
    // answering: the process cannot draw any more.
    std::optional<Verdict> judge(const Request& request, const std::function<void()>& compiled) {
        auto fragment = quadpipeline::compile_fragment(request.body);
        if (!fragment) {
            return Verdict{Verdict::Kind::CompileError, fragment.error().text,
                           fragment.error().line};
        }
        compiled();
        version_ += 1;
        if (auto used = use_shader({std::move(fragment).value(), version_}); !used) {
            return Verdict{Verdict::Kind::CompileError, used.error(), std::nullopt};
        }
        pipeline_->update_uniforms(context_.queue.get(), k_uniforms);
        // The first draw includes the driver's compile of the pipeline, which
        // only adds to its time: within the budget, it proves the text fast
        // enough at once. Otherwise the draws after it are the cost of every
        // frame, the fastest of them when the first timed one may have
        // waited on a busy machine.
        auto cost = draw();
        if (cost && *cost > request.draw_budget) {
            cost = draw();
            for (int timed = 1; cost && budget::time_draw_again(*cost, request.draw_budget, timed);
                 ++timed) {
                const auto again = draw();
                if (!again) return std::nullopt;
                cost = std::min(*cost, *again);
            }
        }
        if (!cost) return std::nullopt;
        if (*cost > request.draw_budget) {
            return Verdict{
                Verdict::Kind::TooSlow,
                too_slow_to_draw_text(
                    std::chrono::duration_cast<std::chrono::milliseconds>(request.draw_budget)),
                std::nullopt};
        }
        return Verdict{Verdict::Kind::Accepted, {}, std::nullopt};
    }

  private:
    HelperDevice(gpu::Context context, shader::ValidatedShader vertex)
        : context_(std::move(context)), vertex_(std::move(vertex)) {
        target_ = gpu::create_texture(context_.device.get(), "Gate level target",
                                      {level::k_side, level::k_side, 1}, k_format,
                                      WGPUTextureUsage_RenderAttachment);
        view_ = gpu::TextureView::adopt(wgpuTextureCreateView(target_.get(), nullptr));
    }

    quadpipeline::GpuDevice gpu_device() const {
        return {context_.instance.get(), context_.device.get(), context_.queue.get()};
    }

    // Builds the level pipeline from `fragment`, as the scene does; the
    // device's error text when it cannot.
    Status<> use_shader(shader::VersionedShader fragment) {
        return quadpipeline::create_or_update(pipeline_, gpu_device(),
                                              quadpipeline::QuadPipelineSettings{
                                                  .format = k_format,
                                                  .vertex = vertex_,
                                                  .fragment = std::move(fragment),
                                                  .scale = std::nullopt,
                                                  .texture = std::nullopt,
                                                  .instances = std::nullopt,
                                                  .blend = false,
                                                  .label = std::string(k_label),
                                              });
    }

    // Draws the level once and waits for the device: how long that took, or
    // nothing when the device did not finish.
    std::optional<Clock::duration> draw() {
        WGPUCommandEncoderDescriptor descriptor{};
        descriptor.label = gpu::view("Gate command encoder");
        auto encoder = gpu::CommandEncoder::adopt(
            wgpuDeviceCreateCommandEncoder(context_.device.get(), &descriptor));
        const auto side = static_cast<float>(level::k_side);
        (void)pipeline_->render(encoder.get(), view_.get(), {0.0F, 0.0F, side, side});
        auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
        WGPUCommandBuffer submitted[] = {commands.get()};

        WGPUQueueWorkDoneStatus status = WGPUQueueWorkDoneStatus_Error;
        WGPUQueueWorkDoneCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_WaitAnyOnly;
        callback.callback = [](WGPUQueueWorkDoneStatus done, WGPUStringView, void* userdata1,
                               void*) { *static_cast<WGPUQueueWorkDoneStatus*>(userdata1) = done; };
        callback.userdata1 = &status;

        const auto start = Clock::now();
        wgpuQueueSubmit(context_.queue.get(), 1, submitted);
        const auto future = wgpuQueueOnSubmittedWorkDone(context_.queue.get(), callback);
        if (gpu::wait(context_.instance.get(), future) != WGPUWaitStatus_Success ||
            status != WGPUQueueWorkDoneStatus_Success) {
            return std::nullopt;
        }
        return Clock::now() - start;
    }

    // Creation order; released in reverse.
    gpu::Context context_;
    shader::ValidatedShader vertex_;
    gpu::Texture target_;
    gpu::TextureView view_;
    std::optional<quadpipeline::QuadPipeline> pipeline_;
    std::uint32_t version_ = 0;
};

Verdict device_gone(std::string why) {
    return Verdict{Verdict::Kind::Unavailable, std::move(why), std::nullopt};
}

// The live half: the level and its 3 x 3 samples drawn for the game on a
// sampler of the helper's own (made at the first live request), the level
// written into the shared image the game maps too.
class LiveDevice {
  public:
    LiveDevice() = default;
    LiveDevice(const LiveDevice&) = delete;
    LiveDevice& operator=(const LiveDevice&) = delete;
    ~LiveDevice() {
        if (image_ != nullptr) ::munmap(image_, image_bytes());
    }

    // Each answer: Done or Pixels, or a Verdict that says why not. Nothing
    // when the device stopped answering.
    std::optional<HelperMessage> use_shader(const UseShader& use) {
        if (auto made = make(); !made) return device_gone(made.error());
        auto fragment = quadpipeline::compile_fragment(use.body);
        if (!fragment) {
            return Verdict{Verdict::Kind::CompileError, fragment.error().text,
                           fragment.error().line};
        }
        version_ += 1;
        if (auto updated = sampler_->update_shader({std::move(fragment).value(), version_});
            !updated) {
            return Verdict{Verdict::Kind::CompileError, updated.error(), std::nullopt};
        }
        // The driver compiles the pipeline at its first draw: here, within
        // this request's budget, rather than in the first sample of a run.
        if (!sampler_->sample()) return std::nullopt;
        // A static text's level is read after the answer, so that the
        // text's first picture does not wait for it.
        return Done{run_steps_.use_shader(version_, use.body, use.steps_runs)};
    }

    // The work owed after an answer: a static text's level read back whole.
    // False when the device stopped answering.
    bool finish_owed() { return !sampler_ || run_steps_.read_owed_level(*sampler_); }

    HelperMessage map_image(const MapImage& map) {
        if (image_ != nullptr) {
            ::munmap(image_, image_bytes());
            image_ = nullptr;
        }
        const auto fd = FileDescriptor::adopt(::shm_open(map.name.c_str(), O_RDWR | O_CLOEXEC, 0));
        if (!fd) return device_gone("The level image cannot be opened: " + errno_text(errno));
        void* mapped =
            ::mmap(nullptr, image_bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
        if (mapped == MAP_FAILED) {
            return device_gone("The level image cannot be mapped: " + errno_text(errno));
        }
        image_ = mapped;
        return Done{};
    }

    std::optional<HelperMessage> draw_level(const DrawLevel& draw) {
        if (image_ == nullptr || !sampler_ || !sampler_->shader_version()) {
            return device_gone("The level cannot be drawn before its shader and image");
        }
        if (!use_uniforms(draw.uniforms)) return device_gone("Uniforms of the wrong size");
        auto level = sampler_->sample_level();
        if (!level) return std::nullopt;
        const auto& bytes = level.value();
        if (bytes.size() != image_bytes()) return device_gone("A level of the wrong size");
        std::memcpy(image_, bytes.data(), bytes.size());
        return Done{};
    }

    std::optional<HelperMessage> sample_at(const SampleAt& sample) {
        if (!sampler_ || !sampler_->shader_version()) {
            return device_gone("The level cannot be sampled before its shader");
        }
        if (!use_uniforms(sample.uniforms)) return device_gone("Uniforms of the wrong size");
        auto pixels = sampler_->sample();
        if (!pixels) return std::nullopt;
        return Pixels{std::string(pixels.value().begin(), pixels.value().end())};
    }

    std::optional<HelperMessage> step_run(const StepRun& run) {
        if (!sampler_ || !sampler_->shader_version()) {
            return device_gone("The run cannot be stepped before its shader");
        }
        auto steps = run_steps_.take(*sampler_, run);
        if (!steps) return std::nullopt;
        return HelperMessage(std::move(*steps));
    }

  private:
    static constexpr std::size_t image_bytes() {
        return std::size_t{level::k_side} * level::k_side * 4;
    }

    Status<> make() {
        if (sampler_) return Ok{};
        auto created = sampler::Sampler::create(k_live_sample_side, level::k_side);
        if (!created) return Error{"No device to draw the level on: " + created.error()};
        sampler_.emplace(std::move(created).value());
        return Ok{};
    }

    bool use_uniforms(std::string_view bytes) {
        auto uniforms = uniforms_from_bytes(bytes);
        if (!uniforms) return false;
        sampler_->update_uniforms(*uniforms);
        return true;
    }

    std::optional<sampler::Sampler> sampler_;
    std::uint32_t version_ = 0;
    RunSteps run_steps_;
    void* image_ = nullptr;
};

bool send(int fd, const HelperMessage& message) {
    return write_all(fd, frame(encode_message(message))).has_value();
}

// The next request from `in`: nothing at a clean end of the stream, an error
// for a broken one.
Result<std::optional<AnyRequest>> read_request(int in, FrameReader& reader) {
    std::array<char, 64 * 1024> chunk{};
    while (true) {
        auto payload = reader.next();
        if (!payload) return Error{payload.error()};
        if (payload.value()) {
            auto request = decode_any_request(*payload.value());
            if (!request) return Error{request.error()};
            return std::optional<AnyRequest>(std::move(request).value());
        }
        const ssize_t got = ::read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error{"The request stream failed"};
        if (got == 0) {
            if (reader.partial()) return Error{"The request stream ended inside a frame"};
            return std::optional<AnyRequest>();
        }
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

}  // namespace

int serve(int in, int out, const RunRecording& record) {
    auto device = HelperDevice::create();
    if (!device) {
        (void)send(out, Refused{device.error()});
        return k_refused;
    }
    if (!send(out, Ready{})) return k_broken_stream;
    LiveDevice live;
    FrameReader reader;
    while (true) {
        auto request = read_request(in, reader);
        if (!request) return k_broken_stream;
        if (!request.value()) return k_served;
        bool written = true;
        std::optional<HelperMessage> answer = std::visit(
            Overloaded{
                [&](const Request& judged) -> std::optional<HelperMessage> {
                    auto verdict = device.value().judge(
                        judged, [&] { written = send(out, Compiled{}); });
                    if (!verdict) return std::nullopt;
                    return HelperMessage(std::move(*verdict));
                },
                [&](const UseShader& use) { return live.use_shader(use); },
                [&](const MapImage& map) -> std::optional<HelperMessage> {
                    return live.map_image(map);
                },
                [&](const DrawLevel& draw) { return live.draw_level(draw); },
                [&](const SampleAt& sample) { return live.sample_at(sample); },
                [&](const StepRun& run) { return live.step_run(run); },
                [&](const RecordRun& run) -> std::optional<HelperMessage> {
                    if (!record) return HelperMessage(device_gone("This helper records no runs"));
                    return record(run, [&](const RecordProgress& taken) {
                        if (written) written = send(out, taken);
                    });
                },
            },
            *request.value());
        if (!written) return k_broken_stream;
        const auto lost = [&] {
            (void)send(out, device_gone("The shader checker's drawing device stopped answering"));
            return k_device_lost;
        };
        if (!answer) return lost();
        if (!send(out, *answer)) return k_broken_stream;
        if (!live.finish_owed()) return lost();
    }
}

int serve_standard_streams() {
    return serve_standard_streams(RunRecording{});
}

int serve_standard_streams(const RunRecording& record) {
    const int in = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (in < 0 || out < 0) return k_broken_stream;
    (void)::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
        (void)::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    // A gate that went away (closed, killed or crashed) wants no answer: leave
    // at once rather than finish a draw that may take seconds. Only a hang-up
    // wakes this poll, never a request.
    std::thread([in] {
        pollfd watched{in, 0, 0};
        while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
        }
        if ((watched.revents & (POLLHUP | POLLERR)) != 0) std::_Exit(k_served);
    }).detach();
    return serve(in, out, record);
}

}  // namespace glintvale::shader_gate
