# Writes OUT: DemoDocument() returning the bytes of the built demo document IN.
include(${CMAKE_CURRENT_LIST_DIR}/../pack/embed_bytes.cmake)
embed_bytes(${IN} array kDemo)
file(WRITE ${OUT}.tmp "// Generated from resources/demo/demo.json by embed_demo.cmake.
#include \"demo/demo_document.h\"

namespace mirevale {
namespace {
${array}}  // namespace

std::span<const uint8_t> DemoDocument() { return {kDemo, sizeof kDemo}; }

}  // namespace mirevale
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
