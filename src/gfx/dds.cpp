/*
 * Reads DDS pictures from a byte span into B, G, R, A texels, or only their size when texels are
 * not wanted. The magic, header size and dimension limits are checked before anything is
 * allocated. DXT1/3/5 data is then decompressed with squish, 16-bit bump maps are copied raw as
 * V8U8, and other uncompressed formats are unpacked through their channel masks. Only the first
 * surface is read; any data after it is ignored.
 */
#include "gfx/dds.h"

#include <squish.h>

#include <bit>
#include <cstring>

namespace mirevale::gfx {
namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr size_t kHeaderBytes = 4 + 124;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCc = 0x4, kPfRgb = 0x40,
                   kPfLuminance = 0x20000, kPfBumpDuDv = 0x80000;

// Little-endian. The top byte is widened before the shift so it cannot shift into the sign bit of
// an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
// Packs four characters the way U32 reads them, so FourCc('D','X','T','1') equals U32 of those
// four bytes in the file.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

std::optional<Picture> Fail(std::string* error, const std::string& what) {
  if (error) *error = "Invalid DDS picture: " + what;
  return std::nullopt;
}

// Scales a masked channel to 8 bits; an empty mask reads as `missing`.
uint8_t Channel(uint32_t px, uint32_t mask, uint8_t missing) {
  if (!mask) return missing;
  // The mask's lowest set bit gives the shift, and the shifted mask gives the maximum. Mask 0xF800
  // gives shift 11 and max 31, so 31 reads as 255 and 16 as 16 * 255 / 31 = 131, truncated.
  int shift = std::countr_zero(mask);
  uint32_t max = mask >> shift;
  return uint8_t(((px & mask) >> shift) * 255 / max);
}

}  // namespace

bool LooksLikeDds(std::span<const uint8_t> b) { return b.size() >= 4 && U32(b.data()) == kMagic; }

std::optional<Picture> ReadDds(std::span<const uint8_t> b, std::string* error, bool wantTexels) {
  if (b.size() < kHeaderBytes) return Fail(error, "file shorter than its 128-byte header");
  const uint8_t* h = b.data();
  if (U32(h) != kMagic) return Fail(error, "incorrect magic");
  if (U32(h + 4) != 124) return Fail(error, "header size is not 124");
  uint32_t height = U32(h + 12), width = U32(h + 16);
  if (width == 0 || height == 0) return Fail(error, "empty picture");
  // The limits are checked before any size is used for an allocation.
  if (width > uint32_t(kMaxPictureSide) || height > uint32_t(kMaxPictureSide) ||
      uint64_t(width) * height > kMaxPictureTexels)
    return Fail(error, "picture larger than 16384 on a side or 64 Mi texels");
  // The pixel format block sits 72 bytes into the header, after the 4-byte magic.
  const uint8_t* pf = h + 4 + 72;  // pixel format block
  uint32_t flags = U32(pf + 4), fourCc = U32(pf + 8), bits = U32(pf + 12);
  uint32_t rMask = U32(pf + 16), gMask = U32(pf + 20), bMask = U32(pf + 24), aMask = U32(pf + 28);
  const uint8_t* data = h + kHeaderBytes;
  uint64_t remaining = b.size() - kHeaderBytes;
  uint64_t texels = uint64_t(width) * height;

  Picture pic;
  pic.width = int(width);
  pic.height = int(height);
  if (flags & kPfFourCc) {
    int squishFlags = 0, blockBytes = 16;
    if (fourCc == FourCc('D', 'X', 'T', '1')) {
      squishFlags = squish::kDxt1;
      blockBytes = 8;
    } else if (fourCc == FourCc('D', 'X', 'T', '3')) {
      squishFlags = squish::kDxt3;
    } else if (fourCc == FourCc('D', 'X', 'T', '5')) {
      squishFlags = squish::kDxt5;
    } else {
      return Fail(error, "unsupported compression");
    }
    // Blocks cover 4 x 4 texels, rounding up: a 5 x 3 picture needs 2 x 1 blocks, which is 16
    // bytes of DXT1 or 32 of DXT3/5.
    uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
    if (blocks * blockBytes > remaining) return Fail(error, "compressed data is truncated");
    // Without texels the caller gets only width and height, after the data length has been
    // checked.
    if (!wantTexels) return pic;
    std::vector<uint8_t> rgba(texels * 4);
    squish::DecompressImage(rgba.data(), int(width), int(height), data, squishFlags);
    pic.texels.resize(texels * 4);
    for (uint64_t i = 0; i < texels; ++i) {  // RGBA to B, G, R, A
      pic.texels[i * 4] = rgba[i * 4 + 2];
      pic.texels[i * 4 + 1] = rgba[i * 4 + 1];
      pic.texels[i * 4 + 2] = rgba[i * 4];
      pic.texels[i * 4 + 3] = rgba[i * 4 + 3];
    }
    return pic;
  }

  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "unsupported bit count " + std::to_string(bits));
  uint32_t bytesPer = bits / 8;
  if (texels * bytesPer > remaining) return Fail(error, "texel data is truncated");
  // Assembles a texel of 1 to 4 bytes, least significant byte first.
  auto read = [&](uint64_t i) {
    uint32_t px = 0;
    for (uint32_t k = 0; k < bytesPer; ++k) px |= uint32_t(data[i * bytesPer + k]) << (8 * k);
    return px;
  };

  if (flags & kPfBumpDuDv) {
    // Bump data is copied as stored, 2 bytes per texel, with no mask handling.
    if (bits != 16) return Fail(error, "only 16-bit bump maps (V8U8) are supported");
    pic.format = Format::V8U8;
    if (!wantTexels) return pic;
    pic.texels.assign(data, data + texels * 2);
    return pic;
  }
  if (!(flags & (kPfRgb | kPfLuminance | kPfAlpha)))
    return Fail(error, "unknown pixel format");
  if (!wantTexels) return pic;
  pic.texels.resize(texels * 4);
  // Alpha comes from aMask only when a flag says there is one. Otherwise, or when the mask is
  // empty, texels are opaque.
  bool hasAlpha = (flags & (kPfAlphaPixels | kPfAlpha)) != 0;
  for (uint64_t i = 0; i < texels; ++i) {
    uint32_t px = read(i);
    uint8_t r, g, bl, a = hasAlpha ? Channel(px, aMask, 255) : 255;
    if (flags & kPfRgb) {
      r = Channel(px, rMask, 0), g = Channel(px, gMask, 0), bl = Channel(px, bMask, 0);
    } else if (flags & kPfLuminance) {
      // Luminance is read through the red mask into all three colour channels.
      r = g = bl = Channel(px, rMask, 0);
    } else {  // alpha only
      r = g = bl = 0;
    }
    pic.texels[i * 4] = bl;
    pic.texels[i * 4 + 1] = g;
    pic.texels[i * 4 + 2] = r;
    pic.texels[i * 4 + 3] = a;
  }
  return pic;
}

}  // namespace mirevale::gfx
