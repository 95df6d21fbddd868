#include "gfx/picture.h"

#include <stb/stb_image.h>

#include <climits>

#include "gfx/dds.h"
#include "gfx/device.h"

namespace mirevale::gfx {

std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes, std::string* error) {
  if (LooksLikeDds(bytes)) return ReadDds(bytes, error);
  auto fail = [&](const std::string& what) -> std::optional<Picture> {
    if (error) *error = what;
    return std::nullopt;
  };
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return fail("Invalid picture: no data");
  int w = 0, h = 0, n = 0;
  // Check the size before stb allocates anything for the texels.
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n))
    return fail(std::string("Invalid picture: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      uint64_t(w) * uint64_t(h) > kMaxPictureTexels)
    return fail("Invalid picture: larger than 16384 on a side or 64 Mi texels");
  uint8_t* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!rgba) return fail(std::string("Invalid picture: ") + stbi_failure_reason());
  Picture pic;
  pic.width = w;
  pic.height = h;
  size_t count = size_t(w) * h;
  pic.texels.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {  // RGBA to B, G, R, A
    pic.texels[i * 4] = rgba[i * 4 + 2];
    pic.texels[i * 4 + 1] = rgba[i * 4 + 1];
    pic.texels[i * 4 + 2] = rgba[i * 4];
    pic.texels[i * 4 + 3] = rgba[i * 4 + 3];
  }
  stbi_image_free(rgba);
  return pic;
}

std::shared_ptr<Texture> CreateTextureFromPicture(Device& device, std::span<const uint8_t> bytes,
                                                  PictureSize* size, std::string* error) {
  auto pic = DecodePicture(bytes, error);
  if (!pic) return nullptr;
  auto tex = device.CreateTexture({pic->width, pic->height, 1, pic->format, Usage::Static});
  if (!tex) {
    if (error) *error = "Cannot create a texture for the picture";
    return nullptr;
  }
  tex->Update(0, {0, 0, pic->width, pic->height}, pic->texels.data(),
              pic->width * BytesPerTexel(pic->format));
  if (size) *size = {pic->width, pic->height};
  return tex;
}

}  // namespace mirevale::gfx
