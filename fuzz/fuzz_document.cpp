// Any bytes: a document, or a DocumentError. Never a crash, hang or huge allocation.
#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "archive/source.h"
#include "scene/scene_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mirevale::StandaloneScene scene;  // each input from the same state
  try {
    mirevale::DocumentBytes located = mirevale::LocateDocument({data, size});
    mirevale::Document doc = mirevale::ReadDocument(located.bytes);
    // What was read must write and read back.
    std::vector<uint8_t> bytes = mirevale::WriteDocument(doc);
    mirevale::ReadDocument(bytes);
  } catch (const mirevale::DocumentError&) {
  }
  return 0;
}
