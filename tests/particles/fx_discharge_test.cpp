#include <gtest/gtest.h>

#include <cmath>

#include "gfx/math.h"
#include "particles/fx_particles.h"
#include "scene/random.h"

namespace mirevale {
namespace {

struct Lcg {
  uint32_t s;
  uint32_t Next() {
    s = s * 214013u + 2531011u;
    return (s >> 16) & 0x7FFF;
  }
  float Rnd(float a, float b) { return a + float(Next()) / 32767.0f * (b - a); }
};

Vec3 Start(const DischargeSegment& s) { return s.center - s.direction * (s.length * 0.5f); }
Vec3 End(const DischargeSegment& s) { return s.center + s.direction * (s.length * 0.5f); }

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(DischargeShape, OneSegmentIsTheStraightLine) {
  std::vector<DischargeSegment> list(1);
  SeedRand(1);
  BuildDischargeShape(list, {100, 100, 0}, {400, 500, 0}, 1, 0.5f);
  ExpectNear(Start(list[0]), {100, 100, 0});
  ExpectNear(End(list[0]), {400, 500, 0});
  EXPECT_NEAR(list[0].length, 500.0f, 1e-3f);
  ExpectNear(list[0].direction, {0.6f, 0.8f, 0});
  // The normal is across the line: (dy, -dx) normalised.
  ExpectNear(list[0].normal, {0.8f, -0.6f, 0});
}

TEST(DischargeShape, SegmentsFromAToB) {
  // Five segments with jaggedness 0.5 from a fixed generator state: each
  // segment starts where the previous ended, steps d / (n - i), and the last
  // one points straight at B.
  const Vec3 a{0, 0, 0}, b{500, 0, 0};
  std::vector<DischargeSegment> list(5);
  SeedRand(42);
  BuildDischargeShape(list, a, b, 5, 0.5f);

  Lcg lcg{42};
  Vec3 c = a;
  for (int i = 0; i < 5; ++i) {
    Vec3 v = b - c;
    float step = Length(v) / float(5 - i);
    if (i != 4) {
      float sx = lcg.Rnd(-0.5f, 0.5f), sy = lcg.Rnd(-0.5f, 0.5f);
      v = {v.x + sx * v.y, v.y + sy * v.x, 0};
    }
    Vec3 e = c + Normalize(v) * step;
    ExpectNear(Start(list[i]), c, 1e-2f);
    ExpectNear(End(list[i]), e, 1e-2f);
    EXPECT_NEAR(list[i].length, step, 1e-3f);
    c = e;
  }
  ExpectNear(End(list[4]), b, 1e-2f);
}

TEST(DischargeShape, NoJaggednessGivesEqualSegmentsOnTheLine) {
  std::vector<DischargeSegment> list(4);
  SeedRand(7);
  BuildDischargeShape(list, {0, 0, 0}, {0, 400, 0}, 4, 0.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(list[i].length, 100.0f, 1e-3f);
    ExpectNear(list[i].center, {0, 50.0f + 100.0f * i, 0});
  }
}

TEST(DischargeShape, BlendIsLinearInEveryField) {
  DischargeSegment o{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10};
  DischargeSegment n{{10, 20, 0}, {0, 1, 0}, {-1, 0, 0}, 30};
  DischargeSegment h = BlendSegments(o, n, 0.25f);
  ExpectNear(h.center, {2.5f, 5, 0});
  ExpectNear(h.direction, {0.75f, 0.25f, 0});
  ExpectNear(h.normal, {-0.25f, 0.75f, 0});
  EXPECT_FLOAT_EQ(h.length, 15.0f);
}

TEST(GlowBlendColor, RedIsTheLowestByte) {
  Vec4 c = GlowBlendColor(0xFF9900, 0.7f);
  EXPECT_FLOAT_EQ(c.x, 0.0f);
  EXPECT_FLOAT_EQ(c.y, 0.6f);
  EXPECT_FLOAT_EQ(c.z, 1.0f);
  EXPECT_FLOAT_EQ(c.w, 0.7f);
}

TEST(PlainGlow, ParticlesKeepTheirDefaultsAndDrawNoFurtherRandomNumbers) {
  // A glow that is not a discharge has no spawn or update of its own: from a
  // fixed generator state every particle takes only the defaults' two draws
  // (scale, fade sign) and stays at (100, 100) frame after frame, so the
  // objects after it see the same random sequence.
  DS_GlowEffectCtrl c;
  c.count.Set(3);
  c.spriteSize.Set(40);
  c.scaleMin = 0.5f, c.scaleMax = 1.5f;
  c.fadeRate = 0.5f;
  SeedRand(7);
  auto obj = std::static_pointer_cast<DS_GlowingObj>(c.CreateObject());
  for (int f = 1; f <= 10; ++f) obj->FrameMove(0.03f * float(f));
  Lcg lcg{7};
  ASSERT_EQ(obj->particles.size(), 3u);
  for (const SpriteParticle& p : obj->particles) {
    const float scale = lcg.Rnd(0.5f, 1.5f);
    const float sign = lcg.Next() % 2 ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(p.scale, scale);
    EXPECT_FLOAT_EQ(p.fadeRate, sign * 0.5f);
    EXPECT_FLOAT_EQ(p.center.x, 100.0f);
    EXPECT_FLOAT_EQ(p.center.y, 100.0f);
    EXPECT_FLOAT_EQ(p.halfWidth, scale * 20.0f);  // no picture: aspect 0, width only
    EXPECT_FLOAT_EQ(p.fade, 1.0f);
  }
  EXPECT_EQ(Rand(), int(lcg.Next()));
}

}  // namespace
}  // namespace mirevale
