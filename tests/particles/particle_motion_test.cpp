// Particle rules checked against values worked out by hand from the formulas:
// a reference generator replays the scene generator's draws, so each expected
// value below is the formula applied to the draws it consumes, in order.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/math.h"
#include "particles/atmosphere.h"
#include "particles/fish.h"
#include "particles/flow.h"
#include "particles/sprite_array.h"
#include "particles/static_objects.h"
#include "scene/random.h"
#include "scene/view_info.h"

namespace mirevale {
namespace {

// The generator's recurrence, written out again for the expectations.
struct Draws {
  uint32_t s;
  int Next() {
    s = s * 214013u + 2531011u;
    return int(s >> 16 & 0x7FFF);
  }
  float Rnd(float a, float b) { return a + float(Next()) / 32767.0f * (b - a); }
  float Sign() { return (Next() & 1) ? -1.0f : 1.0f; }
};

constexpr uint32_t kSeed = 4242;

// An 800 x 600 layer; every system covers it unless a test narrows it.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    ViewInfo().pictureWidth = 800;
    ViewInfo().pictureHeight = 600;
    SeedRand(kSeed);
  }
};

// Defaults then the class's spawn, as the count listener does.
SpriteParticle Make(DS_ParticleSystemCtrl& c) {
  SpriteParticle p;
  c.ParticleDefaults(p);
  c.SpawnParticle(p);
  return p;
}

// [SECTION] Shared rules

TEST_F(Particles, ColourTakesTheTransparencyAlphaAndSwapsRedAndBlue) {
  const struct {
    unsigned transparency;
    float fade;
    uint32_t alpha;
  } cases[] = {{0, 1, 255}, {50, 1, 127}, {100, 1, 0}, {0, 0.5f, 127}, {50, 0.5f, 63}};
  for (const auto& c : cases) {
    DS_FishConstructor f;
    f.transparency.Set(c.transparency);
    f.color.Set(0x112233u);  // red 0x33, green 0x22, blue 0x11
    SpriteParticle p;
    p.fade = c.fade;
    f.Colour(p);
    EXPECT_EQ(p.vertexColor, c.alpha << 24 | 0x332211u) << c.transparency << " " << c.fade;
  }
}

TEST_F(Particles, SizingKeepsTheLongerSideAtScaleTimesSize) {
  const struct {
    float aspect, scale;
    unsigned size;
    float halfWidth, halfHeight;
  } cases[] = {
      {0.5f, 1, 100, 50, 25},  // a 200 x 100 picture
      {2.0f, 1, 100, 25, 50},  // the same with a strip of 4 frames
      {1.0f, 0.5f, 40, 10, 10},
      {0.0f, 1, 100, 50, 0},  // no picture: nothing visible
  };
  for (const auto& c : cases) {
    SpriteParticle p;
    p.aspect = c.aspect;
    p.scale = c.scale;
    DS_ParticleSystemCtrl::Sizing(p, c.size);
    EXPECT_FLOAT_EQ(p.halfWidth, c.halfWidth) << c.aspect;
    EXPECT_FLOAT_EQ(p.halfHeight, c.halfHeight) << c.aspect;
  }
}

TEST_F(Particles, ObjectClockClampsLongAndBackwardSteps) {
  DS_FishConstructor f;
  f.speed.Set(50);
  f.AdvanceClock(0.05f);
  EXPECT_FLOAT_EQ(f.FrameDelta(), 0.05f);
  f.AdvanceClock(3.05f);  // a three-second stall counts as 0.2
  EXPECT_FLOAT_EQ(f.FrameDelta(), 0.2f);
  EXPECT_FLOAT_EQ(f.rawStep, 0.1f);
  f.AdvanceClock(2.95f);  // backwards counts by its size
  EXPECT_NEAR(f.FrameDelta(), 0.1f, 1e-5f);
  EXPECT_NEAR(f.ObjectTime(), 0.35f, 1e-5f);
  f.speed.Set(100);
  f.AdvanceClock(3.05f);
  EXPECT_NEAR(f.FrameDelta(), 0.2f, 1e-5f);
}

