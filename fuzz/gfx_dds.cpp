// The DDS reader on arbitrary bytes: it must return a picture or an error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto pic = mirevale::gfx::ReadDds({data, size}, &error);
  if (pic && pic->texels.empty()) __builtin_trap();
  return 0;
}
