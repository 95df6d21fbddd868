// Parameter values, scaled outputs, speed integration and directions.
#include <gtest/gtest.h>

#include "archive/binary_reader.h"
#include "document/class_table.h"
#include "params/param_io.h"

namespace mirevale {
namespace {

// The name becomes the test-name suffix through the lambda passed to INSTANTIATE_TEST_SUITE_P.
// Output is the expected value * scale + offset.
struct ScaleCase {
  const char* name;
  float scale, offset;
  uint32_t value;
  float output;
};

class Scaled : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scaled, OutputIsValueTimesScalePlusOffset) {
  const ScaleCase& c = GetParam();
  // The third argument is the initial stored value. The output is checked after Set and again on a
  // copy, which must carry the computed output without another Set.
  UINTSclaleTo<float> p(c.scale, c.offset, 0);
  p.Set(c.value);
  EXPECT_FLOAT_EQ(p.output, c.output);
  UINTSclaleTo<float> copy(p);
  EXPECT_FLOAT_EQ(copy.output, c.output);
}

// Half: 50 * 0.02 = 1.0. Largest: 4294967295 is scaled as unsigned, so the output stays positive.
// Offset: 100 * 0.01 + 0.5 = 1.5. ZeroScale: 77 * 0 + 3 = 3.
INSTANTIATE_TEST_SUITE_P(Cases, Scaled,
                         testing::Values(ScaleCase{"Half", 0.02f, 0, 50, 1.0f},
                                         ScaleCase{"LargestUnsignedStaysPositive", 0.02f, 0, 4294967295u, 4294967295.0f * 0.02f},
                                         ScaleCase{"Offset", 0.01f, 0.5f, 100, 1.5f},
                                         ScaleCase{"ZeroScaleGivesTheOffset", 0, 3, 77, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The byte output keeps only the low eight bits: 300 - 256 = 44.
TEST(ScaledByte, KeepsTheLowEightBits) {
  UINTSclaleTo<unsigned char> p(1.0f, 0, 0);
  p.Set(300);
  EXPECT_EQ(p.output, 44);
}

// The four bytes are the little-endian value 50. The notifying read stores it and recomputes the
// output to 50 * 0.02 = 1.0.
TEST(ScaledRead, NotifyingFormRecomputesTheOutput) {
  std::vector<uint8_t> bytes = {50, 0, 0, 0};
  BinaryReader r(bytes, &SceneClasses());
  UINTSclaleTo<float> p(0.02f, 0, 0);
  StoreNotify(r, "speed", p);
  EXPECT_EQ(p.value, 50u);
  EXPECT_FLOAT_EQ(p.output, 1.0f);
}

// The speed output is 100 * 0.02 = 2.0 per second. Each step counts at most 0.2 s, so 0.5 s and 9
// s steps both give delta 2.0 * 0.2 = 0.4. A time earlier than last gives delta 0 and restarts
// from that time.
TEST(Speed, IntegratesWithAClampedStepAndRestartsWhenTimeGoesBack) {
  MediaSpeedParam s(0.02f, 0, 100);  // output 2.0
  s.Advance(0.5f);
  s.Advance(1.0f);
  EXPECT_FLOAT_EQ(s.delta, 0.4f);  // 0.5 s clamped to 0.2 s
  float total = s.total;
  s.Advance(10.0f);
  EXPECT_FLOAT_EQ(s.delta, 0.4f);
  EXPECT_FLOAT_EQ(s.total, total + 0.4f);
  s.Advance(0.3f);
  EXPECT_FLOAT_EQ(s.delta, 0.0f);
  EXPECT_FLOAT_EQ(s.last, 0.3f);
}

TEST(Speed, FirstStepIntegratesFromTimeZero) {
  MediaSpeedParam s(0.02f, 0, 50);
  // With last at zero, 0.1 s is under the clamp, so delta = 50 * 0.02 * 0.1 = 0.1.
  s.Advance(0.1f);
  EXPECT_FLOAT_EQ(s.delta, 0.1f);
}

// At 90 degrees the x axis (cos, sin) becomes (0, 1) and the y axis (-sin, cos) becomes (-1, 0).
TEST(Direction, NinetyDegreesTurnsTheAxes) {
  MediaDirection d(90);
  EXPECT_NEAR(d.xAxis.x, 0, 1e-6);
  EXPECT_NEAR(d.xAxis.y, 1, 1e-6);
  EXPECT_NEAR(d.yAxis.x, -1, 1e-6);
  EXPECT_NEAR(d.yAxis.y, 0, 1e-6);
}

TEST(Rectangle, ContainsItsEdges) {
  MediaRectangle r;
  r.left.value = 10;
  r.right.value = 20;
  r.top.value = 5;
  r.bottom.value = 6;
  // Contains is inclusive on all four edges: both corners (10, 5) and (20, 6) count, while x 21 or
  // y 4 fall outside.
  EXPECT_TRUE(r.Contains(10, 5));
  EXPECT_TRUE(r.Contains(20, 6));
  EXPECT_FALSE(r.Contains(21, 6));
  EXPECT_FALSE(r.Contains(10, 4));
}

TEST(Colour, RedIsTheLowestByte) {
  // The bytes from low to high are 0x00 red, 0x80 = 128 green, and 0xFF blue, each divided by 255.
  MediaColor c(0x00FF8000);
  EXPECT_FLOAT_EQ(c.Red(), 0);
  EXPECT_FLOAT_EQ(c.Green(), 128.0f / 255);
  EXPECT_FLOAT_EQ(c.Blue(), 1);
}

TEST(StoredForms, RectangleIsSixLongsAndFontIsSizeWeightItalicFace) {
  std::vector<uint8_t> bytes;
  // Appends v's four bytes in host order.
  auto i32 = [&](int32_t v) {
    auto* p = reinterpret_cast<uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
  };
  for (int v : {1, 2, 3, 4, 5, 6}) i32(v);
  i32(48), i32(400), i32(1);
  // The face bytes follow the three font longs and are expected to read back as "X".
  bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, 1, 'X', 0});
  BinaryReader r(bytes, &SceneClasses());
  MediaRectangle rect;
  FontMediaParam font;
  Store(r, "rect", rect);
  Store(r, "font", font);
  // Bottom is the fourth of the six longs. remaining() being 0 shows the two reads consumed every
  // byte.
  EXPECT_EQ(rect.bottom.value, 4);
  EXPECT_EQ(rect.sixth.value, 6);
  EXPECT_EQ(font.size, 48u);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.italic, 1u);
  EXPECT_EQ(font.face, u"X");
  EXPECT_EQ(r.remaining(), 0u);
}

}  // namespace
}  // namespace mirevale
