// Mesh reading through Assimp on arbitrary bytes, as a .x file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/mesh.h"

// Assimp's .x parser leaks the objects it was building when it throws on a malformed file
// (Debian's 5.2 build); leak reports would only ever show that, so they are off here.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mesh = mirevale::gfx::ReadMesh({data, size}, &error);
  if (mesh) {
    for (uint32_t i : mesh->indices)
      if (i >= mesh->vertices.size()) __builtin_trap();
  }
  return 0;
}
