// Lightning, discharge glow and static text drawn on EGL over a flat picture:
// the pixels the formulas fix (a bolt's end points, the glow blend, the text box).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "archive/ds_string.h"
#include "generators/lightning.h"
#include "generators/particles_obj.h"
#include "gfx/font.h"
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

// The text box (40 x 20 around (32, 16), so x 12..51, y 6..25) shows the
// laid-out text upright where its alignment puts it, and nothing outside the
// box: every pixel is the picture grey mixed towards white by the text's
// coverage there. The box is drawn through filtered lookups, which may sit half
// a pixel off; either way the coverage must match. A line wider than the box is
// cut at its edge.
TEST_F(FxRender, TextIsDrawnUprightWhereItsAlignmentPutsIt) {
  const struct {
    std::u16string text;
    int h, v;
  } cases[] = {{u"T", 0, 0}, {u"T", 1, 1}, {u"T", 2, 2}, {u"L", 2, 0}, {u"WWWWWWWWWWWW", 0, 2}};
  for (const auto& c : cases) {
    objects_.clear();
    DS_StaticTextConstructor t;
    t.fxPosition.value = {32, 16, 0};
    t.boxWidth.value = 40;
    t.boxHeight.value = 20;
    t.text.value = c.text;
    t.horizontalAlign.value = c.h;
    t.verticalAlign.value = c.v;
    t.font.size = 16;
    t.font.face = u"DejaVu Sans";
    t.color.Set(0xFFFFFFu);
    t.transparency.Set(0);
    t.holdTime.value = 1000;
    t.effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 713));
    DS_StaticTextConstructor& text = Add(t);
    ASSERT_TRUE(text.effect && text.textFont);
    Frame(0.03f);
    if (c.text == u"T" && c.h == 1) SavePng("text_centred.png");
    const gfx::Picture laid = LayoutText(*text.textFont, c.text, 40, 20, TextDrawFlags(c.h, c.v));
    // Looked up as the box's texture is: clamped at its edges.
    auto alpha = [&](int x, int y) {
      return float(laid.texels[size_t(std::clamp(y, 0, 19) * 40 + std::clamp(x, 0, 39)) * 4 + 3]) / 255;
    };
    // The worst difference from the coverage looked up `shift` pixels up and to the left.
    auto worst = [&](float shift) {
      int most = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          if (x < 12 || x >= 52 || y < 6 || y >= 26) {
            most = std::max(most, std::abs(int(Channel(At(x, y), 8)) - 0x40));
            continue;
          }
          const float bx = float(x - 12) - shift, by = float(y - 6) - shift;
          const int x0 = int(std::floor(bx)), y0 = int(std::floor(by));
          const float fx = bx - float(x0), fy = by - float(y0);
          const float a = (alpha(x0, y0) * (1 - fx) + alpha(x0 + 1, y0) * fx) * (1 - fy) +
                          (alpha(x0, y0 + 1) * (1 - fx) + alpha(x0 + 1, y0 + 1) * fx) * fy;
          const int want = int(std::lround(0x40 + (0xFF - 0x40) * a));
          most = std::max(most, std::abs(int(Channel(At(x, y), 8)) - want));
        }
      return most;
    };
    const int exact = worst(0), halfOff = worst(0.5f);
    EXPECT_LE(std::min(exact, halfOff), 3) << ToUtf8(c.text) << " " << c.h << c.v << ": " << exact << ", " << halfOff;
  }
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
