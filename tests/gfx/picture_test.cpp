// Picture decoding: every format from bytes made here, and malformed input failing cleanly.
#include "gfx/dds.h"
#include "gfx/picture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>

namespace mirevale::gfx {
namespace {

// Texels are 4 bytes each, row-major, stored as B, G, R, A. Byte 3 goes to the top of the
// 0xAARRGGBB result and byte 2 to red. For the PNG's red texel, the bytes are 0, 0, 255, 255 and
// the result is 0xFFFF0000.
uint32_t TexelArgb(const Picture& p, int x, int y) {
  const uint8_t* t = &p.texels[(size_t(y) * p.width + x) * 4];
  return uint32_t(t[3]) << 24 | t[2] << 16 | t[1] << 8 | t[0];
}

// 2x2 RGBA: red, green / blue, half-transparent white.
const uint8_t kRgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

// The 2x2 kRgba goes through stb_image_write into `out` via the sink callback. The PNG row stride
// is 8 bytes: 2 texels of 4 bytes. A kind matching none of the four gives an empty vector.
std::vector<uint8_t> Encode(const char* kind) {
  std::vector<uint8_t> out;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  std::string k = kind;
  if (k == "png") stbi_write_png_to_func(sink, &out, 2, 2, 4, kRgba, 8);
  if (k == "bmp") stbi_write_bmp_to_func(sink, &out, 2, 2, 4, kRgba);
  if (k == "tga") stbi_write_tga_to_func(sink, &out, 2, 2, 4, kRgba);
  if (k == "jpg") stbi_write_jpg_to_func(sink, &out, 2, 2, 4, kRgba, 100);
  return out;
}

struct FormatCase {
  const char* kind;
  // The tolerance applies to each 8-bit channel; JPEG is lossy, so it gets a wide margin.
  int tolerance;
  bool alpha;  // the format keeps alpha
};

class PictureFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormats, DecodeToArgb) {
  const FormatCase& c = GetParam();
  std::string error;
  auto pic = DecodePicture(Encode(c.kind), &error);
  ASSERT_TRUE(pic) << error;
  ASSERT_EQ(pic->width, 2);
  ASSERT_EQ(pic->height, 2);
  // Expected texels in row order. Without alpha, the fourth texel comes back as opaque white.
  const uint32_t want[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                            c.alpha ? 0x80FFFFFFu : 0xFFFFFFFFu};
  for (int i = 0; i < 4; ++i) {
    // i % 2 and i / 2 walk (0,0), (1,0), (0,1), (1,1), matching the order of `want`.
    uint32_t got = TexelArgb(*pic, i % 2, i / 2);
    // Each of the four channels is compared on its own, so one bad channel is reported by itself.
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int(got >> shift & 255), int(want[i] >> shift & 255), c.tolerance)
          << c.kind << " texel " << i;
  }
}

// The name generator labels each instance with its format kind.
INSTANTIATE_TEST_SUITE_P(, PictureFormats,
                         ::testing::Values(FormatCase{"png", 0, true}, FormatCase{"bmp", 0, true},
                                           FormatCase{"tga", 0, true},
                                           FormatCase{"jpg", 90, false}),
                         [](const auto& i) { return std::string(i.param.kind); });

TEST(Picture, GifFirstFrame) {
  // 1x1, global colour table (red, black), one image of index 0.
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0,
                         0,   0,   0x2C, 0,  0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  std::string error;
  auto pic = DecodePicture(gif, &error);
  ASSERT_TRUE(pic) << error;
  EXPECT_EQ(TexelArgb(*pic, 0, 0), 0xFFFF0000u);
}

// [SECTION] DDS

struct DdsFormat {
  // These are the pixel-format fields MakeDds writes at offsets 80 to 104: flags, four-character
  // code, bit count, and the red, green, blue and alpha masks.
  uint32_t flags, fourCc, bits, r, g, b, a;
};

