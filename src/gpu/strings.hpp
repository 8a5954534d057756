// Conversions between WGPUStringView and C++ strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gpu/webgpu.h"

namespace glintvale::gpu {

// A view of `text` for the duration of a call; `text` must outlive the call.
inline WGPUStringView view(std::string_view text) {
    return WGPUStringView{text.data(), text.size()};
}

// Copies a string view that Dawn hands out; a null view reads as empty, and
// WGPU_STRLEN means the text is NUL-terminated.
inline std::string to_string(WGPUStringView text) {
    if (text.data == nullptr) return {};
    if (text.length == WGPU_STRLEN) return std::string(text.data);
    return std::string(text.data, text.length);
}

}  // namespace glintvale::gpu