TEST_F(Particles, FadeSwingsBetweenItsBoundsAndRespawnsWhenItFallsOut) {
  DS_SparkleConstructor s;
  s.fadeMin = 0.2f;
  s.fadeMax = 0.9f;
  s.AdvanceClock(0.1f);  // step 0.1
  SpriteParticle p;
  p.fade = 0.85f, p.fadeRate = 1;
  s.FadeStep(p, false);  // 0.95 > 0.9: turns at the top
  EXPECT_FLOAT_EQ(p.fade, 0.9f);
  EXPECT_FLOAT_EQ(p.fadeRate, -1);
  p.fade = 0.25f;
  p.center = {1, 2, 0};
  Draws d{kSeed};
  s.FadeStep(p, true);  // 0.15 < 0.2: spawned anew, then turns at the bottom
  EXPECT_FLOAT_EQ(p.fade, 0.2f);
  EXPECT_FLOAT_EQ(p.fadeRate, 1);
  float vx = d.Rnd(-25, 25), vy = d.Rnd(-25, 25), x = d.Rnd(0, 800), y = d.Rnd(0, 600);
  EXPECT_FLOAT_EQ(p.velocity.x, vx);
  EXPECT_FLOAT_EQ(p.velocity.y, vy);
  EXPECT_FLOAT_EQ(p.center.x, x);
  EXPECT_FLOAT_EQ(p.center.y, y);
  // A rate of 0 leaves the fade at 1 for good.
  DS_SparkleConstructor plain;
  plain.AdvanceClock(0.1f);
  SpriteParticle still;
  for (int i = 0; i < 50; ++i) plain.FadeStep(still, false);
  EXPECT_FLOAT_EQ(still.fade, 1);
}

TEST_F(Particles, RectangleTestsUseTheSpriteHalvesMirroredOrNot) {
  DS_FishConstructor f;
  SpriteParticle p;
  p.halfWidth = -20, p.halfHeight = 10;
  p.center = {-19, 300, 0};
  EXPECT_FALSE(f.Beyond(DS_ParticleSystemCtrl::kLeft, p));  // 0 > -19 + 20 fails
  p.center.x = -21;
  EXPECT_TRUE(f.Beyond(DS_ParticleSystemCtrl::kLeft, p));
  p.center = {815, 300, 0};  // mirrored: its right edge is x - halfWidth
  EXPECT_FALSE(f.Touching(DS_ParticleSystemCtrl::kRight, p));  // 800 < 815 - 20 fails
  EXPECT_TRUE(f.Beyond(DS_ParticleSystemCtrl::kRight, p) == false);
  p.center = {400, 5, 0};
  EXPECT_TRUE(f.Touching(DS_ParticleSystemCtrl::kTop, p));
  p.center.y = 595;
  EXPECT_TRUE(f.Touching(DS_ParticleSystemCtrl::kBottom, p));
}

TEST_F(Particles, DefaultsDrawScaleThenFadeSign) {
  DS_FishConstructor f;
  f.scaleMin = 0.5f, f.scaleMax = 1.5f, f.fadeRate = 0.3f;
  f.spriteSize.Set(100);
  f.pictureAspect = 0.5f;
  SpriteParticle p;
  Draws d{kSeed};
  f.ParticleDefaults(p);
  float scale = d.Rnd(0.5f, 1.5f);
  EXPECT_FLOAT_EQ(p.scale, scale);
  EXPECT_FLOAT_EQ(p.halfWidth, scale * 50);
  EXPECT_FLOAT_EQ(p.halfHeight, scale * 25);
  EXPECT_FLOAT_EQ(p.fadeRate, d.Sign() * 0.3f);
  EXPECT_EQ(p.activeBound, -1);
}

// [SECTION] Flow and rain

TEST_F(Particles, FlowSpawnsAtARandomPointAndTravelsAlongItsAngle) {
  const struct {
    unsigned angle;
    float dx, dy;  // per time unit at speed 100
  } cases[] = {{0, 100, 0}, {90, 0, -100}, {180, -100, 0}, {270, 0, 100}};
  for (const auto& c : cases) {
    SeedRand(kSeed);
    DS_FlowConstructor f;
    f.flowSpeed = 100;
    // The vectors follow angle changes (a clone computes them on copying).
    f.flowAngle.Set(c.angle + 1);
    f.flowAngle.Set(c.angle);
    f.wander.Set(2);  // amplitude 6, across the travel
    f.spriteSize.Set(10);
    f.pictureAspect = 1;
    Draws d{kSeed};
    SpriteParticle p = Make(f);
    d.Next(), d.Next();  // scale, fade sign
    float x = d.Rnd(0, 800), y = d.Rnd(0, 600), w = d.Rnd(-1, 1);
    ASSERT_FLOAT_EQ(p.center.x, x);
    ASSERT_FLOAT_EQ(p.center.y, y);
    ASSERT_FLOAT_EQ(p.velocity.z, w);
    f.AdvanceClock(0.1f);
    f.UpdateParticle(p);
    // S = (sin a, cos a): the wander runs across the travel.
    float a = float(c.angle) * kPi / 180;
    EXPECT_NEAR(p.center.x, x + 0.1f * (c.dx + std::sin(a) * w * 6), 1e-3f) << c.angle;
    EXPECT_NEAR(p.center.y, y + 0.1f * (c.dy + std::cos(a) * w * 6), 1e-3f) << c.angle;
  }
}

