// Stored forms of the layer variants: old layout versions, nested effects,
// notified outputs after loading, registration.
#include <gtest/gtest.h>

#include <string>

#include "document/class_table.h"
#include "support/sections.h"
#include "archive/registry.h"
#include "layers/flame.h"
#include "layers/glass_ball.h"
#include "layers/lake.h"
#include "layers/matrix_code.h"
#include "layers/underwater.h"
#include "layers/water_ring.h"

namespace mirevale {
namespace {

using test::AppendFx;
using test::Bytes;
using test::FxSection;
using test::ReadObject;

// Tolerance for the float outputs that come from a scaled integer, such as 62 becoming 0.496.
constexpr float kEps = 1e-6f;

// ---- FakeUndervater ---------------------------------------------------------------

TEST(FakeUndervater, Version1HalvesTheStoredSpeedAndKeepsTheRest) {
  Bytes b;
  // A version-1 undervater stream holds only one integer, the speed, and is followed by the base
  // light's header.
  b.header(u"FakeUndervater", 1).i32(7).header(u"DS_2D_Light", 1);
  auto layer = ReadObject<FakeUndervater>(b, Family::Layer);
  ASSERT_TRUE(layer);
  // The stored 7 halves to 3 by integer division. The raw value, the float output and the undo
  // cache all agree on it.
  EXPECT_EQ(layer->underwater.speed.value, 3u);
  EXPECT_FLOAT_EQ(layer->underwater.speed.output, 3.0f);
  EXPECT_EQ(layer->underwater.speed.undo().cached, 3u);
  // Amplitude, frequency and the effect file's stamp are not in a version-1 stream, so they keep
  // the values the variant starts with.
  EXPECT_EQ(layer->underwater.amplitude.value, 50u);
  EXPECT_EQ(layer->underwater.frequency.value, 50u);
  EXPECT_EQ(layer->underwater.effectFile.key.stamp, 88);
}

TEST(FakeUndervater, Version2CopiesTheNestedDistortion) {
  FxSection fx;
  Bytes b;
  // Version 2 embeds a whole DS_UnderwaterFX: its own header, two stored values, then the common
  // effect section that AppendFx writes from a default FxSection.
  b.header(u"FakeUndervater", 2).header(u"DS_UnderwaterFX", 1).u32(100).u32(10);
  AppendFx(b, fx).header(u"DS_2D_Light", 1);
  auto layer = ReadObject<FakeUndervater>(b, Family::Layer);
  ASSERT_TRUE(layer);
  const DS_UnderwaterFX& u = layer->underwater;
  EXPECT_NEAR(u.amplitude.output, 0.0125f, kEps);
  EXPECT_NEAR(u.frequency.output, 0.021f, kEps);
  // The speed, effect file, scale, quad, mask and name below come from that default FxSection, not
  // from the two values stored before it.
  EXPECT_EQ(u.speed.value, 60u);
  EXPECT_FLOAT_EQ(u.speed.output, 60.0f);
  EXPECT_EQ(u.backgroundCopy.value, 1);
  EXPECT_EQ(u.effectFile.key.path, u"effect.fxo");
  EXPECT_NEAR(u.scale.output, 0.5f, kEps);
  EXPECT_EQ(u.quad.corners[1].value.x, 4.0f);
  EXPECT_EQ(u.reserved.value, 9);
  EXPECT_EQ(u.maskRef.name, u"mask");
  EXPECT_EQ(u.name, u"Glow");
}

// ---- FakeLake2D ---------------------------------------------------------------------

TEST(FakeLake2D, Version1ReadsOnlyTheBumpReference) {
  Bytes b;
  // GuidRef writes a GUID, a name and a flag; this GUID ends in 01, so byte 15 of the parsed
  // reference is 1.
  GuidRef(b.header(u"FakeLake2D", 1), u"{00000000-0000-0000-0000-000000000001}", u"ripples", true);
  b.header(u"DS_2D_Light", 1);
  auto lake = ReadObject<FakeLake2D>(b, Family::Layer);
  ASSERT_TRUE(lake);
  EXPECT_EQ(lake->bumpRef.guid[15], 1);
  EXPECT_EQ(lake->bumpRef.name, u"ripples");
  // Version 1 stores only the bump reference, so every other field checked here keeps its starting
  // value.
  EXPECT_NEAR(lake->lakeHeight.output, 0.375f, kEps);
  EXPECT_NEAR(lake->tintAlpha.output, 0.248f, kEps);
  EXPECT_EQ(lake->copySize.value, 1);
  EXPECT_EQ(lake->tintColor.value, 0x00408000u);
}

TEST(FakeLake2D, Version2ReadsTheParametersInStoredOrder) {
  Bytes b;
  // The six stored u32 values map in order: 50 gives an extent of 0.5, 100 a speed of 2.0, 0 a
  // height of 0.5, 20 a fade of 0.2, 62 an alpha of 0.496 and 10 a falloff of 0.1.
  b.header(u"FakeLake2D", 2).u32(50).u32(100).u32(0).u32(20).u32(62).u32(10);
  // Then come three i32 values (amplitude 5, haze height 9, copy size 2) and the tint colour.
  b.i32(5).i32(9).i32(2).u32(0x00123456);
  GuidRef(b, u"{00000000-0000-0000-0000-000000000002}", u"", false);
  // The base light at version 2 carries a picture link, unlike the version-1 header used above.
  b.header(u"DS_2D_Light", 2).link(u"lake.jpg", 77);
  auto lake = ReadObject<FakeLake2D>(b, Family::Layer);
  ASSERT_TRUE(lake);
  EXPECT_NEAR(lake->bumpExtent.output, 0.5f, kEps);
  EXPECT_NEAR(lake->rippleSpeed.output, 2.0f, kEps);
  EXPECT_NEAR(lake->lakeHeight.output, 0.5f, kEps);  // integer 0: the lower half
  EXPECT_NEAR(lake->bumpFade.output, 0.2f, kEps);
  EXPECT_NEAR(lake->tintAlpha.output, 0.496f, kEps);
  EXPECT_NEAR(lake->tintFalloff.output, 0.1f, kEps);
  EXPECT_EQ(lake->bumpAmplitude.value, 5u);
  EXPECT_EQ(lake->hazeHeight.value, 9u);
  EXPECT_EQ(lake->copySize.value, 2);
  EXPECT_EQ(lake->tintColor.value, 0x00123456u);
  EXPECT_FALSE(lake->bumpRef.flag);
  EXPECT_EQ(lake->picture.key.path, u"lake.jpg");
  EXPECT_EQ(lake->picture.key.stamp, 77);
}

// ---- DS_FlameLight -------------------------------------------------------------------

Bytes FlameHead(uint32_t version) {
  Bytes b;
  // The header is followed by the fire switch, one more integer and the fire drop of 100.
  b.header(u"DS_FlameLight", version).i32(0).i32(1).u32(100);
  // Only streams older than version 2 store the fire's speed here. From version 2 it lives in the
  // nested DS_FireFX.
  if (version < 2) b.u32(80);  // the fire's speed
  // Two haze links and three haze values follow. The tests below expect 60, 30 and 10 to become
  // 0.06, 0.06 and 0.91.
  b.link(u"haze.png", 1).link(u"haze.fxo", 2).u32(60).u32(30).u32(10);
  return b;
}

TEST(FlameLight, Version1TakesTheFireSpeedAndDropsTheOldPictures) {
  Bytes b = FlameHead(1);
  // A version-1 stream also carries two old picture links. They are read past and discarded, so
  // the pattern and noise stamps stay 7 and 8 rather than 1 and 2.
  b.link(u"old1.png", 1).link(u"old2.png", 2).header(u"DS_2D_Light", 1);
  auto flame = ReadObject<DS_FlameLight>(b, Family::Layer);
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->fireEnabled.value, 0);
  EXPECT_EQ(flame->fireDrop.value, 100u);
  EXPECT_EQ(flame->fire.speed.value, 80u);
  // The stored speed of 80 times 0.02 gives 1.6.
  EXPECT_NEAR(flame->fire.speed.output, 1.6f, kEps);
  EXPECT_EQ(flame->fire.patternPicture.key.stamp, 7);
  EXPECT_EQ(flame->fire.noisePicture.key.stamp, 8);
  EXPECT_EQ(flame->haze.hazeBumpMap.key.path, u"haze.png");
  EXPECT_EQ(flame->haze.hazeEffectFile.key.path, u"haze.fxo");
  EXPECT_NEAR(flame->haze.hazeSpeed.output, 0.06f, kEps);
  EXPECT_NEAR(flame->haze.hazeStrength.output, 0.06f, kEps);
  EXPECT_NEAR(flame->haze.hazeScale.output, 0.91f, kEps);
}

TEST(FlameLight, Version2CopiesTheNestedFire) {
  Bytes b = FlameHead(2);
  // A version-3 fire stores two colours, an integer, pattern and noise links, three values, and
  // then the common effect section.
  b.header(u"DS_FireFX", 3).u32(0x00010203).u32(0x00040506).i32(0).link(u"flames.png", 5).link(u"n.png", 6);
  b.u32(150).u32(30).u32(50);
  AppendFx(b, FxSection{}).header(u"DS_2D_Light", 1);
  auto flame = ReadObject<DS_FlameLight>(b, Family::Layer);
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->fire.highColor.value, 0x00010203u);
  EXPECT_EQ(flame->fire.patternPicture.key.path, u"flames.png");
  EXPECT_NEAR(flame->fire.density.output, 0.5f, kEps);
  // Speed 60 comes from the default FxSection, the same as in the undervater test, and 60 times
  // 0.02 gives 1.2.
  EXPECT_EQ(flame->fire.speed.value, 60u);
  EXPECT_NEAR(flame->fire.speed.output, 1.2f, kEps);  // the fire's own factor 0.02
  EXPECT_EQ(flame->fire.name, u"Glow");
}

