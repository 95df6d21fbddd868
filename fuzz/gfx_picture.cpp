// Picture decoding (stb_image formats and DDS) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto pic = mirevale::gfx::DecodePicture({data, size}, &error);
  if (pic && pic->texels.size() < size_t(pic->width) * pic->height) __builtin_trap();
  return 0;
}