// A flow whose one sprite (20 x 20) sits at `x`, moving right at 100 px per unit.
struct EdgeFlow {
  explicit EdgeFlow(int mode, float x) {
    f.flowSpeed = 100;
    f.flowAngle.Set(1);  // the vectors follow angle changes
    f.flowAngle.Set(0);
    f.spriteSize.Set(20);
    f.pictureAspect = 1;
    for (auto& b : f.bounds) b.mode.Set(mode);
    p = Make(f);
    p.center = {x, 300, 0};
  }
  void Update(float dt = 0.1f) {
    t += dt;
    f.AdvanceClock(t);
    f.UpdateParticle(p);
  }
  DS_FlowConstructor f;
  SpriteParticle p;
  float t = 0;
};

TEST_F(Particles, FlowModeZeroReappearsJustInsideTheOppositeEdge) {
  EdgeFlow e(0, 815);  // 5 px from leaving at the right
  e.Update();          // 825: beyond; fade-out starts
  EXPECT_EQ(e.p.activeBound, DS_ParticleSystemCtrl::kRight);
  e.Update();  // fade-out time 0: dark at once
  EXPECT_EQ(e.p.fade, 0);
  SeedRand(99);
  Draws d{99};
  e.Update();  // waiting starts: delay rnd(0, 0)
  EXPECT_TRUE(e.p.paused);
  d.Next();
  e.Update();  // placed just outside the left edge at a random height
  float y = d.Rnd(0, 600);
  EXPECT_FLOAT_EQ(e.p.center.x, 0 - 10 + 1);
  EXPECT_FLOAT_EQ(e.p.center.y, y);
  EXPECT_EQ(e.p.reentering, 1);
  e.Update();  // wait over; fade-in time 0: opaque at once, not yet moving this step
  EXPECT_FLOAT_EQ(e.p.fade, 1);
  EXPECT_FLOAT_EQ(e.p.center.x, -9);
  e.Update();  // free again and moving right
  EXPECT_EQ(e.p.activeBound, -1);
  EXPECT_EQ(e.p.reentering, 0);
  EXPECT_NEAR(e.p.center.x, -9 + 10, 1e-4f);
}

TEST_F(Particles, FlowModeOneBouncesOffTheEdgeItTouches) {
  EdgeFlow e(1, 798);
  e.Update();  // 808: its right edge at 818 is past 800; turned
  EXPECT_EQ(e.p.factor.x, -1);
  EXPECT_EQ(e.p.factor.y, 1);  // the other axis is untouched
  EXPECT_FLOAT_EQ(e.p.center.x, 808);
  EXPECT_EQ(e.p.activeBound, DS_ParticleSystemCtrl::kRight);
  e.Update();  // back to 798, then pushed inside: 800 - 10 - 1
  EXPECT_FLOAT_EQ(e.p.center.x, 789);
  EXPECT_EQ(e.p.activeBound, -1);  // no longer touching once pushed in
  e.Update();
  EXPECT_NEAR(e.p.center.x, 779, 1e-4f);
}

TEST_F(Particles, FlowModeTwoWaitsOutsideThenComesBack) {
  EdgeFlow e(2, 815);
  for (auto& b : e.f.bounds) b.values[2].Set(1000), b.values[3].Set(2000);  // 1 to 2 units
  SeedRand(7);
  Draws d{7};
  e.Update();  // beyond: turned, waiting
  float delayEnd = e.f.ObjectTime() + d.Rnd(1, 2);
  EXPECT_TRUE(e.p.paused);
  EXPECT_EQ(e.p.factor.x, -1);
  EXPECT_FLOAT_EQ(e.p.delayEnd, delayEnd);
  int updates = 0;
  while (e.p.paused && updates < 100) e.Update(), ++updates;
  // Waited from the turn until delayClock passed delayEnd: 1 to 2 units of 0.1.
  EXPECT_GE(updates, 10);
  EXPECT_LE(updates, 21);
  float x = e.p.center.x;
  e.Update();
  EXPECT_LT(e.p.center.x, x);  // moving back in
}