TEST(FlameLight, NestedFireWithoutOwnFieldsKeepsTheFlamePattern) {
  Bytes b = FlameHead(2);
  // A version-1 nested fire has no fields of its own before the effect section.
  b.header(u"DS_FireFX", 1);
  AppendFx(b, FxSection{}).header(u"DS_2D_Light", 1);
  auto flame = ReadObject<DS_FlameLight>(b, Family::Layer);
  ASSERT_TRUE(flame);
  // With no pattern link read, the flame's own pattern stamp of 7 survives.
  EXPECT_EQ(flame->fire.patternPicture.key.stamp, 7);
  EXPECT_EQ(flame->fire.speed.value, 60u);
}

// ---- Version conditions of the other variants -------------------------------------

TEST(MatrixCodeLight, GlyphPictureOnlyFromVersion2) {
  // The same stream is built at both versions so that only the glyph link differs.
  for (uint32_t v : {1u, 2u}) {
    Bytes b;
    b.header(u"DS_MatrixCodeLight", v).u32(0).u32(100).u32(1).i32(1).i32(1).i32(0);
    b.u32(0x0000FF00).u32(0x00FFFFFF).u32(50);
    if (v >= 2) b.link(u"glyphs.png", 3);
    b.header(u"DS_2D_Light", 1);
    auto layer = ReadObject<DS_MatrixCodeLight>(b, Family::Layer);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->cellSize.value, 0u);
    EXPECT_EQ(layer->density.value, 100u);
    EXPECT_EQ(layer->insertMode.value, 0);
    EXPECT_EQ(layer->brightColor.value, 0x00FFFFFFu);
    EXPECT_NEAR(layer->brightness.output, 0.5f, kEps);
    // Without the version-2 link, the glyph picture keeps its starting stamp of 40.
    EXPECT_EQ(layer->glyphPicture.key.stamp, v >= 2 ? 3 : 40) << "version " << v;
  }
}

