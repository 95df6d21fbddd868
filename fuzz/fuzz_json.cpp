// Any text as a JSON scene: a document, or an error naming the field.
#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "scene/scene_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mirevale::StandaloneScene scene;  // each input from the same state
  try {
    mirevale::Json json = mirevale::ParseJson({data, size});
    mirevale::Document doc = mirevale::DocumentFromJson(json, "/nonexistent");
    mirevale::WriteDocument(doc);
  } catch (const mirevale::DocumentError&) {
  }
  return 0;
}
