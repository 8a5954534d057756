// Writes a picture of the starting node editor, drawn offscreen at 800 x 400,
// as a binary PPM to the path given (default nodes-preview.ppm), for a person
// to look at. Not a test: it asserts nothing.
#include <cstdio>
#include <string>

#include "nodes/editor.hpp"
#include "nodes/pipeline/snapshot.hpp"
#include "offscreen.hpp"

int main(int argc, char** argv) {
    using namespace glintvale::nodes;
    using namespace glintvale::nodes::pipeline;
    const std::string path = argc > 1 ? argv[1] : "nodes-preview.ppm";
    const glintvale::Extent size{800, 400};
    auto offscreen = testing::Offscreen::create(size);
    if (!offscreen) {
        std::fprintf(stderr, "%s\n", offscreen.error().c_str());
        return 1;
    }
    auto& target = offscreen.value();
    auto pipeline = NodePipeline::create(target.device(), testing::k_target_format, size);
    const NodeEditor editor;
    (void)target.prepare(pipeline, snapshot(editor, 0.5f));
    target.render(pipeline);
    const testing::Image image = target.read();
    if (!image.read_back || !testing::write_ppm(image, path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