TEST_F(Particles, RainFallsStraightDownAndRespawnsWhenItFadesOut) {
  DS_RainConstructor r;
  r.spriteSize.Set(30);
  r.pictureAspect = 4;
  r.fadeRate = 1;
  Draws d{kSeed};
  SpriteParticle p = Make(r);
  float scale = d.Rnd(0.5f, 1.0f);
  d.Next();  // fade sign
  EXPECT_FLOAT_EQ(p.scale, scale);
  // Turned with the travel (270) and a quarter more: back upright.
  EXPECT_NEAR(p.axisU.x, 1, 1e-5f);
  EXPECT_NEAR(p.axisV.y, 1, 1e-5f);
  float y = p.center.y;
  r.AdvanceClock(0.01f);
  p.fade = 0.9f;
  r.UpdateParticle(p);
  EXPECT_NEAR(p.center.y, y + 0.01f * 2000 * scale, 1e-2f);
  EXPECT_NE(p.fade, 1.0f);  // the flow's edge handling saw only a stand-in
  // A drop fading below fadeMin is placed anew in the rectangle, away from
  // where its fall would have taken it, and fades in again from fadeMin.
  const float fadeMin = 0.25f;
  r.fadeMin = fadeMin;
  p.center = {400, 100, 0};
  p.fade = fadeMin + 0.001f;
  p.fadeRate = -1;
  r.AdvanceClock(0.02f);
  r.UpdateParticle(p);
  EXPECT_FLOAT_EQ(p.fade, fadeMin);
  EXPECT_GT(p.fadeRate, 0.0f);
  EXPECT_GT(std::fabs(p.center.x - 400) + std::fabs(p.center.y - 100 - 0.01f * 2000 * scale), 1.0f);
  EXPECT_GE(p.center.x, 0.0f);
  EXPECT_LE(p.center.x, 800.0f);
  EXPECT_GE(p.center.y, 0.0f);
  EXPECT_LE(p.center.y, 600.0f);
}

// [SECTION] Static objects, flowers, discharges, grass

TEST_F(Particles, StaticObjectTurnsCounterClockwiseAndRecordsItsBox) {
  const struct {
    unsigned angle;
    int left, right, top, bottom;
  } cases[] = {{0, 300, 500, 250, 350}, {90, 350, 450, 200, 400}};
  for (const auto& c : cases) {
    DS_StatObjConstructor s;
    s.objectRect.fifth.value = 400, s.objectRect.sixth.value = 300;
    s.objectAngle.Set(c.angle);
    s.spriteSize.Set(200);
    s.pictureAspect = 0.5f;  // 200 x 100
    SpriteParticle p = Make(s);
    EXPECT_EQ(s.objectRect.left.value, c.left) << c.angle;
    EXPECT_EQ(s.objectRect.right.value, c.right) << c.angle;
    EXPECT_EQ(s.objectRect.top.value, c.top) << c.angle;
    EXPECT_EQ(s.objectRect.bottom.value, c.bottom) << c.angle;
    if (c.angle == 90) {  // width now points up the screen
      EXPECT_NEAR(p.axisU.y, -1, 1e-6f);
      EXPECT_NEAR(p.axisV.x, 1, 1e-6f);
    }
  }
}

TEST_F(Particles, FlowerLeansByTheSwayAngleAboutItsBase) {
  DS_FlowerConstructor f;
  f.objectRect.fifth.value = 400, f.objectRect.sixth.value = 300;
  f.spriteSize.Set(100);
  f.pictureAspect = 1;
  SpriteParticle p = Make(f);
  for (float t : {kPi / 2, 3 * kPi / 2, 1.0f}) {
    f.total = t;
    f.UpdateParticle(p);
    float k = std::tan(std::sin(t) * 1.5f * kPi / 180);
    EXPECT_NEAR(p.axisV.x, k, 1e-5f) << t;
    EXPECT_NEAR(p.center.x, 400 - 50 * k, 1e-4f) << t;
    // The middle of the bottom edge stays put.
    EXPECT_NEAR(p.center.x + 50 * p.axisV.x, 400, 1e-4f);
  }
}

