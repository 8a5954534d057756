// Steps computed ahead: the player's shader run as a compute kernel on the
// sampler's device, which takes many automaton steps in one dispatch and
// hands back, for each, where the character stood and the 3 x 3 bytes the
// sampler would have read there. For a shader that moves the level with
// `uniforms.time`, that is one GPU round trip per batch instead of one per
// step.
//
// The kernel evaluates the player's fs_main at the very points the sampler's
// target shades (in.xy = f32(X + i - 1) / 1024, clip_position at the target
// pixel's centre) with the step's uniforms, and stores each channel as the
// RGBA8 target stores it; pixels beyond the level are opaque black. It moves
// the character by a table the caller builds from its stepping rule: the
// kernel only predicts where the next samples are taken, and the caller
// checks each record against its own character before using it.
//
// A body the compute stage cannot take (derivatives, discard, fragment-only
// built-in values, state kept in module-scope variables) is refused with the
// reason, and its steps are sampled one at a time. Knows the GPU layer and
// shader validation; nothing of the automaton.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "gpu/context.hpp"
#include "gpu/handle.hpp"
#include "quadpipeline/quad_pipeline.hpp"

namespace glintvale::sampler {

// Bytes of one 3 x 3 RGBA8 sample, rows top first.
inline constexpr std::size_t k_stepped_sample_bytes = 36;

// The move table the kernel reads: entry (solid pixels of the window, bit
// 3 * row + column, rows top first) + 512 when facing left holds dx + 1 in
// bits 0-1, dy + 1 in bits 2-3 and a turn in bit 4.
inline constexpr std::size_t k_move_table_entries = 1024;
using MoveTable = std::array<std::uint32_t, k_move_table_entries>;

// Where a batch starts: the character's pixel, its walking direction and
// size, and the simulated time of each step to take, in order.
struct SteppingStart {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool facing_left = false;
    float character_size = 0.0F;
    std::span<const float> times;
};

// One step taken ahead: where the character stood and what it saw there.
struct SteppedSample {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::array<std::uint8_t, k_stepped_sample_bytes> pixels{};
};

class Stepper {
  public:
    // Most steps one batch takes.
    static constexpr std::uint32_t k_max_steps = 16384;

    // The kernel for `body` (the player's fragment body, without the header)
    // on `gpu`, for a level of `level_resolution` pixels a side; or why the
    // body cannot be stepped ahead. Only a power-of-two resolution is taken:
    // level coordinates are then exact in f32.
    static Result<Stepper> create(const quadpipeline::GpuDevice& gpu, std::string_view body,
                                  std::uint32_t level_resolution, const MoveTable& moves);

    // Takes up to min(start.times.size(), k_max_steps) steps from `start`
    // and blocks until they are read back; fewer when the character leaves
    // the level. Why not, when the device fails or `timeout` passes.
    Result<std::vector<SteppedSample>> step(
        const SteppingStart& start, std::chrono::nanoseconds timeout = gpu::k_request_timeout);

  private:
    Stepper() = default;

    quadpipeline::GpuDevice gpu_;
    std::uint32_t side_ = 0;
    gpu::Buffer params_;
    gpu::Buffer times_;
    gpu::Buffer moves_;
    gpu::Buffer coordinates_;
    gpu::Buffer clip_positions_;
    gpu::Buffer records_;
    gpu::Buffer read_back_;
    gpu::BindGroupLayout bind_group_layout_;
    gpu::PipelineLayout pipeline_layout_;
    gpu::BindGroup bind_group_;
    gpu::ComputePipeline pipeline_;
};

// The kernel's text for `body`: the compute form of the body followed by the
// stepping kernel; or why the body has no compute form.
Result<std::string> stepping_source(std::string_view body);

}  // namespace glintvale::sampler
