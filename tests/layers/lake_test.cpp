// The lake's mirror line, mirror coordinates, tint and haze, and the turning
// ripple matrix, worked by hand for chosen pictures and times.
#include <gtest/gtest.h>

#include <cmath>

#include "layers/lake.h"

namespace mirevale {
namespace {

TEST(FakeLake2D, DefaultsOnA1024x768Picture) {
  FakeLake2D lake;
  FakeLake2D::Geometry g = lake.LakeGeometry(1024, 768);
  // h = 0.375: the waterline at 768 x 0.625 = 480; the mirror shows rows 480
  // up to 192 upside down (mv 0.625 at the waterline, 0.25 at the bottom).
  const FakeLake2D::LakeVertex& wl = g.lake[0];
  const FakeLake2D::LakeVertex& bl = g.lake[1];
  const FakeLake2D::LakeVertex& br = g.lake[2];
  const FakeLake2D::LakeVertex& wr = g.lake[5];
  EXPECT_NEAR(wl.y, 480, 1e-3f);
  EXPECT_EQ(bl.y, 768);
  EXPECT_EQ(br.x, 1024);
  EXPECT_NEAR(wl.mv, 0.625f, 1e-6f);
  EXPECT_NEAR(bl.mv, 0.25f, 1e-6f);
  EXPECT_EQ(wr.mu, 1);
  EXPECT_EQ(bl.mu, 0);
  // Bump coordinates span 0.01 to e = 1.
  EXPECT_FLOAT_EQ(wl.bu, 0.01f);
  EXPECT_FLOAT_EQ(br.bu, 1.0f);
  EXPECT_FLOAT_EQ(bl.bv, 1.0f);
  // Tint: A = 0.248 at the bottom (63), B = 0.248 x 0.42 = 0.10416 at the waterline (26);
  // colour 0x408000 (red lowest) as ARGB 0x008040.
  EXPECT_EQ(g.tint[0].argb, 0x3F008040u);
  EXPECT_EQ(g.tint[1].argb, 0x1A008040u);
  // Haze: 7 pixels above the waterline, fading out upwards.
  EXPECT_NEAR(g.haze[1].y - g.haze[0].y, 7, 1.0f);
  EXPECT_EQ(g.haze[0].argb >> 24, 0u);
  EXPECT_EQ(g.haze[1].argb, 0x1A008040u);
  EXPECT_EQ(g.haze[2].x, 1024);
}

TEST(FakeLake2D, MirrorLineForOtherHeights) {
  struct Case {
    unsigned value;
    float waterline, mvWater, mvBottom;
  };
  // h = 0.5 - 0.005 n; waterline (1 - h) Hp; mv from 1 - h to 1 - 2h.
  const Case cases[] = {{0, 300, 0.5f, 0}, {50, 450, 0.75f, 0.5f}, {90, 570, 0.95f, 0.9f}};
  for (const Case& c : cases) {
    FakeLake2D lake;
    lake.lakeHeight.Set(c.value);
    FakeLake2D::Geometry g = lake.LakeGeometry(800, 600);
    EXPECT_NEAR(g.lake[0].y, c.waterline, 1e-3f) << c.value;
    EXPECT_NEAR(g.lake[0].mv, c.mvWater, 1e-5f) << c.value;
    EXPECT_NEAR(g.lake[1].mv, c.mvBottom, 1e-5f) << c.value;
  }
}

TEST(FakeLake2D, NoLakeAtHeightZeroOrBelow) {
  for (unsigned value : {100u, 150u}) {
    FakeLake2D lake;
    lake.lakeHeight.Set(value);
    FakeLake2D::Geometry g = lake.LakeGeometry(800, 600);
    for (const auto& v : g.lake) EXPECT_EQ(v.y, 0) << value;
    for (const auto& v : g.haze) EXPECT_TRUE(std::isfinite(v.y)) << value;
  }
}

TEST(FakeLake2D, RippleMatrixTurnsWithRippleTime) {
  FakeLake2D lake;
  const auto& m = lake.BumpMatrix();
  EXPECT_FLOAT_EQ(m[0], 0.04f);
  EXPECT_FLOAT_EQ(m[3], 0.04f);
  // Ripple time T = 0.349066 (steps of at most 0.2 s): angle 4.5 T = pi / 2.
  for (float t : {0.1f, 0.2f, 0.3f, 0.3490659f}) lake.FrameMove(t);
  EXPECT_NEAR(m[0], 0, 1e-6f);
  EXPECT_NEAR(m[1], -0.04f, 1e-6f);
  EXPECT_NEAR(m[2], 0.04f, 1e-6f);
  EXPECT_NEAR(m[3], 0, 1e-6f);
  // Twice the speed turns it twice as far in the same time: pi.
  FakeLake2D fast;
  fast.rippleSpeed.Set(100);
  for (float t : {0.1f, 0.2f, 0.3f, 0.3490659f}) fast.FrameMove(t);
  EXPECT_NEAR(fast.BumpMatrix()[0], -0.04f, 1e-6f);
  EXPECT_NEAR(fast.BumpMatrix()[2], 0, 1e-6f);
}

}  // namespace
}  // namespace mirevale
