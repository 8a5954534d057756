// The shader gate's helper on its own, for tests and benchmarks: the game
// serves the same requests from its own program.
#include "probe/serve.hpp"

int main() {
    return glintvale::probe::serve_standard_streams();
}
