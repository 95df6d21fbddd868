/*
 * Encodes RGBA texels to PNG bytes in memory with stb, plus solid and checker pictures built on
 * it.
 */
#include "png.h"

#include <stb/stb_image_write.h>

namespace mirevale::test {

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba) {
  return EncodePng(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), rgba));
}

std::vector<uint8_t> CheckerPng(int width, int height, int cell) {
  std::vector<uint32_t> texels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texels[size_t(y) * size_t(width) + size_t(x)] = ((x / cell + y / cell) % 2 == 0) ? 0xFFFFFFFF : 0xFF000000;
  return EncodePng(width, height, texels);
}

}  // namespace mirevale::test
