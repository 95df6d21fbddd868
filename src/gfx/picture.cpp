#include "gfx/picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "gfx/dds.h"
#include "gfx/device.h"

namespace mirevale::gfx {

namespace {

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Be32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The fewest bytes a picture of w x h can be stored in, by its header, or 0
// when the format sets no useful floor. stb_image reads zeros past the end of
// the data, so a few bytes claiming a huge size would otherwise be decoded in
// full: seconds of work and hundreds of MB for nothing.
uint64_t MinimumStoredBytes(std::span<const uint8_t> b, uint64_t w, uint64_t h) {
  const uint64_t texels = w * h;
  if (b.size() >= 29 && std::memcmp(b.data(), "\x89PNG", 4) == 0 && Be32(b, 12) == 0x49484452u) {  // IHDR
    static const uint64_t kSamples[7] = {1, 0, 3, 1, 2, 0, 4};   // per colour type
    uint64_t samples = b[25] <= 6 ? kSamples[b[25]] : 0;
    uint64_t filtered = h * (1 + (w * samples * b[24] + 7) / 8);
    return filtered / 1032;  // deflate's best ratio
  }
  if (b.size() >= 30 && b[0] == 'B' && b[1] == 'M') return h * (w * Le16(b, 28) / 8);  // uncompressed rows
  const bool known = b.size() >= 4 && (std::memcmp(b.data(), "GIF8", 4) == 0 || (b[0] == 0xFF && b[1] == 0xD8) ||
                                       std::memcmp(b.data(), "8BPS", 4) == 0 || b[0] == '#' || b[0] == 'P' ||
                                       std::memcmp(b.data(), "\x53\x80\xF6\x34", 4) == 0);
  if (!known && b.size() >= 18) {  // TGA: no signature; type at 2, bits per texel at 16
    uint64_t bytesPerTexel = std::max<uint64_t>(1, b[16] / 8);
    if (b[2] >= 1 && b[2] <= 3) return texels * bytesPerTexel;
    if (b[2] >= 9 && b[2] <= 11) return (texels + 127) / 128 * (1 + bytesPerTexel);  // 128 texels a packet
  }
  return 0;
}

// stb's reason for a failure; it may have none (null on a thread where it never
// set one, empty for some truncated files).
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? reason : "the data is damaged or cut short";
}

}  // namespace

std::optional<PictureSize> InspectPicture(std::span<const uint8_t> bytes, std::string* error) {
  if (LooksLikeDds(bytes)) {
    auto pic = ReadDds(bytes, error, false);
    if (!pic) return std::nullopt;
    return PictureSize{pic->width, pic->height, pic->format};
  }
  auto fail = [&](const std::string& what) -> std::optional<PictureSize> {
    if (error) *error = what;
    return std::nullopt;
  };
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return fail("Invalid picture: no data");
  int w = 0, h = 0, n = 0;
  // Check the size before stb allocates anything for the texels.
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n))
    return fail("Invalid picture: " + FailureReason());
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      uint64_t(w) * uint64_t(h) > kMaxPictureTexels)
    return fail("Invalid picture: larger than 16384 on a side or 64 Mi texels");
  if (uint64_t least = MinimumStoredBytes(bytes, uint64_t(w), uint64_t(h)); bytes.size() < least)
    return fail("Invalid picture: claims " + std::to_string(w) + " x " + std::to_string(h) + " texels, which need " +
                std::to_string(least) + " bytes or more, but has " + std::to_string(bytes.size()));
  return PictureSize{w, h, Format::A8R8G8B8};
}

std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes, std::string* error) {
  if (LooksLikeDds(bytes)) return ReadDds(bytes, error);
  auto fail = [&](const std::string& what) -> std::optional<Picture> {
    if (error) *error = what;
    return std::nullopt;
  };
  if (!InspectPicture(bytes, error)) return std::nullopt;
  int w = 0, h = 0, n = 0;
  uint8_t* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!rgba) return fail("Invalid picture: " + FailureReason());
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
  if (size) *size = {pic->width, pic->height, pic->format};
  return tex;
}

}  // namespace mirevale::gfx
