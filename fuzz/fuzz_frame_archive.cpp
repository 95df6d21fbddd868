// Any bytes as a module frame archive: frames read, or a DocumentError.
#include <cstddef>
#include <cstdint>

#include "store/frame_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    mirevale::ReadFrameArchive({data, size});
  } catch (const mirevale::DocumentError&) {
  }
  return 0;
}
