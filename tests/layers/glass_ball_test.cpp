// The glass ball's procedural textures, ball geometry and shared sway phase.
#include <gtest/gtest.h>

#include "layers/glass_ball.h"
#include "layers/glass_ball_maps.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

TEST(GlassBallMaps, BumpIsTheHemispheresSlopeThroughAtan) {
  const std::vector<int16_t> bump = MakeBallBump();
  ASSERT_EQ(bump.size(), size_t(256 * 256 * 2));
  struct Case {
    int r, c, du, dv;
  };
  // h = sqrt(16384 - (r-128)^2 - (c-128)^2) inside radius 128; du = 16297.47 atan(h(r,c) - h(r,c+1)).
  const Case cases[] = {
      {128, 200, 9813, 76},    // right of the centre: falling to the right
      {128, 56, -9659, 76},    // left: rising
      {60, 128, 75, -9052},    // above: rising downwards
      {128, 254, 23138, 361},  // at the rim the slope is steep
      {128, 128, 63, 63},      // the top of the dome is nearly flat
      {10, 10, 0, 0},          // outside the circle
      {128, 255, 0, 0},        // the last column is 0
  };
  for (const Case& c : cases) {
    const int16_t* t = &bump[(size_t(c.r) * 256 + size_t(c.c)) * 2];
    EXPECT_NEAR(t[0], c.du, 1) << c.r << "," << c.c;
    EXPECT_NEAR(t[1], c.dv, 1) << c.r << "," << c.c;
  }
}

TEST(GlassBallMaps, RingIsOpaqueOutsideRadius508) {
  const std::vector<uint8_t> ring = MakeBallRing();
  auto at = [&](int x, int y) { return ring[size_t(y + 512) * 1024 + size_t(x + 512)]; };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(508, 0), 0);  // 508^2 = 258064 is not outside
  EXPECT_EQ(at(509, 0), 255);
  EXPECT_EQ(at(0, -508), 0);
  EXPECT_EQ(at(-512, -512), 255);
  EXPECT_EQ(at(359, 359), 0);  // 2 * 359^2 = 257762
  EXPECT_EQ(at(360, 360), 255);
}

TEST(GlassBallMaps, GradientRunsFromTopToBottomWithAlphaZero) {
  // Stored colours keep red lowest: top red, bottom blue with some green.
  const std::vector<uint32_t> g = MakeBallGradient(0x000000FF, 0x00FF4000);
  EXPECT_EQ(g[0], 0x00FF0000u);
  EXPECT_EQ(g[255], 0x00FF0000u);  // a row is one colour
  EXPECT_EQ(g[255 * 256 + 7], 0x000040FFu);
  uint32_t mid = g[128 * 256];
  EXPECT_NEAR(int(mid >> 16 & 255), 127, 1);
  EXPECT_NEAR(int(mid >> 8 & 255), 32, 1);
  EXPECT_NEAR(int(mid & 255), 128, 1);
  for (uint32_t t : g) ASSERT_EQ(t >> 24, 0u);
}

TEST(GlassBallLight, BallGeometry) {
  struct Case {
    unsigned size, magnification;
    float sx, sy, d, R, k, q;
  };
  const Case cases[] = {
      {100, 0, 1, 1, -600, 1.5645f, 0, 0.125f},
      {50, 0, 1, 1, -960, (0.5525f + 0.385f) * 1.05f, 0, 0.125f},
      {100, 100, 1, 1, -600, 1.5645f * 1.5f, 0.09f, 0.1875f},
      {100, 0, 0.75f, 0.75f, -600 / 0.5625f, (0.5625f * 1.105f + 0.385f) * 1.05f, 0, 0.125f},
  };
  for (const Case& c : cases) {
    DS_GlassBallLight::Geometry g = DS_GlassBallLight::BallGeometry(c.size, c.magnification, c.sx, c.sy);
    EXPECT_NEAR(g.d, c.d, 1e-3f) << c.size << " " << c.magnification;
    EXPECT_NEAR(g.R, c.R, 1e-5f) << c.size << " " << c.magnification;
    EXPECT_NEAR(g.k, c.k, 1e-6f);
    EXPECT_NEAR(g.q, c.q, 1e-6f);
  }
}

TEST(GlassBallLight, SwayIsATriangleWaveOfTheSharedPhase) {
  test::TestScene scene;
  float& phase = scene.context.glassBallPhase.value;
  DS_GlassBallLight a, b;
  a.FrameMove(1000);  // start the shared clock, then the phase from 0
  phase = 0;
  struct Step {
    float t, sway;
  };
  // P grows by dt x 1.0 x 0.0625; w = 2 |2 frac(P / 2) - 1| - 1.
  const Step steps[] = {{1000, 1}, {1008, 0}, {1016, -1}, {1024, 0}, {1032, 1}};
  for (const Step& s : steps) {
    a.FrameMove(s.t);
    b.FrameMove(s.t);  // the second ball of the same frame moves nothing more
    EXPECT_NEAR(a.sway(), s.sway, 1e-5f) << s.t;
    EXPECT_NEAR(b.sway(), s.sway, 1e-5f) << s.t;
  }
  DS_GlassBallLight still;
  still.motion.value = 0;
  float p = phase;
  still.FrameMove(1040);
  EXPECT_EQ(still.sway(), 0);
  EXPECT_EQ(phase, p);  // motion 0 never advances the phase
}

}  // namespace
}  // namespace mirevale