TEST_F(Particles, DischargeNeverRepeatsAStripFrame) {
  DS_DischargeConstructor d;
  d.stripFrames = 4;
  int32_t index = 0;
  for (int i = 0; i < 200; ++i) {
    int32_t next = d.NextStripFrame(index);
    ASSERT_NE(next, index);
    ASSERT_GE(next, 0);
    ASSERT_LT(next, 4);
    index = next;
  }
  d.stripFrames = 1;
  EXPECT_EQ(d.NextStripFrame(0), 0);
}

TEST_F(Particles, GrassStandsOnTheBottomAndSwaysInAWaveAcrossTheLayer) {
  DS_GrassConstructor g;
  g.spriteSize.Set(40);
  g.pictureAspect = 2;  // 10 wide, 20 high halves
  Draws d{kSeed};
  SpriteParticle p = Make(g);
  d.Next(), d.Next();  // scale, fade sign
  float x = d.Rnd(0, 800);
  float phase = float(d.Next()) / 32767.0f * kPi / 2;
  float sign = d.Sign();
  EXPECT_FLOAT_EQ(p.center.x, x);
  EXPECT_FLOAT_EQ(p.center.y, 600 - 20);
  EXPECT_FLOAT_EQ(p.velocity.y, phase);
  EXPECT_EQ(p.axisU.x, sign);
  g.total = 0.5f;
  g.UpdateParticle(p);
  float k = std::tan(std::sin(0.5f + phase + x / 800 * 2 * kPi) * 3 * kPi / 180);
  EXPECT_NEAR(p.center.x, x - 20 * k, 1e-3f);
  EXPECT_NEAR(p.axisV.x, k, 1e-5f);
}

// [SECTION] Fish, birds, ghosts

TEST_F(Particles, FishFacesItsWayAndTurnsOnlyOnceFullyOut) {
  DS_FishConstructor f;
  f.spriteSize.Set(40);
  f.pictureAspect = 0.5f;  // halves 20 x 10
  Draws d{kSeed};
  SpriteParticle p = Make(f);
  d.Next(), d.Next();
  float vx = d.Rnd(-80, 80), vy = d.Rnd(-50, 50), x = d.Rnd(0, 800), y = d.Rnd(0, 600);
  EXPECT_FLOAT_EQ(p.velocity.x, vx);
  EXPECT_FLOAT_EQ(p.velocity.y, vy);
  EXPECT_FLOAT_EQ(p.center.x, x);
  EXPECT_FLOAT_EQ(p.center.y, y);
  EXPECT_EQ(p.halfWidth < 0, vx < 0);
  // Swimming left at 30: still overlapping at x = -19, turned at -21.
  p.velocity = {-30, 0, 0};
  p.halfWidth = -20;
  p.center = {-18.5f, 300, 0};
  f.AdvanceClock(0.05f);  // moves 1.5 px; the speed timer cannot fire before 1 s
  f.UpdateParticle(p);
  EXPECT_FLOAT_EQ(p.velocity.x, -30);
  f.AdvanceClock(0.1f);
  f.UpdateParticle(p);  // -21.5: beyond; faces right and swims back
  EXPECT_FLOAT_EQ(p.velocity.x, 30);
  EXPECT_FLOAT_EQ(p.halfWidth, 20);
  // Touching the top turns it down at once.
  p.center = {400, 9, 0};
  p.velocity.y = -10;
  f.AdvanceClock(0.15f);
  f.UpdateParticle(p);
  EXPECT_FLOAT_EQ(p.velocity.y, 10);
}

TEST_F(Particles, FishChangesSpeedOnFrameTimeKeepingItsFacing) {
  DS_FishConstructor f;
  f.speed.Set(100);
  SpriteParticle p;
  p.velocity = {40, 0, 0};
  p.center = {400, 300, 0};
  p.halfWidth = 10, p.halfHeight = 10;
  f.AdvanceClock(0.9f);
  SeedRand(3);
  f.UpdateParticle(p);
  EXPECT_FLOAT_EQ(p.velocity.x, 40);  // 0.9 s: not yet
  f.AdvanceClock(1.05f);
  Draws d{3};
  f.UpdateParticle(p);  // 1.05 s of frame time (2.1 object units): fires
  if (d.Next() & 1) {
    float vx = d.Rnd(-80, 80), vy = d.Rnd(-50, 50);
    EXPECT_FLOAT_EQ(p.velocity.x, std::fabs(vx));
    EXPECT_FLOAT_EQ(p.velocity.y, vy);
  } else {
    EXPECT_FLOAT_EQ(p.velocity.x, 40);
  }
  EXPECT_FLOAT_EQ(p.timerStamp, 1.05f);
}

