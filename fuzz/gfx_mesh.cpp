// Mesh reading through Assimp on arbitrary bytes, as a .x file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/mesh.h"

// Assimp's .x parser leaks the objects it was building when it throws on a malformed file
// (Debian's 5.2 build); leak reports would only ever show that, so they are off here.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
// The import runs in a child process with its own memory ceiling: a hostile
// count there must fail the allocation (and the import), not end the child as
// a sanitizer report. Run with -rss_limit_mb=0 so libFuzzer's own malloc limit
// does not report the child's refused allocation as the fuzzer's.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

// Files that ask Assimp for gigabytes through a count hidden in a float list
// are regression cases of the mesh tests (CountsHiddenInFloatListsAreRefused).

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mesh = mirevale::gfx::ReadMesh({data, size}, &error);
  if (mesh) {
    for (uint32_t i : mesh->indices)
      if (i >= mesh->vertices.size()) __builtin_trap();
  }
  return 0;
}
