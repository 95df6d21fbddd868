// The effect program parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/effect_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  mirevale::gfx::ParseEffect({data, size}, &error);
  return 0;
}