// The result is a 128-byte header, zero except for the fields put here, followed by `data`. Offset
// 4 holds the header size (124), 12 the height and 16 the width.
std::vector<uint8_t> MakeDds(uint32_t w, uint32_t h, const DdsFormat& f,
                             const std::vector<uint8_t>& data) {
  // The header is always full length even when `data` is empty. The truncation cases depend on
  // `data` being shorter than the size demands.
  std::vector<uint8_t> d(128 + data.size(), 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
  put(0, 0x20534444);
  put(4, 124);
  put(12, h);
  put(16, w);
  put(76, 32);
  put(80, f.flags);
  put(84, f.fourCc);
  put(88, f.bits);
  put(92, f.r);
  put(96, f.g);
  put(100, f.b);
  put(104, f.a);
  std::copy(data.begin(), data.end(), d.begin() + 128);
  return d;
}

constexpr DdsFormat kArgb32{0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr DdsFormat kRgb565{0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr DdsFormat kL8{0x20000, 0, 8, 0xFF, 0, 0, 0};
constexpr DdsFormat kV8U8{0x80000, 0, 16, 0xFF, 0xFF00, 0, 0};
constexpr DdsFormat kDxt1{0x4, 0x31545844, 0, 0, 0, 0, 0};
constexpr DdsFormat kDxt3{0x4, 0x33545844, 0, 0, 0, 0, 0};
constexpr DdsFormat kDxt5{0x4, 0x35545844, 0, 0, 0, 0, 0};

TEST(Dds, UncompressedLayouts) {
  std::string error;
  // Under the 32-bit masks, the bytes 0x30 0x20 0x10 0x80 read as the dword 0x80102030, which is
  // already in ARGB order.
  auto argb = ReadDds(MakeDds(1, 1, kArgb32, {0x30, 0x20, 0x10, 0x80}), &error);
  ASSERT_TRUE(argb) << error;
  EXPECT_EQ(TexelArgb(*argb, 0, 0), 0x80102030u);
  // 565: red 31 -> 255, green 32/63 -> 129, blue 0.
  auto rgb = ReadDds(MakeDds(1, 1, kRgb565, {0x00, 0xFC}), &error);
  ASSERT_TRUE(rgb) << error;
  // The bytes 0x00 0xFC read as 0xFC00. The red bits 11 to 15 give 31, the green bits 5 to 10 give
  // 32, and blue is 0.
  EXPECT_EQ(TexelArgb(*rgb, 0, 0), 0xFFFF8100u);
  auto lum = ReadDds(MakeDds(1, 1, kL8, {0x40}), &error);
  ASSERT_TRUE(lum) << error;
  // The one luminance byte is copied to red, green and blue, with opaque alpha.
  EXPECT_EQ(TexelArgb(*lum, 0, 0), 0xFF404040u);
  auto bump = ReadDds(MakeDds(2, 1, kV8U8, {0x40, 0xC0, 0x7F, 0x81}), &error);
  ASSERT_TRUE(bump) << error;
  EXPECT_EQ(bump->format, Format::V8U8);
  // V8U8 is not converted to ARGB: the two bytes of each texel pass through unchanged, so 2x1
  // texels give 4 bytes.
  EXPECT_EQ(bump->texels, (std::vector<uint8_t>{0x40, 0xC0, 0x7F, 0x81}));
}

TEST(Dds, CompressedBlocks) {
  // DXT1 block: colour 0 = pure red (565 0xF800), colour 1 = blue, every index 0 -> red.
  // A 5x3 picture needs 2x1 blocks.
  std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  dxt1.insert(dxt1.end(), {0x1F, 0x00, 0x00, 0xF8, 0, 0, 0, 0});  // c0 blue > c1 red: blue
  std::string error;
  auto p1 = ReadDds(MakeDds(5, 3, kDxt1, dxt1), &error);
  ASSERT_TRUE(p1) << error;
  EXPECT_EQ(TexelArgb(*p1, 0, 0), 0xFFFF0000u);
  // Texel (4,2) lies in the second 4x4 block, so it takes that block's colour.
  EXPECT_EQ(TexelArgb(*p1, 4, 2), 0xFF0000FFu);
  // DXT3: explicit 4-bit alpha 8 -> 0x88, then a red colour block.
  std::vector<uint8_t> dxt3(8, 0x88);
  dxt3.insert(dxt3.end(), {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});
  auto p3 = ReadDds(MakeDds(4, 4, kDxt3, dxt3), &error);
  ASSERT_TRUE(p3) << error;
  EXPECT_EQ(TexelArgb(*p3, 3, 3), 0x88FF0000u);
  // DXT5: alpha endpoints 0x40 and 0x10, every index 0 -> 0x40.
  std::vector<uint8_t> dxt5 = {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  auto p5 = ReadDds(MakeDds(4, 4, kDxt5, dxt5), &error);
  ASSERT_TRUE(p5) << error;
  // With every index 0, each texel takes alpha endpoint 0 (0x40); (1,2) is any texel of the one
  // block.
  EXPECT_EQ(TexelArgb(*p5, 1, 2), 0x40FF0000u);
}

struct BadDds {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

// Each case must fail with an error containing `message`. TooManyTexels keeps both sides at or
// under 16384 but has 16384 * 8192 = 128 Mi texels. TruncatedTexels needs 4 * 4 * 4 = 64 bytes and
// has 60. TruncatedBlocks needs 4 DXT1 blocks of 8 bytes, 32 bytes in all, and has 24.
std::vector<BadDds> BadDdsCases() {
  auto wrongSize = MakeDds(1, 1, kArgb32, {0, 0, 0, 0});
  // Only the low byte of the header-size field changes, so 124 becomes 100.
  wrongSize[4] = 100;
  return {
      {"Short", {'D', 'D', 'S', ' ', 124, 0}, "shorter than its 128-byte header"},
      {"WrongHeaderSize", wrongSize, "header size is not 124"},
      {"Empty", MakeDds(0, 4, kArgb32, {}), "empty picture"},
      {"Huge", MakeDds(70000, 70000, kArgb32, {}), "larger than 16384"},
      {"TooManyTexels", MakeDds(16384, 8192, kDxt1, {}), "64 Mi texels"},
      {"TruncatedTexels", MakeDds(4, 4, kArgb32, std::vector<uint8_t>(60)), "truncated"},
      {"TruncatedBlocks", MakeDds(8, 8, kDxt1, std::vector<uint8_t>(24)), "truncated"},
      {"UnknownFourCc", MakeDds(4, 4, {0x4, 0x31495441, 0, 0, 0, 0, 0}, std::vector<uint8_t>(64)),
       "unsupported compression"},
      {"OddBitCount", MakeDds(1, 1, {0x40, 0, 12, 0xF00, 0xF0, 0xF, 0}, {0, 0}), "bit count"},
  };
}

// The message is checked as well, so a case that fails for some other reason still shows up.
TEST(Dds, MalformedFilesAreClearErrors) {
  for (const BadDds& c : BadDdsCases()) {
    std::string error;
    EXPECT_FALSE(ReadDds(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

// Junk, a PNG cut in half and an empty span must all fail; only the first also checks that an
// error was written.
TEST(Picture, UndecodableBytesAreAnError) {
  std::string error;
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(DecodePicture(junk, &error));
  EXPECT_FALSE(error.empty());
  auto png = Encode("png");
  png.resize(png.size() / 2);  // cut in the middle of the data
  EXPECT_FALSE(DecodePicture(png, &error));
  EXPECT_FALSE(DecodePicture({}, &error));
}

// A header claiming far more texels than the bytes can hold is refused before
// decoding: stb_image would read zeros past the end for seconds and hundreds of MB.
TEST(Picture, AHeaderClaimingMoreThanTheBytesHoldIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // 16384 x 3408, 32 bits: 18-byte TGA header and one byte of "data".
  auto tga = [](uint8_t type) {
    return std::vector<uint8_t>{0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x50, 0x0D, 32, 8, 0};
  };
  std::vector<uint8_t> bmp = Encode("bmp");
  bmp[18] = 0x00, bmp[19] = 0x20, bmp[22] = 0x00, bmp[23] = 0x20;  // 8192 x 8192, same 16 bytes of texels
  // The same oversized TGA header is tested with two image types, both uncompressed and
  // run-length.
  const Case cases[] = {{"uncompressed TGA", tga(2)}, {"run-length TGA", tga(10)}, {"BMP", bmp}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes, &error)) << c.name;
    // The error must give the input's real size, so the expected text is built from
    // c.bytes.size().
    EXPECT_NE(error.find("bytes or more, but has " + std::to_string(c.bytes.size())), std::string::npos)
        << c.name << ": " << error;
  }
  // The honest small pictures of every format still decode.
  for (const char* kind : {"png", "bmp", "tga", "jpg"}) EXPECT_TRUE(DecodePicture(Encode(kind), nullptr)) << kind;
}

}  // namespace
}  // namespace mirevale::gfx
