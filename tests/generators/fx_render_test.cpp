// Lightning, discharge glow and static text drawn on EGL over a flat picture:
// the pixels the formulas fix (a bolt's end points, the glow blend, the text box).
#include <gtest/gtest.h>

#include "generators/lightning.h"
#include "generators/particles_obj.h"
#include "particles/fx_particles.h"
#include "particles/static_text.h"
#include "support/alloc_counter.h"
#include "support/gl_scene.h"

namespace mirevale {
namespace {

constexpr int kW = 64, kH = 32;

class FxRender : public test::GlSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(kW, kH));
    SetPicture(Solid(kW, kH, 0xFF404040u));
  }

  template <class C>
  C& Add(const C& ctor) {
    auto obj = ctor.CreateObject();
    EXPECT_TRUE(obj);
    objects_.push_back(obj);
    return static_cast<C&>(obj->constructor());
  }

  static int Channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }
};

// A straight bolt (no subdivision) across the middle, white, added to the picture.
DS_LightningGN StraightBolt() {
  DS_LightningGN l;
  l.pointA.value = {8, 16, 0};
  l.pointB.value = {56, 16, 0};
  l.coreWidth.value = 4;
  l.glowWidth.value = 8;
  l.taper.Set(0);  // full width everywhere
  l.delayMin.value = l.delayMax.value = 100;
  l.growTime.value = 100;
  l.holdTime.value = 1000;
  l.fadeTime.value = 100;
  l.pauseMin.value = l.pauseMax.value = 100;
  l.blendMode.value = 3;  // the glow is added
  l.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 711));
  return l;
}

TEST_F(FxRender, LightningLightsItsEndPointsOnlyWhileFlashing) {
  DS_LightningGN& l = Add(StraightBolt());
  ASSERT_TRUE(l.effect);
  auto white = Solid(8, 8, 0xFFFFFFFFu);
  l.textures = {white, white, white};

  Frame(0.05f);  // 50 ms: still in the delay, dark
  EXPECT_EQ(At(8, 16), 0x404040u);
  EXPECT_EQ(At(32, 16), 0x404040u);

  Frame(0.5f);  // holding
  for (int x : {9, 32, 55}) EXPECT_EQ(At(x, 16), 0xFFFFFFu) << x;
  EXPECT_EQ(At(32, 3), 0x404040u);   // far from the bolt: the picture
  EXPECT_EQ(At(2, 28), 0x404040u);
}

TEST_F(FxRender, LightningWithoutPicturesDrawsNothing) {
  DS_LightningGN& l = Add(StraightBolt());
  l.textures.clear();
  Frame(0.5f);
  EXPECT_EQ(At(32, 16), 0x404040u);
}

// One straight discharge segment whose sprite is invisible: only the glow shows.
DS_DischargeFXConstructor GlowOnly(int blendMode, unsigned strength) {
  DS_DischargeFXConstructor d;
  d.pointA.value = {4, 16, 0};
  d.pointB.value = {60, 16, 0};
  d.count.Set(1);
  d.spriteSize.Set(12);
  d.glowColor.Set(0x00FF00u);  // green
  d.glowStrength.Set(strength);
  d.blendMode.Set(blendMode);
  return d;
}

TEST_F(FxRender, GlowPassesAddUp) {
  struct Case {
    int blendMode;
    unsigned strength;
    uint32_t want;  // at the middle of the glow, over grey 0x40
  };
  // Normal: grey + (green - grey) * strength; screen: 1 - (1 - grey)(1 - green * strength).
  for (Case c : {Case{0, 100, 0x00FF00u}, Case{0, 50, 0x20A020u}, Case{1, 100, 0x40FF40u}, Case{1, 50, 0x40A040u}}) {
    objects_.clear();
    DS_DischargeFXConstructor& d = Add(GlowOnly(c.blendMode, c.strength));
    ASSERT_TRUE(d.effect);
    d.glowTexture = Solid(8, 8, 0xFFFFFFFFu);
    d.spriteTexture = Solid(8, 8, 0x00FFFFFFu);
    Frame(0.03f);
    uint32_t got = At(32, 16);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(Channel(got, shift), Channel(c.want, shift), 3) << c.blendMode << " " << c.strength << " " << shift;
    EXPECT_EQ(At(32, 2), 0x404040u);  // outside the sprite: untouched
  }
}

TEST_F(FxRender, TextStaysInItsBox) {
  DS_StaticTextConstructor t;
  t.fxPosition.value = {32, 16, 0};
  t.boxWidth.value = 40;
  t.boxHeight.value = 20;
  t.text.value = u"WWWWWWWWWWWW";  // far wider than the box: cut at its edge
  t.font.size = 18;
  t.font.face = u"DejaVu Sans";
  t.color.Set(0xFFFFFFu);
  t.holdTime.value = 1000;
  t.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 713));
  DS_StaticTextConstructor& text = Add(t);
  ASSERT_TRUE(text.effect);
  Frame(0.03f);
  int inside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool inBox = x >= 12 && x < 52 && y >= 6 && y < 26;
      if (!inBox) {
        ASSERT_EQ(At(x, y), 0x404040u) << x << "," << y;
      }
      if (inBox && At(x, y) != 0x404040u) ++inside;
    }
  EXPECT_GT(inside, 40);
}

TEST_F(FxRender, TextIsInvisibleBeforeItFadesInAndEmptyTextDrawsNothing) {
  DS_StaticTextConstructor t;
  t.fxPosition.value = {32, 16, 0};
  t.boxWidth.value = 40;
  t.boxHeight.value = 20;
  t.text.value = u"Hi";
  t.startDelay.value = 500;
  t.fadeInTime.value = 500;
  t.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 713));
  Add(t);
  DS_StaticTextConstructor empty = t;
  empty.text.value = u"";
  empty.startDelay.value = 0;
  empty.holdTime.value = 1000;
  Add(empty);
  Frame(0.03f);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(At(x, y), 0x404040u) << x << "," << y;
}

TEST_F(FxRender, NoAllocationPerFrameInSteadyState) {
  DS_LightningGN bolt = StraightBolt();
  bolt.generations.value = 5;
  bolt.jitter.Set(100);
  bolt.branchesLevel1.value = 3;
  bolt.branchLength.Set(50);
  bolt.blendMode.value = 1;  // drawn over a copy of the picture
  DS_LightningGN& l = Add(bolt);
  auto white = Solid(8, 8, 0xFFFFFFFFu);
  l.textures = {white, white, white};
  DS_DischargeFXConstructor d = GlowOnly(1, 80);
  d.count.Set(50);
  Add(d);
  DS_ExplosionConstructor e;
  e.growTime.value = 200;
  e.holdTime.value = 300;
  e.fadeTime.value = 400;
  e.pauseTime.value = 100;
  e.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 712));
  Add(e);
  DS_StaticTextConstructor t;
  t.boxWidth.value = 40;
  t.boxHeight.value = 20;
  t.text.value = u"Storm";
  t.fadeInTime.value = t.holdTime.value = t.fadeOutTime.value = 300;
  t.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 713));
  Add(t);
  float time = 0.2f;
  for (int i = 0; i < 10; ++i) Frame(time += 0.03f);  // first frames make buffers and targets
  // Within the lightning's hold; the explosion and the text run whole cycles
  // and the discharge re-shapes several times.
  test::AllocationScope scope;
  for (int i = 0; i < 25; ++i) Draw(time += 0.03f);
  EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace mirevale