TEST_F(Particles, BirdSpeedFloors) {
  DS_BirdConstructor b;
  SpriteParticle p;
  p.center = {400, 300, 0};
  p.halfWidth = p.halfHeight = 10;
  p.velocity = {-70, -20, 0};
  b.AdvanceClock(0.01f);
  b.UpdateParticle(p);
  EXPECT_NEAR(p.velocity.y, 35 + (-20) * 0.3f / 0.7f, 1e-4f);  // about 26.4
  EXPECT_FLOAT_EQ(p.velocity.x, -70);                        // above the floor of 56
  p.velocity.x = -10;
  Draws d{kSeed};
  b.UpdateParticle(p);
  EXPECT_FLOAT_EQ(p.velocity.x, -d.Rnd(56, 80));
}

TEST_F(Particles, GhostReappearsElsewhereWhenItFadesOut) {
  DS_GhostConstructor g;
  g.spriteSize.Set(20);
  g.pictureAspect = 1;
  SpriteParticle p = Make(g);
  p.center = {400, 300, 0};
  p.velocity = {0, 0, 0};
  p.fade = 0.01f;
  p.fadeRate = -0.66f;
  g.AdvanceClock(0.1f);
  SeedRand(11);
  Draws d{11};
  g.UpdateParticle(p);  // fade 0.01 - 0.066 < 0: spawned anew (the fish's spawn and a fade)
  float vx = d.Rnd(-50, 50), vy = d.Rnd(-50, 50), x = d.Rnd(0, 800), y = d.Rnd(0, 600);
  d.Next();  // the ghost's own fade draw, then replaced by the lower bound
  EXPECT_FLOAT_EQ(p.center.x, x);
  EXPECT_FLOAT_EQ(p.center.y, y);
  EXPECT_FLOAT_EQ(p.velocity.x, vx);
  EXPECT_FLOAT_EQ(p.velocity.y, vy);
  EXPECT_FLOAT_EQ(p.fade, 0);
  EXPECT_FLOAT_EQ(p.fadeRate, 0.66f);
  EXPECT_EQ(p.vertexColor >> 24, 0u);
}

// [SECTION] Fog, flashes, god rays, sparkles

TEST_F(Particles, FogTurnsBackAtTheCentreAndSpinsPerUpdate) {
  DS_FogConstructor f;
  Draws d{kSeed};
  SpriteParticle p = Make(f);
  d.Next(), d.Next(), d.Next(), d.Next(), d.Next(), d.Next();  // scale, sign, x, y, vx, vy
  d.Next();                                                     // fade
  float spin = d.Rnd(-0.004f, 0.004f);
  p.center = {799, 300, 0};
  p.velocity = {40, 0, 0};
  f.AdvanceClock(0.1f);
  f.UpdateParticle(p);  // centre 803 > 800: turned back while half outside
  EXPECT_FLOAT_EQ(p.velocity.x, -40);
  EXPECT_NEAR(p.axisU.x, std::cos(spin), 1e-6f);
  EXPECT_NEAR(p.axisU.y, std::sin(spin), 1e-6f);
  f.UpdateParticle(p);
  EXPECT_NEAR(std::atan2(p.axisU.y, p.axisU.x), 2 * spin, 1e-6f);
}

TEST_F(Particles, FlashDecaysInASixthOfAUnit) {
  DS_LightingConstructor l;
  SpriteParticle p;
  p.fade = 1;
  p.timerStamp = 0;
  l.AdvanceClock(0.1f);
  l.UpdateParticle(p);  // the 0.15 timer cannot fire yet
  EXPECT_NEAR(p.fade, 0.4f, 1e-5f);
  l.AdvanceClock(0.14f);
  l.UpdateParticle(p);
  EXPECT_NEAR(p.fade, 0.16f, 1e-5f);
  // At 0.18 the flicker timer fires; a coin decides whether the flash is re-lit
  // (seed 1 draws odd: re-lit; seed 3 draws even: dark, timer restarted).
  for (uint32_t seed : {1u, 3u}) {
    DS_LightingConstructor m;
    SpriteParticle q;
    q.fade = 0.16f;
    m.AdvanceClock(0.14f);
    m.AdvanceClock(0.18f);  // step 0.04: 0.16 - 0.24 < 0
    SeedRand(seed);
    m.UpdateParticle(q);
    EXPECT_FLOAT_EQ(q.fade, seed == 1 ? 1.0f : 0.0f) << seed;
    EXPECT_FLOAT_EQ(q.timerStamp, 0.18f) << seed;
  }
}

