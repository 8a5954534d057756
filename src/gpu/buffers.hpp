// Buffer creation: an empty buffer of a given size, or one that holds its
// contents from the start. Depends on the handle owners and webgpu.h only;
// knows nothing of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gpu/handle.hpp"
#include "gpu/webgpu.h"

namespace glintvale::gpu {

// A buffer of `size` bytes, not mapped.
Buffer create_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                     std::uint64_t size);

// A buffer of `size` bytes (a multiple of 4) that is mapped from the start
// and left mapped, for the caller to write and unmap.
Buffer create_mapped_buffer(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                            std::uint64_t size);

// A buffer holding `data` from the start, written while mapped at creation so
// that it needs no copy-destination usage. Mapping requires a multiple of 4
// bytes: the size is rounded up and the bytes past `data` are zero.
Buffer create_buffer_with_data(WGPUDevice device, std::string_view label, WGPUBufferUsage usage,
                               std::span<const std::byte> data);

}  // namespace glintvale::gpu
