# Run as a script: writes OUTPUT, a C++ source that defines
# `const std::string_view glintvale::assets::SYMBOL` holding the bytes of INPUT
# exactly as they are in the file.
file(READ ${INPUT} hex HEX)
file(SIZE ${INPUT} size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Embedded from ${INPUT}; written by cmake/EmbedFile.cmake.
#include <string_view>

namespace glintvale::assets {
namespace {
alignas(16) const unsigned char k_bytes[] = {
${bytes}0x00};
}  // namespace
extern const std::string_view ${SYMBOL};
const std::string_view ${SYMBOL}{reinterpret_cast<const char*>(k_bytes), ${size}};
}  // namespace glintvale::assets
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
