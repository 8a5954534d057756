// The stepping kernel's buffers, its pipeline, and one batch: write the
// start and the times, dispatch one invocation, copy the records out, map.
#include "sampler/stepping.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "assets/sampler_kernels.hpp"
#include "gpu/buffers.hpp"
#include "gpu/error_scope.hpp"
#include "gpu/pipeline.hpp"
#include "gpu/strings.hpp"
#include "shader/compute_form.hpp"
#include "shader/shader.hpp"

namespace glintvale::sampler {

namespace {

// Runs a shader body as a compute kernel that takes many steps in one dispatch and hands back a
// position and nine pixels for each. Stepper::create does the costly work once: it checks the
// source, allocates buffers for the largest batch and builds the bind group and pipeline.
// Stepper::step then rewrites only the params and the times, so batches share all the buffers and
// one must end before the next begins. The read-back buffer cannot be copied into while it is
// mapped, so each way out after the map request unmaps it.
static_assert(std::endian::native == std::endian::little,
              "records are read as the bytes of little-endian words");

constexpr std::string_view k_entry_point = "glintvale_step_ahead";
// The nine pixel words are the 36 bytes of k_stepped_sample_bytes, so the two constants must
// change together.
constexpr std::uint32_t k_record_words = 11;  // x, y, nine pixels
constexpr std::uint32_t k_window_pixels = 9;
constexpr std::uint32_t k_window_side = 3;

// The kernel's uniform block, as GlintvaleSteppingParams lays it out.
struct Params {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t facing_left = 0;
    std::uint32_t count = 0;
    float character_size = 0.0F;
    std::uint32_t side = 0;
    // The six fields above take 24 bytes; these two words bring the block to 32, a multiple of 16.
    std::uint32_t padding[2] = {0, 0};
};
// step() uploads the struct as raw bytes. This catches a change of size but not a change of field
// order.
static_assert(sizeof(Params) == 32);

// One leading word counts the steps taken, then each step has its record: 2 steps need (1 + 22) *
// 4 = 92 bytes. The count is widened first so the product is computed in 64 bits.
constexpr std::uint64_t records_bytes(std::uint32_t steps) {
    return (1 + std::uint64_t{steps} * k_record_words) * sizeof(std::uint32_t);
}

// What the sampler's target pixel (i, j) shows as clip_position: its centre
// in target pixels, depth 0 (the quad lies at z = 0), and 1 / w = 1.
std::array<float, 4 * k_window_pixels> clip_positions() {
    std::array<float, 4 * k_window_pixels> positions{};
    for (std::uint32_t k = 0; k < k_window_pixels; ++k) {
        // Pixels run row by row: k = 5 is column 2 of row 1 and gives 2.5, 1.5, 0, 1.
        positions[4 * k] = static_cast<float>(k % k_window_side) + 0.5F;
        positions[4 * k + 1] = static_cast<float>(k / k_window_side) + 0.5F;
        positions[4 * k + 2] = 0.0F;
        positions[4 * k + 3] = 1.0F;
    }
    return positions;
}

// Level pixel c as the level coordinate the sampler shades it at.
std::vector<float> coordinates(std::uint32_t side) {
    std::vector<float> values(side);
    for (std::uint32_t c = 0; c < side; ++c) {
        // Dividing by a power of two changes only the exponent, so pixel 256 of 1024 is exactly
        // 0.25. The last value stays below 1.
        values[c] = static_cast<float>(c) / static_cast<float>(side);
    }
    return values;
}

template <typename T>
std::span<const std::byte> bytes_of(std::span<const T> values) {
    // This is a view, not a copy, so the values must stay alive while it is used.
    return std::as_bytes(values);
}

WGPUBindGroupLayoutEntry buffer_layout(std::uint32_t binding, WGPUBufferBindingType type) {
    return gpu::buffer_layout_entry(binding, WGPUShaderStage_Compute, type);
}

WGPUBindGroupEntry buffer_entry(std::uint32_t binding, WGPUBuffer buffer) {
    WGPUBindGroupEntry entry{};
    entry.binding = binding;
    entry.buffer = buffer;
    // The whole buffer is bound whatever the batch's size, which lets one bind group serve them
    // all; Params::count carries the number of steps.
    entry.size = WGPU_WHOLE_SIZE;
    return entry;
}

}  // namespace

Result<std::string> stepping_source(std::string_view body) {
    auto form = shader::compute_form(body);
    if (!form) return form;
    std::string source = std::move(form).value();
    // Body and kernel become one WGSL module, so a module-scope name declared in both would clash.
    source.append(assets::stepping_kernel_wgsl);
    return source;
}

Result<Stepper> Stepper::create(const quadpipeline::GpuDevice& gpu, std::string_view body,
                                std::uint32_t level_resolution, const MoveTable& moves) {
    // Zero has no bit set and is refused here too.
    if (!std::has_single_bit(level_resolution)) {
        return Error{"the level's side is not a power of two"};
    }
    auto source = stepping_source(body);
    if (!source) return Error{source.error()};
    // Validation comes before any GPU object is made, so a body refused here costs no buffers.
    auto validated = shader::validate_shader(source.value());
    if (!validated) return Error{"the compute stage cannot take it: " + validated.error().text};

    Stepper stepper;
    stepper.gpu_ = gpu;
    stepper.side_ = level_resolution;
    WGPUDevice device = gpu.device;
    const auto storage = WGPUBufferUsage_Storage;
    // Only this buffer and the times take CopyDst, because step() rewrites them; the moves,
    // coordinates and clip positions are filled once here.
    stepper.params_ =
        gpu::create_buffer(device, "Sampler stepping params",
                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, sizeof(Params));
    stepper.times_ =
        gpu::create_buffer(device, "Sampler stepping times", storage | WGPUBufferUsage_CopyDst,
                           std::uint64_t{k_max_steps} * sizeof(float));
    stepper.moves_ = gpu::create_buffer_with_data(device, "Sampler stepping moves", storage,
                                                  bytes_of(std::span<const std::uint32_t>(moves)));
    const std::vector<float> points = coordinates(level_resolution);
    stepper.coordinates_ = gpu::create_buffer_with_data(
        device, "Sampler stepping coordinates", storage, bytes_of(std::span<const float>(points)));
    const auto clips = clip_positions();
    stepper.clip_positions_ =
        gpu::create_buffer_with_data(device, "Sampler stepping clip positions", storage,
                                     bytes_of(std::span<const float>(clips)));
    stepper.records_ =
        gpu::create_buffer(device, "Sampler stepping records", storage | WGPUBufferUsage_CopySrc,
                           records_bytes(k_max_steps));
    // WebGPU lets a MapRead buffer be combined only with CopyDst, so the kernel cannot write into
    // it directly. The records are copied here from their storage buffer.
    stepper.read_back_ = gpu::create_buffer(device, "Sampler stepping read-back",
                                            WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
                                            records_bytes(k_max_steps));

    // The binding numbers must agree between this layout, the group entries below and the kernel.
    // Only binding 5, the records, is writable.
    const std::array<WGPUBindGroupLayoutEntry, 6> layout_entries = {
        buffer_layout(0, WGPUBufferBindingType_Uniform),
        buffer_layout(1, WGPUBufferBindingType_ReadOnlyStorage),
        buffer_layout(2, WGPUBufferBindingType_ReadOnlyStorage),
        buffer_layout(3, WGPUBufferBindingType_ReadOnlyStorage),
        buffer_layout(4, WGPUBufferBindingType_ReadOnlyStorage),
        buffer_layout(5, WGPUBufferBindingType_Storage),
    };
    stepper.bind_group_layout_ = gpu::create_bind_group_layout(
        device, "Sampler stepping bind group layout", layout_entries);
    const WGPUBindGroupLayout group_layout = stepper.bind_group_layout_.get();
    stepper.pipeline_layout_ = gpu::create_pipeline_layout(
        device, "Sampler stepping pipeline layout", std::span(&group_layout, 1));

    const std::array<WGPUBindGroupEntry, 6> group_entries = {
        buffer_entry(0, stepper.params_.get()),         buffer_entry(1, stepper.times_.get()),
        buffer_entry(2, stepper.moves_.get()),          buffer_entry(3, stepper.coordinates_.get()),
        buffer_entry(4, stepper.clip_positions_.get()), buffer_entry(5, stepper.records_.get()),
    };
    WGPUBindGroupDescriptor group{};
    group.label = gpu::view("Sampler stepping bind group");
    group.layout = stepper.bind_group_layout_.get();
    group.entryCount = group_entries.size();
    group.entries = group_entries.data();
    stepper.bind_group_ = gpu::BindGroup::adopt(wgpuDeviceCreateBindGroup(device, &group));

    // Creating an invalid module or pipeline still returns a handle, and the error arrives
    // separately. The scope is therefore opened before both and finished before the stepper is
    // returned.
    gpu::ErrorScope scope(gpu.instance, device);
    auto module =
        shader::create_shader_module(device, validated.value(), "Sampler stepping kernel");
    WGPUComputePipelineDescriptor descriptor{};
    descriptor.label = gpu::view("Sampler stepping pipeline");
    descriptor.layout = stepper.pipeline_layout_.get();
    descriptor.compute.module = module.get();
    descriptor.compute.entryPoint = gpu::view(k_entry_point);
    stepper.pipeline_ =
        gpu::ComputePipeline::adopt(wgpuDeviceCreateComputePipeline(device, &descriptor));
    auto errors = scope.finish();
    if (!errors.empty()) {
        return Error{"the compute stage cannot take it: " +
                     shader::error_text_for_player(errors.front())};
    }
    return stepper;
}

Result<std::vector<SteppedSample>> Stepper::step(const SteppingStart& start,
                                                 std::chrono::nanoseconds timeout) {
    // The minimum is taken in size_t before narrowing, so a huge size cannot wrap to a small
    // count. With 20000 times, the first 16384 are used.
    const auto count = static_cast<std::uint32_t>(
        std::min<std::size_t>(start.times.size(), std::size_t{k_max_steps}));
    if (count == 0) return std::vector<SteppedSample>{};
    const Params params{start.x, start.y, start.facing_left ? 1U : 0U, count, start.character_size,
                        side_,   {0, 0}};
    // Queue writes take effect before command buffers submitted later, so both writes must precede
    // the submit. The data is copied during the call, which lets params be a local.
    wgpuQueueWriteBuffer(gpu_.queue, params_.get(), 0, &params, sizeof params);
    wgpuQueueWriteBuffer(gpu_.queue, times_.get(), 0, start.times.data(),
                         std::size_t{count} * sizeof(float));

    auto encoder = gpu::CommandEncoder::adopt(wgpuDeviceCreateCommandEncoder(gpu_.device, nullptr));
    WGPUComputePassDescriptor pass_descriptor{};
    pass_descriptor.label = gpu::view("Sampler stepping pass");
    auto pass = gpu::ComputePassEncoder::adopt(
        wgpuCommandEncoderBeginComputePass(encoder.get(), &pass_descriptor));
    wgpuComputePassEncoderSetPipeline(pass.get(), pipeline_.get());
    wgpuComputePassEncoderSetBindGroup(pass.get(), 0, bind_group_.get(), 0, nullptr);
    // Each step starts where the previous one left the character, so the steps cannot be spread
    // over parallel invocations.
    wgpuComputePassEncoderDispatchWorkgroups(pass.get(), 1, 1, 1);
    // The encoder accepts the copy below only once the pass has ended.
    wgpuComputePassEncoderEnd(pass.get());
    const std::uint64_t size = records_bytes(count);
    wgpuCommandEncoderCopyBufferToBuffer(encoder.get(), records_.get(), 0, read_back_.get(), 0,
                                         size);
    auto commands = gpu::CommandBuffer::adopt(wgpuCommandEncoderFinish(encoder.get(), nullptr));
    WGPUCommandBuffer submitted[] = {commands.get()};
    wgpuQueueSubmit(gpu_.queue, 1, submitted);

    WGPUBufferMapCallbackInfo callback{};
    // The callback drops the status: a refused map shows up below as a null range.
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    WGPUBuffer buffer = read_back_.get();
    const WGPUFuture future = wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size, callback);
    if (gpu::wait(gpu_.instance, future, timeout) != WGPUWaitStatus_Success) {
        // Unmapping also cancels a map still pending, so the buffer can be used by the next batch.
        wgpuBufferUnmap(buffer);
        return Error{"the steps were not read back in time"};
    }
    const auto* mapped =
        static_cast<const std::uint32_t*>(wgpuBufferGetConstMappedRange(buffer, 0, size));
    if (mapped == nullptr) {
        wgpuBufferUnmap(buffer);
        return Error{"the device refused to map the steps"};
    }
    // The first word is the kernel's own count. Clamping it keeps the loop inside the mapped bytes
    // whatever that word holds.
    const std::uint32_t taken = std::min(mapped[0], count);
    std::vector<SteppedSample> samples(taken);
    for (std::uint32_t n = 0; n < taken; ++n) {
        // Record n starts at word 1 + 11 * n, so the third one, n = 2, starts at word 23.
        const std::uint32_t* record = mapped + 1 + std::size_t{n} * k_record_words;
        samples[n].x = record[0];
        samples[n].y = record[1];
        // Each word holds red in its lowest byte: on this little-endian
        // machine its bytes are the pixel's bytes in order.
        std::memcpy(samples[n].pixels.data(), record + 2, k_stepped_sample_bytes);
    }
    // The mapped pointer is dead after this; the samples already hold their own copies.
    wgpuBufferUnmap(buffer);
    return samples;
}

}  // namespace glintvale::sampler