TEST_F(Particles, GodRaySlantFollowsItsAngle) {
  const struct {
    unsigned angle;
    float slant;  // axisV x per unit of height
  } cases[] = {{90, 0}, {270, 0}, {80, -std::tan(10 * kPi / 180)}, {100, std::tan(10 * kPi / 180)},
               {0, 0}, {180, 0}};
  for (const auto& c : cases) {
    DS_GodRayConstructor g;
    g.rayAngle.Set(c.angle);
    g.spriteSize.Set(60);
    SpriteParticle p = Make(g);
    EXPECT_NEAR(p.axisV.x, c.slant, 1e-4f) << c.angle;
    EXPECT_FLOAT_EQ(p.halfWidth, 30);
    EXPECT_FLOAT_EQ(p.halfHeight, 300);  // as tall as the layer
    EXPECT_FLOAT_EQ(p.center.y, 300);
  }
}

TEST_F(Particles, SparkleSizeFollowsItsFade) {
  const struct {
    float fade, width, height;
  } cases[] = {{0, 20, 20}, {1, 40, 40}, {0.5f, 30, 27.5f}};
  for (const auto& c : cases) {
    DS_SparkleConstructor s;
    s.spriteSize.Set(40);
    SpriteParticle p;
    p.fade = c.fade;
    s.UpdateParticle(p);  // no time has passed: the fade stays
    EXPECT_FLOAT_EQ(2 * p.halfWidth, c.width) << c.fade;
    EXPECT_FLOAT_EQ(2 * p.halfHeight, c.height) << c.fade;
  }
}

// [SECTION] The sprite array without a device

TEST_F(Particles, CountChangesGrowTheListAndNeverShrinkIt) {
  DS_FishConstructor f;
  f.count.Set(10);
  auto obj = std::static_pointer_cast<DS_SpriteArrayObj>(f.CreateObject());
  EXPECT_EQ(obj->particles.size(), 10u);
  auto& clone = static_cast<DS_FishConstructor&>(obj->constructor());
  clone.count.Set(4);
  EXPECT_EQ(obj->particles.size(), 10u);
  EXPECT_EQ(obj->DrawnCount(), 4u);
  clone.count.Set(0);  // nothing happens
  EXPECT_EQ(obj->particles.size(), 10u);
  EXPECT_EQ(obj->DrawnCount(), 4u);
  std::vector<Vec3> before;
  for (auto& p : obj->particles) before.push_back(p.center);
  obj->FrameMove(0.5f);
  for (size_t i = 0; i < 10; ++i) EXPECT_NE(obj->particles[i].center, before[i]) << i;  // all ten move
  clone.count.Set(100000);
  EXPECT_EQ(obj->particles.size(), 100000u);
  obj->FrameMove(0.53f);
}

TEST_F(Particles, StripStepsJustOverItsPeriodAndPictureFramesWrap) {
  DS_FlowConstructor f;
  f.stripEnabled = true;
  f.stripFrames = 4;
  f.stripRate = 10;
  auto obj = std::static_pointer_cast<DS_SpriteArrayObj>(f.CreateObject());
  auto& clone = static_cast<DS_FlowConstructor&>(obj->constructor());
  std::vector<int> seen;
  for (int i = 1; i <= 10; ++i) {
    clone.total = 0.05f * float(i);
    obj->StripStep();
    seen.push_back(obj->stripIndex);
  }
  // Steps once more than 0.1 has passed: at 0.15, 0.3, 0.45.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3}));

  obj->frames.frameTimes = {0.1f, 0.1f, 0.1f};
  std::vector<int> frames;
  for (int i = 1; i <= 8; ++i) {
    obj->StepFrame(0.11f * float(i));
    frames.push_back(obj->frameIndex);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2}));
}

}  // namespace
}  // namespace mirevale
