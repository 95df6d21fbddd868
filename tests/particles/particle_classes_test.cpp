// The other particle classes: their own fields, older sections, defaults that
// differ from the sprite base, and values derived while loading.
#include <gtest/gtest.h>

#include <functional>

#include "archive/binary_reader.h"
#include "document/class_table.h"
#include "particles/atmosphere.h"
#include "particles/explosion.h"
#include "particles/fish.h"
#include "particles/fx_particles.h"
#include "particles/static_objects.h"
#include "particles/static_text.h"
#include "scene/object.h"
#include "scene/view_info.h"
#include "sprite_section.h"

namespace mirevale {
namespace {

using test::Bytes;

// Each object loads at its class's own kVersion, and the test fails if bytes remain. Every byte
// list below must therefore match its section layout exactly.
template <class T>
void Read(const Bytes& b, T& obj) {
  BinaryReader r(b.get(), &SceneClasses());
  obj.Visit(r, T::kVersion);
  EXPECT_EQ(r.remaining(), 0u) << "bytes left unread";
}

TEST(StaticObject, VersionOneKeepsTheFlipsInItsOwnSection) {
  Bytes b;
  // These are the six rect longs; the sixth (40) is checked below.
  for (int32_t v : {10, 30, 20, 60, 20, 40}) b.i32(v);
  b.u32(90).i32(1).i32(0);  // angle, flipVertical, flipHorizontal
  // In version 1 the angle and both flips sit in the static section itself, ahead of a version 4
  // sprite section.
  test::SpriteSection(b, 4);  // a sprite section without flips
  BinaryReader r(b.get(), &SceneClasses());
  DS_StatObjConstructor s;
  s.Visit(r, 1);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(s.objectRect.sixth.value, 40);
  EXPECT_EQ(s.objectAngle.value, 90u);
  EXPECT_EQ(s.flipVertical.value, 1);
  EXPECT_EQ(s.flipHorizontal.value, 0);
  EXPECT_EQ(s.pictureKind, 1);
}

// The flower section is one float, the sway angle 4.5, followed by a headed version 2 static
// section with rect longs 1 to 6 and angle 45. The discharge reads the same static section with
// nothing before it.
TEST(StaticObject, FlowerAndDischargeStoreTheStaticSectionAfterTheirOwn) {
  Bytes stat;
  stat.header(u"DS_StatObjConstructor", 2);
  for (int32_t v : {1, 2, 3, 4, 5, 6}) stat.i32(v);
  stat.u32(45);
  test::SpriteSection(stat, 6);

  Bytes flower;
  flower.f32(4.5f).append(stat.get());
  DS_FlowerConstructor f;
  Read(flower, f);
  EXPECT_FLOAT_EQ(f.swayAngle, 4.5f);
  EXPECT_EQ(f.objectAngle.value, 45u);
  EXPECT_EQ(f.objectRect.fifth.value, 5);

  DS_DischargeConstructor d;
  Read(stat, d);
  EXPECT_EQ(d.objectAngle.value, 45u);
}

// Ghost defaults differ from fish: max x speed 50 instead of 80, fade rate 0.66 and transparency
// output 127.
TEST(FishFamily, GhostDefaultsAreHalfTransparentAndFading) {
  DS_FishConstructor fish;
  EXPECT_FLOAT_EQ(fish.maxSpeedX, 80.0f);
  DS_GhostConstructor ghost;
  EXPECT_FLOAT_EQ(ghost.maxSpeedX, 50.0f);
  EXPECT_FLOAT_EQ(ghost.fadeRate, 0.66f);
  EXPECT_EQ(ghost.transparency.output, 127);

  Bytes b;
  // The bird reads a headed fish section of two floats; the second (34) is the max y speed. Its
  // transparency output is expected to be 204 after loading.
  b.header(u"DS_FishConstructor", 1).f32(12.0f).f32(34.0f);
  test::SpriteSection(b, 6);
  DS_BirdConstructor bird;
  Read(b, bird);
  EXPECT_FLOAT_EQ(bird.maxSpeedY, 34.0f);
  EXPECT_EQ(bird.transparency.output, 204);
}

// These are defaults that differ from the sprite base for fog, lighting and god rays.
TEST(Atmosphere, ChangedDefaults) {
  DS_FogConstructor fog;
  EXPECT_FLOAT_EQ(fog.fadeMin, 0.2f);
  EXPECT_EQ(fog.transparency.output, 127);
  EXPECT_FLOAT_EQ(fog.maxSpeedY, 40.0f);
  EXPECT_EQ(DS_LightingConstructor().blendMode.value, 1);
  EXPECT_EQ(DS_GodRayConstructor().rayAngle.value, 80u);
}

TEST(Atmosphere, GodRayStoresItsAngleBeforeTheSprites) {
  Bytes b;
  // The god ray section is one u32 angle (100) with the sprite section right after it.
  b.u32(100);
  test::SpriteSection(b, 6);
  DS_GodRayConstructor g;
  Read(b, g);
  EXPECT_EQ(g.rayAngle.value, 100u);
  EXPECT_EQ(g.spriteSize.value, 64u);
}

// The glow and effect sections under a discharge body.
void GlowSections(Bytes& b, uint32_t glowColor, int32_t strength) {
  // The order is the glow header with colour and strength, then the effect header with file name
  // and number, then the sprites.
  b.header(u"DS_GlowEffectCtrl", 1).u32(glowColor).i32(strength);
  b.header(u"DS_FXParticleSystemCtrl", 1).str(u"bolt.fx").i64(3);
  test::SpriteSection(b, 6);
}

// Loading sets point A (10, 20, 0) and point B (300, 400, 0), then four longs. Morph speed 20
// gives 2.0, and stored flip period 0 gives 0.1 while the default gives about 0. Strength 40 gives
// 0.4, and the effect key comes from the FX section.
TEST(DischargeFX, DefaultsAndScaledOutputsAfterLoading) {
  DS_DischargeFXConstructor d;
  EXPECT_EQ(d.spriteSize.value, 50u);
  EXPECT_EQ(d.color.value, 0xFFFFCCu);
  EXPECT_EQ(d.glowColor.value, 0xFF9900u);
  EXPECT_EQ(d.effectFile.key, (DS_ResKey{u"common_res.dll", 97}));
  EXPECT_FLOAT_EQ(d.jaggedness.output, 0.5f);
  EXPECT_NEAR(d.flipPeriod.output, 0.0f, 1e-6);  // stored 100: every update
  EXPECT_FLOAT_EQ(d.morphSpeed.output, 5.0f);
  EXPECT_FLOAT_EQ(d.glowStrength.output, 1.0f);

  Bytes b;
  b.f32(10).f32(20).f32(0).f32(300).f32(400).f32(0);
  b.i32(0).i32(0).i32(0).i32(20);  // jaggedness, style, flip period, morph speed
  GlowSections(b, 0x123456, 40);
  Read(b, d);
  EXPECT_EQ(d.pointB.value, (Vec3{300, 400, 0}));
  EXPECT_EQ(d.jaggedness.output, 0.0f);
  EXPECT_EQ(d.boltStyle.value, 0);
  EXPECT_FLOAT_EQ(d.flipPeriod.output, 0.1f);
  EXPECT_FLOAT_EQ(d.morphSpeed.output, 2.0f);
  EXPECT_EQ(d.glowColor.value, 0x123456u);
  EXPECT_FLOAT_EQ(d.glowStrength.output, 0.4f);
  EXPECT_EQ(d.effectFile.key, (DS_ResKey{u"bolt.fx", 3}));
}

// Default positions depend on the layer picture size; here 800 x 600 gives centre (400, 300).
// TearDown resets the view info so later tests see the default.
class Positioned : public testing::Test {
 protected:
  void SetUp() override {
    ViewInfo().pictureWidth = 800;
    ViewInfo().pictureHeight = 600;
  }
  void TearDown() override { ViewInfo() = DS_ViewInfo{}; }

