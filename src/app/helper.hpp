// What the game's helper processes serve. The zygote forks each of them
// from this program as it was started (shader_gate/launch.hpp): the shader
// gate's requests and the live level's (shader_gate/helper/serve.hpp), and
// the window's recordings, which play the level headless here exactly as
// `verify --record` does and write the file.
#pragma once

#include <functional>

#include "shader_gate/framing.hpp"

namespace glintvale::app {

// Makes the recording `run` asks for in this process: RecordWritten, or a
// Verdict that says why there is no file.
shader_gate::HelperMessage record_in_helper(
    const shader_gate::RecordRun& run,
    const std::function<void(const shader_gate::RecordProgress&)>& progress);

// A helper's whole life, its connection on stdin and stdout; the zygote's
// Serve.
int serve_helper();

}  // namespace glintvale::app