TEST(WaterRingLight, Version1ReadsOnlyRefractScene) {
  Bytes b;
  // Version 1 stores only the refract-scene flag.
  b.header(u"DS_WaterRingLight", 1).i32(1).header(u"DS_2D_Light", 1);
  auto layer = ReadObject<DS_WaterRingLight>(b, Family::Layer);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->refractScene.value, 1);
  // The simulation settings are absent here, so they keep their starting values: damping 50, drop
  // rate 0.5 and specular power 40.
  EXPECT_EQ(layer->damping.value, 50u);
  EXPECT_NEAR(layer->dropRate.output, 0.5f, kEps);
  EXPECT_FLOAT_EQ(layer->specularPower.output, 40.0f);
}

TEST(WaterRingLight, Version2ReadsTheSimulationSettings) {
  Bytes b;
  // Version 2 stores ten integers. The first is the wave gain, the sixth the refraction depth,
  // then come the drop rate 60, specular level 50, specular power 100, and refract scene last.
  b.header(u"DS_WaterRingLight", 2).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6);
  b.i32(60).i32(50).i32(100).i32(0).header(u"DS_2D_Light", 1);
  auto layer = ReadObject<DS_WaterRingLight>(b, Family::Layer);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->waveGain.value, 1u);
  EXPECT_EQ(layer->refractionDepth.value, 6u);
  // A drop rate of 60 reads as 1.0, in the same units as the default of 0.5.
  EXPECT_NEAR(layer->dropRate.output, 1.0f, kEps);
  EXPECT_NEAR(layer->specularLevel.output, 0.5f, kEps);
  EXPECT_NEAR(layer->specularPower.output, 80.0f, 1e-4f);
  EXPECT_EQ(layer->refractScene.value, 0);
}