  // The positioned-effect section of version `v` at (5, 6), box 30 high, 70 wide.
  static void StatSections(Bytes& b, uint32_t v) {
    // The position is always (5, 6, 0). Only versions above 1 store box height 30 and width 70.
    // The base FX header has no body, and the effect and sprite sections follow.
    b.header(u"DS_StatBaseFXCtrl", v).f32(5).f32(6).f32(0);
    if (v > 1) b.i32(30).i32(70);
    b.header(u"DS_BaseFXCtrl", 1);
    b.header(u"DS_FXParticleSystemCtrl", 1).str(u"x.fx").i64(0);
    test::SpriteSection(b, 6);
  }
};

TEST_F(Positioned, ExplosionDefaultsSitAtTheLayerCentre) {
  DS_ExplosionConstructor e;
  // The default position is the layer centre, half of the 800 x 600 set in SetUp.
  EXPECT_EQ(e.fxPosition.value, (Vec3{400, 300, 0}));
  EXPECT_EQ(e.spriteSize.value, 250u);
  EXPECT_EQ(e.speed.value, 100u);
  EXPECT_FLOAT_EQ(e.noiseA.output, 0.79f);
  EXPECT_FLOAT_EQ(e.noiseSpeed.output, 0.25f);
}

Bytes ExplosionFields() {
  Bytes b;
  b.i32(0).i32(50).i32(100);  // noise A, B, C
  b.i32(90);                  // direction, stored directly
  b.i32(200);                 // noise speed
  // Of these six longs, the fourth (1000) is the start delay and the sixth (42) the noise seed.
  // The free noise flag 1 and colour 0xFF follow.
  for (int32_t v : {500, 600, 700, 1000, 300, 42}) b.i32(v);
  b.i32(1).u32(0x0000FF);
  return b;
}

TEST_F(Positioned, ExplosionSectionAndTheBoxOfOlderPositionedSections) {
  // Both versions load the same explosion fields. Only version 2 carries the box, so version 1
  // leaves both box values 0.
  for (uint32_t v : {1u, 2u}) {
    SCOPED_TRACE(v);
    Bytes b = ExplosionFields();
    StatSections(b, v);
    DS_ExplosionConstructor e;
    Read(b, e);
    EXPECT_FLOAT_EQ(e.noiseA.output, 1.0f);
    EXPECT_FLOAT_EQ(e.noiseC.output, 1.0f);
    EXPECT_FLOAT_EQ(e.noiseSpeed.output, 1.0f);
    EXPECT_EQ(e.startDelay.value, 1000u);
    EXPECT_EQ(e.noiseSeed.value, 42u);
    EXPECT_EQ(e.freeNoise.value, 1);
    EXPECT_EQ(e.explosionColor.value, 0xFFu);
    EXPECT_EQ(e.fxPosition.value, (Vec3{5, 6, 0}));
    EXPECT_EQ(e.boxHeight.value, v > 1 ? 30u : 0u);
    EXPECT_EQ(e.boxWidth.value, v > 1 ? 70u : 0u);
    // The direction is stored without notice; a clone turns its axes to it.
    EXPECT_EQ(e.noiseDirection.value, 90u);
    // The clone recomputes the axes from 90 degrees, giving x axis (0, 1).
    auto clone = e.Clone();
    auto& c = static_cast<DS_ExplosionConstructor&>(*clone);
    EXPECT_NEAR(c.noiseDirection.xAxis.x, 0.0f, 1e-6);
    EXPECT_NEAR(c.noiseDirection.xAxis.y, 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.noiseSpeed.output, 1.0f);
  }
}

TEST_F(Positioned, StaticTextSection) {
  DS_StaticTextConstructor fresh;
  // A fresh text uses colour 255 and face Arial.
  EXPECT_EQ(fresh.color.value, 255u);
  EXPECT_EQ(fresh.font.face, u"Arial");

  Bytes b;
  // The vertical then horizontal alignment, then the text, then font size, weight, italic and
  // face. Fade in, fade out and hold times follow, plus one more long, with the positioned
  // sections last; box width 70 comes from them.
  b.i32(1).i32(2).str(u"Hello\u00e9");
  b.u32(48).i32(400).u32(1).str(u"DejaVu Sans");
  b.i32(250).i32(500).i32(1000).i32(0);
  StatSections(b, 2);
  DS_StaticTextConstructor t;
  Read(b, t);
  EXPECT_EQ(t.verticalAlign.value, 1);
  EXPECT_EQ(t.horizontalAlign.value, 2);
  EXPECT_EQ(t.text.value, u"Hello\u00e9");
  EXPECT_EQ(t.font.size, 48u);
  EXPECT_EQ(t.font.weight, 400);
  EXPECT_EQ(t.font.italic, 1u);
  EXPECT_EQ(t.font.face, u"DejaVu Sans");
  EXPECT_EQ(t.fadeInTime.value, 250u);
  EXPECT_EQ(t.fadeOutTime.value, 500u);
  EXPECT_EQ(t.holdTime.value, 1000u);
  EXPECT_EQ(t.boxWidth.value, 70u);
}

// Static objects, discharges, explosions and texts keep the position their
// document stores, whatever the stored option says (these sections store it
// false); only a constructor whose placement flag is clear takes its family's
// default place on the layer (800 x 600).
TEST_F(Positioned, StoredPositionsHoldAndOnlyAnUnplacedObjectTakesTheDefaultPlace) {
  // read returns a fully loaded constructor, and where takes the position from the constructor the
  // created object holds. stored is the position in the bytes, and unplaced is the family default.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<DS_ABObj_Constructor>()> read;
    std::function<Vec3(DS_ABObj_Constructor&)> where;
    Vec3 stored, unplaced;
  };
  auto stat = [] {
    Bytes b;
    for (int32_t v : {1, 2, 3, 4, 5, 6}) b.i32(v);
    b.u32(0);
    test::SpriteSection(b, 6);
    auto s = std::make_unique<DS_StatObjConstructor>();
    Read(b, *s);
    return s;
  };
  auto discharge = [] {
    Bytes b;
    b.f32(10).f32(20).f32(0).f32(300).f32(400).f32(0);
    b.i32(0).i32(0).i32(0).i32(20);
    GlowSections(b, 0, 100);
    auto d = std::make_unique<DS_DischargeFXConstructor>();
    Read(b, *d);
    return d;
  };
  auto explosion = [] {
    Bytes b = ExplosionFields();
    StatSections(b, 2);
    auto e = std::make_unique<DS_ExplosionConstructor>();
    Read(b, *e);
    return e;
  };
  auto text = [] {
    Bytes b;
    b.i32(0).i32(0).str(u"x").u32(32).i32(700).u32(0).str(u"DejaVu Sans");
    b.i32(0).i32(0).i32(0).i32(0);
    StatSections(b, 2);
    auto t = std::make_unique<DS_StaticTextConstructor>();
    Read(b, *t);
    return t;
  };
  // A static object's position is its rect's fifth and sixth longs, (5, 6).
  auto centre = [](DS_ABObj_Constructor& c) {
    auto& s = static_cast<DS_StatObjConstructor&>(c);
    return Vec3{float(s.objectRect.fifth.value), float(s.objectRect.sixth.value), 0};
  };
  auto from = [](DS_ABObj_Constructor& c) { return static_cast<DS_DischargeFXConstructor&>(c).pointA.value; };
  auto at = [](DS_ABObj_Constructor& c) { return static_cast<DS_StatBaseFXCtrl&>(c).fxPosition.value; };
  // Static objects, explosions and texts default to the layer centre (400, 300), and a discharge
  // to (100, 100).
  const Case cases[] = {
      {"static object", stat, centre, {5, 6, 0}, {400, 300, 0}},
      {"discharge", discharge, from, {10, 20, 0}, {100, 100, 0}},
      {"explosion", explosion, at, {5, 6, 0}, {400, 300, 0}},
      {"text", text, at, {5, 6, 0}, {400, 300, 0}},
  };
  for (const Case& c : cases) {
    for (bool placed : {true, false}) {
      std::unique_ptr<DS_ABObj_Constructor> ctor = c.read();
      // Clearing placed before CreateObject makes the object take the default place; the loaded
      // flag keeps the stored one.
      if (!placed) ctor->placed = 0;
      std::shared_ptr<DS_ABObj> obj = ctor->CreateObject();
      ASSERT_TRUE(obj) << c.what;
      // The check reads obj->constructor(), the constructor the object holds, not ctor.
      EXPECT_EQ(c.where(obj->constructor()), placed ? c.stored : c.unplaced) << c.what << (placed ? "" : ", unplaced");
    }
  }
}

}  // namespace
}  // namespace mirevale
