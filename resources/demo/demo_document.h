// The demo scene, played when there is no other document: built from
// resources/demo/demo.json at build time and compiled into the program.
#pragma once

#include <cstdint>
#include <span>

namespace mirevale {

// The document's stored bytes (read them with ReadDocument).
std::span<const uint8_t> DemoDocument();

}  // namespace mirevale
