// The shader gate's helper on its own, for tests and benchmarks: the game
// serves the same requests from its own program.
#include "shader_gate/helper/serve.hpp"

int main() {
    return glintvale::shader_gate::serve_standard_streams();
}