TEST(GlassBallLight, ReadsItsFieldsAndLeavesPlainModeAlone) {
  Bytes b;
  // The glass ball stores four picture links, the fourth being the ball itself.
  b.header(u"DS_GlassBallLight", 1).link(u"h1.png", 1).link(u"h2.png", 2).link(u"stand.png", 3);
  b.link(u"ball.jpg", 4).u32(50).i32(-20).i32(30).u32(80).u32(40);
  // Five flags or modes follow (the first is highlight 1, the fifth the motion), then the top and
  // bottom gradient colours.
  b.i32(0).i32(1).i32(1).i32(1).i32(2).u32(0x00FF0000).u32(0x000000FF).header(u"DS_2D_Light", 1);
  auto layer = ReadObject<DS_GlassBallLight>(b, Family::Layer);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->ballPicture.key.path, u"ball.jpg");
  EXPECT_NEAR(layer->scrollSpeed.output, 2.0f, kEps);
  EXPECT_EQ(layer->ballOffset.value, (Point{-20, 30}));
  EXPECT_EQ(layer->ballSize.value, 80u);
  EXPECT_EQ(layer->magnification.value, 40u);
  EXPECT_EQ(layer->showHighlight1.value, 0);
  EXPECT_EQ(layer->showStand.value, 1);
  EXPECT_EQ(layer->motion.value, 2);
  EXPECT_EQ(layer->gradientBottom.value, 0x000000FFu);
  // Plain mode is not stored, so it stays 0.
  EXPECT_EQ(layer->plainMode.value, 0);
}

// ---- Registration ----------------------------------------------------------------------

TEST(LayerRegistry, EveryVariantIsALayerClassOnly) {
  for (const char16_t* n : {u"DS_FlameLight", u"DS_GlassBallLight", u"DS_MatrixCodeLight", u"FakeUndervater",
                            u"FakeLake2D", u"DS_WaterRingLight"}) {
    // Each name must create a layer whose class name round-trips exactly and which derives from
    // DS_2D_Light.
    auto obj = SceneClasses().Create(Family::Layer, n);
    ASSERT_NE(obj, nullptr) << ToUtf8(n);
    EXPECT_EQ(std::u16string_view(obj->ClassName()), n);
    EXPECT_NE(dynamic_cast<DS_2D_Light*>(obj.get()), nullptr) << ToUtf8(n);
    // The same names are not registered under the constructor family.
    EXPECT_EQ(SceneClasses().Create(Family::Constructor, n), nullptr) << ToUtf8(n);
  }
  // Lookup is exact: a changed letter or a change of case finds nothing.
  for (const char16_t* n : {u"FakeUnderwater", u"fakeUndervater", u"FakeLake2d"})
    EXPECT_EQ(SceneClasses().Create(Family::Layer, n), nullptr) << ToUtf8(n);
}

}  // namespace
}  // namespace mirevale
