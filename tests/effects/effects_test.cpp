// Stored forms of the screen-space effects: old layout versions, legacy
// conversions, notified outputs after loading and copy behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "archive/registry.h"
#include "document/class_table.h"
#include "effects/background_copy.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "effects/water.h"
#include "support/sections.h"
#include "scene/view_info.h"

namespace mirevale {
namespace {

using test::AppendFx;
using test::Bytes;
using test::FxSection;
using test::ReadObject;

// Tolerance for outputs derived from stored integers by a scale factor, where an exact float
// compare would fail on rounding.
constexpr float kEps = 1e-6f;

// ---- The effect base section --------------------------------------------------------

struct BaseVersionCase {
  const char* name;
  uint32_t version;
  // Expected stored scale after reading: a version 1 section carries no scale, so the default 50
  // (output 1.0) stays; from version 2 the section's 25 is read and gives 0.5.
  uint32_t scaleValue;
  float scaleOutput;
  // Whether the section carries the twelve quad floats and the reserved integer, which only
  // version 3 and later write.
  bool hasQuad;
};

// Runs the same stored DS_LightFX through each base-section version, so every case differs only in
// the fields that version adds.
class FxBaseVersion : public ::testing::TestWithParam<BaseVersionCase> {};

TEST_P(FxBaseVersion, ReadsTheFieldsItsVersionCarries) {
  const BaseVersionCase& c = GetParam();
  FxSection s;
  s.version = c.version;
  Bytes b;
  // DS_LightFX's own section: intensity 80, then mode 1. It comes before the base section because
  // the derived class's fields are read first.
  b.header(u"DS_LightFX", 1).u32(80).i32(1);
  AppendFx(b, s);
  auto fx = ReadObject<DS_LightFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);

  // Intensity 80 reads as output 0.8, so the output is value / 100.
  EXPECT_EQ(fx->intensity.value, 80u);
  EXPECT_NEAR(fx->intensity.output, 0.8f, kEps);
  EXPECT_EQ(fx->mode.value, 1);
  EXPECT_EQ(fx->speed.value, 60u);
  EXPECT_FLOAT_EQ(fx->speed.output, 60.0f);
  EXPECT_EQ(fx->backgroundCopy.value, 1);
  // The fixture's GUID text is "{00112233-4455-6677-8899-AABBCCDDEEFF}". The first three groups
  // land byte-reversed (00112233 becomes 33 22 11 00) and the last eight bytes keep their order.
  const Guid expected{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(fx->maskRef.guid, expected);
  EXPECT_EQ(fx->maskRef.name, u"mask");
  EXPECT_FALSE(fx->maskRef.flag);
  EXPECT_EQ(fx->effectFile.key.path, u"effect.fxo");
  EXPECT_EQ(fx->effectFile.key.stamp, 42);
  EXPECT_EQ(fx->scale.value, c.scaleValue);
  EXPECT_FLOAT_EQ(fx->scale.output, c.scaleOutput);
  // The quad is four corners of three floats, written as quadBase + i. Corner 3's z is float 11,
  // so 1 + 11 = 12. Corner 0's x is float 0, which is 1. Without a quad, both stay zero.
  EXPECT_EQ(fx->quad.corners[3].value.z, c.hasQuad ? 12.0f : 0.0f);
  EXPECT_EQ(fx->quad.corners[0].value.x, c.hasQuad ? 1.0f : 0.0f);
  EXPECT_EQ(fx->reserved.value, c.hasQuad ? 9 : 0);
  EXPECT_EQ(fx->name, u"Glow");
}

// The name field becomes the test's suffix, so a failure names the version that broke.
INSTANTIATE_TEST_SUITE_P(Versions, FxBaseVersion,
                         ::testing::Values(BaseVersionCase{"v1_keeps_scale_and_quad", 1, 50, 1.0f, false},
                                           BaseVersionCase{"v2_reads_scale", 2, 25, 0.5f, false},
                                           BaseVersionCase{"v3_reads_quad_and_reserved", 3, 25, 0.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// DS_BackgroundCopy's own section is all zero integers, so only the base section's GUID text
// decides the outcome.
TEST(FxMaskRef, UnparsableGuidTextReadsAsNullGuid) {
  FxSection s;
  s.guid = u"{not-a-guid}";
  Bytes b;
  b.header(u"DS_BackgroundCopy", 1);
  for (int i = 0; i < 6; ++i) b.i32(0);
  b.i32(0).i32(0);
  AppendFx(b, s);
  auto fx = ReadObject<DS_BackgroundCopy>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->maskRef.guid, Guid{});
}

// Two fresh effects must differ, so the GUID is drawn per construction and not shared or left
// null.
TEST(FxMaskRef, EachNewEffectGetsItsOwnRandomGuidAndACloneKeepsIt) {
  DS_LightFX a, b;
  EXPECT_NE(a.maskRef.guid, b.maskRef.guid);
  EXPECT_NE(a.maskRef.guid, Guid{});
  EXPECT_EQ(a.maskRef.guid[7] >> 4, 4);        // version 4: random
  EXPECT_EQ(a.maskRef.guid[8] & 0xC0, 0x80);   // standard variant
  EXPECT_TRUE(a.maskRef.flag);
  EXPECT_TRUE(a.maskRef.name.empty());
  // Clone must copy the GUID, flag and name as they are rather than draw a new GUID.
  auto clone = a.Clone();
  EXPECT_EQ(static_cast<DS_LightFX&>(*clone).maskRef, a.maskRef);
}

// ---- Legacy layouts of the effect classes ------------------------------------------

Bytes MoveFx(uint32_t version, int32_t mode, uint32_t backStrength, uint32_t strength) {
  Bytes b;
  // From version 2 the stored back strength follows the mode; version 1 has no such field.
  b.header(u"DS_MoveFX", version).i32(mode);
  if (version >= 2) b.u32(backStrength);
  // Strength and angle 90 live in a nested DS_DirectionBased section that follows the DS_MoveFX
  // fields.
  b.header(u"DS_DirectionBased", 1).u32(strength).u32(90);
  AppendFx(b, FxSection{});
  return b;
}

// Version 1 has no back strength, so reading copies strength into it: the same value, scale and
// offset. 70 then gives 0.014, so the scale is 0.0002.
TEST(MoveFX, Version1SwingsSymmetrically) {
  auto fx = ReadObject<DS_MoveFX>(MoveFx(1, 1, 0, 70), Family::Constructor);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->mode.value, 1);
  EXPECT_EQ(fx->strength.value, 70u);
  EXPECT_EQ(fx->backStrength.value, 70u);
  EXPECT_EQ(fx->backStrength.scale, fx->strength.scale);
  EXPECT_EQ(fx->backStrength.offset, fx->strength.offset);
  EXPECT_NEAR(fx->backStrength.output, 0.014f, kEps);
  // The copied value must also reach the undo cache, or an undo would restore the default rather
  // than 70.
  EXPECT_EQ(fx->backStrength.undo().cached, 70u);
}

// With its own field, 30 reads as 30 * 0.0002 = 0.006, independent of strength's 70.
TEST(MoveFX, Version2ReadsItsOwnBackStrength) {
  auto fx = ReadObject<DS_MoveFX>(MoveFx(2, 0, 30, 70), Family::Constructor);
  ASSERT_TRUE(fx);
  EXPECT_NEAR(fx->strength.output, 0.014f, kEps);
  EXPECT_EQ(fx->backStrength.value, 30u);
  EXPECT_NEAR(fx->backStrength.output, 0.006f, kEps);
}

// Fire: v1 carries nothing of its own; v2 carries the base's quad and reserved
// integer itself, and a version-3 base section then sets them again.
struct FireCase {
  const char* name;
  uint32_t version;
  uint32_t baseVersion;
  // Corner 0's x comes from whichever section set the quad last.
  float quadX;  // corner 0 x after reading
  int32_t reserved;
  // Whether the fire's own colours, pictures and values are in the stream; if not, the defaults
  // checked below must survive.
  bool ownFields;
};

class FireVersion : public ::testing::TestWithParam<FireCase> {};

TEST_P(FireVersion, ReadsItsLayout) {
  const FireCase& c = GetParam();
  FxSection base;
  base.version = c.baseVersion;
  base.quadBase = 100.0f;
  base.reserved = 9;
  Bytes b;
  b.header(u"DS_FireFX", c.version);
  if (c.version >= 2) {
    // Only version 2 carries its own quad, twelve floats 50, 51, …; version 3 leaves the quad to
    // the base section.
    if (c.version == 2)
      for (int i = 0; i < 12; ++i) b.f32(50.0f + float(i));
    b.u32(0x00112233).u32(0x00445566).i32(1).link(u"pattern.png", 1).link(u"noise.png", 2);
    // Version 2's own reserved integer 4 sits between the picture links and the three values;
    // version 3 drops it.
    if (c.version == 2) b.i32(4);
    b.u32(150).u32(30).u32(50);
  }
  AppendFx(b, base);
  auto fx = ReadObject<DS_FireFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  // For example, v2 with a v1 base reads its own 50 and nothing overwrites it, while v2 with a v3
  // base reads 50 and then the base's 100.
  EXPECT_EQ(fx->quad.corners[0].value.x, c.quadX);
  EXPECT_EQ(fx->reserved.value, c.reserved);
  if (c.ownFields) {
    EXPECT_EQ(fx->highColor.value, 0x00112233u);
    EXPECT_EQ(fx->lowColor.value, 0x00445566u);
    EXPECT_EQ(fx->spareFlag.value, 1);
    EXPECT_EQ(fx->patternPicture.key.path, u"pattern.png");
    EXPECT_EQ(fx->noisePicture.key.stamp, 2);
    EXPECT_NEAR(fx->density.output, 0.5f, kEps);
    EXPECT_NEAR(fx->brightness.output, 0.6f, kEps);
    EXPECT_NEAR(fx->patternLength.output, 0.5f, kEps);
  } else {
    // Defaults of a fresh DS_FireFX, which a version 1 section leaves untouched.
    EXPECT_EQ(fx->highColor.value, 0x0000FFFFu);
    EXPECT_EQ(fx->lowColor.value, 0x000000FFu);
    EXPECT_EQ(fx->patternPicture.key.stamp, 93);
    EXPECT_NEAR(fx->density.output, 0.0f, kEps);
    EXPECT_NEAR(fx->brightness.output, 0.3f, kEps);
  }
}

// v1 with a v3 base shows the base quad (100) and reserved (9) even when the fire section is
// empty.
INSTANTIATE_TEST_SUITE_P(Versions, FireVersion,
                         ::testing::Values(FireCase{"v1_keeps_defaults", 1, 3, 100.0f, 9, false},
                                           FireCase{"v2_quad_from_own_section", 2, 1, 50.0f, 4, true},
                                           FireCase{"v2_then_base_v3_overwrites", 2, 3, 100.0f, 9, true},
                                           FireCase{"v3", 3, 3, 100.0f, 9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadialWaveFX, Version1KeepsItsDefaults) {
  Bytes b;
  // Version 1 of DS_RadialWaveFX is just the header; the centre comes from the nested
  // DS_CentralBased section.
  b.header(u"DS_RadialWaveFX", 1).header(u"DS_CentralBased", 1).vec3(10, 20, 0);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_RadialWaveFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  // Defaults that survive because the version 1 section carries none of these fields.
  EXPECT_NEAR(fx->amplitude.output, 0.0125f, kEps);
  EXPECT_NEAR(fx->frequency.output, 0.006f, kEps);
  EXPECT_FLOAT_EQ(fx->backgroundZoom.output, 75.0f);
  EXPECT_EQ(fx->outward.value, 0);
  EXPECT_EQ(fx->center.value, (Vec3{10, 20, 0}));
}

TEST(RadialWaveFX, Version2ReadsItsFields) {
  Bytes b;
  // Amplitude 100, frequency 90, background zoom 0, then outward 1, read in that order.
  b.header(u"DS_RadialWaveFX", 2).u32(100).u32(90).u32(0).i32(1);
  b.header(u"DS_CentralBased", 1).vec3(1, 2, 3);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_RadialWaveFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  // Amplitude 100 reads as 0.025, and a stored zoom of 0 yields output 25.
  EXPECT_NEAR(fx->amplitude.output, 0.025f, kEps);
  EXPECT_NEAR(fx->frequency.output, 0.01f, kEps);
  EXPECT_FLOAT_EQ(fx->backgroundZoom.output, 25.0f);
  EXPECT_EQ(fx->outward.value, 1);
}

// DS_PatternBrushC stores the DS_PatternBrush fields inside a section of their own.
struct PatternCase {
  const char* name;
  std::u16string cls;
  bool extraSection;
};

class PatternBrushForm : public ::testing::TestWithParam<PatternCase> {};

// Both classes are read as DS_PatternBrush. ClassName must still report the stored name, so the C
// form is a distinct registered class.
TEST_P(PatternBrushForm, ReadsTheSameFields) {
  const PatternCase& c = GetParam();
  Bytes b;
  b.header(c.cls, 1);
  if (c.extraSection) b.header(u"DS_PatternBrush", 1);
  // Picture link, vertical flip 1, a second flag 0, angle 45, zoom 200, offsets 10 and 20.
  b.link(u"tile.png", 3).i32(1).i32(0).u32(45).u32(200).u32(10).u32(20);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_PatternBrush>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->ClassName(), c.cls);
  EXPECT_EQ(fx->pattern.key.path, u"tile.png");
  EXPECT_EQ(fx->flipVertical.value, 1);
  EXPECT_EQ(fx->angle.value, 45u);
  // Zoom 200 gives 2.0. Offset x 10 gives -0.1 (its sign is flipped), while offset y 20 gives
  // +0.2.
  EXPECT_NEAR(fx->zoom.output, 2.0f, kEps);
  EXPECT_NEAR(fx->offsetX.output, -0.1f, kEps);
  EXPECT_NEAR(fx->offsetY.output, 0.2f, kEps);
  EXPECT_EQ(fx->name, u"Glow");
}

INSTANTIATE_TEST_SUITE_P(Classes, PatternBrushForm,
                         ::testing::Values(PatternCase{"PatternBrush", u"DS_PatternBrush", false},
                                           PatternCase{"PatternBrushC", u"DS_PatternBrushC", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaterFX, ReadsItsFieldsInOrder) {
  Bytes b;
  // Seven values then the colour. A shift of one field would move every output below, which is
  // what this test pins.
  b.header(u"DS_WaterFX", 1).u32(40).u32(30).u32(40).u32(100).u32(90).u32(50).u32(10).u32(0x00336699);
  b.link(u"bump.png", 7);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_WaterFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  EXPECT_NEAR(fx->planeValue.output, 0.004f, kEps);
  EXPECT_NEAR(fx->bumpRotation.output, 0.03f, kEps);
  EXPECT_NEAR(fx->direction2Factor.output, 0.01f, kEps);
  EXPECT_NEAR(fx->direction1Divisor.output, 0.051f, kEps);
  EXPECT_EQ(fx->angle.value, 90u);
  // Shadows 50 reads as 0.5 and light height 10 as 1.0.
  EXPECT_NEAR(fx->shadows.output, 0.5f, kEps);
  EXPECT_NEAR(fx->lightHeight.output, 1.0f, kEps);
  EXPECT_EQ(fx->color.value, 0x00336699u);
  EXPECT_EQ(fx->bumpMap.key.path, u"bump.png");
}

TEST(WaterfallFX, ReadsItsFieldsThenTheDirectionSection) {
  Bytes b;
  // The waterfall's own fields come first, including the noise picture link; the direction section
  // follows the colour and hidden flag.
  b.header(u"DS_WaterfallFX", 1).u32(30).u32(4).u32(500).u32(7).u32(200).link(u"noise.png", 1);
  b.u32(0x00FF0000).i32(1).header(u"DS_DirectionBased", 1).u32(250).u32(180);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_WaterfallFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  // Translucency 30 reads as 0.7, so the stored value counts downwards.
  EXPECT_NEAR(fx->translucency.output, 0.7f, kEps);
  EXPECT_EQ(fx->layerCount.value, 4u);
  EXPECT_NEAR(fx->noiseAmplitude.output, 0.05f, kEps);
  EXPECT_FLOAT_EQ(fx->spareValue.output, 7.0f);
  EXPECT_NEAR(fx->threshold.output, 0.8f, kEps);
  EXPECT_EQ(fx->baseColor.value, 0x00FF0000u);
  EXPECT_EQ(fx->hidden.value, 1);
  EXPECT_NEAR(fx->strength.output, 1.0f, kEps);
  EXPECT_EQ(fx->angle.value, 180u);
}

// ---- Directions: read straight, recomputed by copies and by the listeners -----------

void ExpectVec(Vec2 v, float x, float y) {
  // Looser tolerance than kEps because the vectors come from cos and sin of degree angles.
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
}

TEST(WavesFX, ReadingTheAngleLeavesTheVectorsUntilTheCopyRecomputesThem) {
  Bytes b;
  // Angle 90 is written straight into the value while reading, so no listener runs.
  b.header(u"DS_WavesFX", 1).u32(50).u32(50).u32(90).i32(0);
  AppendFx(b, FxSection{});
  auto fx = ReadObject<DS_WavesFX>(b, Family::Constructor);
  ASSERT_TRUE(fx);
  // The vector still belongs to the default angle until something recomputes it.
  ExpectVec(fx->direction, 1, 0);  // still the default angle's

  auto clone = fx->Clone();
  auto& waves = static_cast<DS_WavesFX&>(*clone);
  // Clone recomputes from angle 90: direction (0, -1), and the perpendicular directionN (1, 0).
  ExpectVec(waves.direction, 0, -1);
  ExpectVec(waves.directionN, 1, 0);

  // The copy's own listener: along the direction, the displacement is the
  // direction the effect is sent (minus the travel direction).
  waves.alongDirection.Set(1);
  ExpectVec(waves.directionN, -waves.direction.x, -waves.direction.y);
  ExpectVec(fx->directionN, 0, 1);  // the original is not bound to the copy's values
}

TEST(WaterFX, AngleListenerAndCopyRecomputeTheFlow) {
  DS_WaterFX fx;
  // Flow is (cos, sin) of the default angle of 40 degrees.
  ExpectVec(fx.flow, std::cos(40 * 3.14159265f / 180), std::sin(40 * 3.14159265f / 180));
  fx.angle.Set(90);
  ExpectVec(fx.flow, 0, 1);
  fx.angle.value = 180;  // straight into the value: nobody is told
  ExpectVec(fx.flow, 0, 1);
  // The copy constructor recomputes from the stored 180, giving (-1, 0), even though the source's
  // flow was stale.
  DS_WaterFX copy(fx);
  ExpectVec(copy.flow, -1, 0);
  copy.angle.Set(0);
  ExpectVec(copy.flow, 1, 0);
  // The copy's listener is bound to the copy alone; the source's flow keeps (0, 1).
  ExpectVec(fx.flow, 0, 1);
}

TEST(MoveFX, DirectionFollowsTheAngleClockwise) {
  DS_MoveFX fx;
  // Direction is (cos, -sin) of the angle: 90 gives (0, -1).
  fx.angle.Set(90);
  ExpectVec(fx.direction, 0, -1);
  fx.angle.value = 270;
  // 270 written without notice; Clone recomputes it to (0, 1).
  auto clone = fx.Clone();
  ExpectVec(static_cast<DS_MoveFX&>(*clone).direction, 0, 1);
}

// ---- Centre --------------------------------------------------------------------------

TEST(CentralBased, CentreStartsInTheMiddleOfTheSceneKnownAtConstruction) {
  // The view info is global, so it is saved and restored before any assertion, or a failure would
  // leave 1920 x 1080 for later tests.
  DS_ViewInfo saved = ViewInfo();
  ViewInfo().pictureWidth = 1920;
  ViewInfo().pictureHeight = 1080;
  DS_BendFX bend;
  ViewInfo() = saved;
  // The centre is half the picture size known at construction, 960 by 540. Restoring the view
  // afterwards does not move it.
  EXPECT_EQ(bend.center.value, (Vec3{960, 540, 0}));
  bend.center.value = Vec3{1, 2, 3};
  // Clone copies the centre as set rather than recomputing it from the view.
  auto clone = bend.Clone();
  EXPECT_EQ(static_cast<DS_BendFX&>(*clone).center.value, (Vec3{1, 2, 3}));
}

// ---- Registration ---------------------------------------------------------------------

TEST(EffectRegistry, EveryEffectIsAConstructorClassOnly) {
  // Thirteen registered effect class names; each must be creatable in the constructor family only.
  const char16_t* names[] = {u"DS_BackgroundCopy", u"DS_WavesFX",      u"DS_LightFX",      u"DS_PatternBrush",
                             u"DS_PatternBrushC",  u"DS_WaterFX",      u"DS_MoveFX",       u"DS_FireFX",
                             u"DS_ExpandFX",       u"DS_RadialWaveFX", u"DS_RotationFX",   u"DS_WaterfallFX",
                             u"DS_BendFX"};
  for (const char16_t* n : names) {
    auto obj = SceneClasses().Create(Family::Constructor, n);
    ASSERT_NE(obj, nullptr) << ToUtf8(n);
    EXPECT_EQ(std::u16string_view(obj->ClassName()), n);
    // Every one must derive from DS_FX_Constructor, so it reads the base section through the same
    // path.
    EXPECT_NE(dynamic_cast<DS_FX_Constructor*>(obj.get()), nullptr) << ToUtf8(n);
    // The same name must not resolve in the layer family; registration is per family.
    EXPECT_EQ(SceneClasses().Create(Family::Layer, n), nullptr) << ToUtf8(n);
  }
  // Base sections and DS_UnderwaterFX are not registered. The lower-case name shows that lookup is
  // case-sensitive.
  for (const char16_t* n : {u"DS_FX_Constructor", u"DS_DirectionBased", u"DS_CentralBased", u"DS_UnderwaterFX",
                            u"DS_waterFX"})
    EXPECT_EQ(SceneClasses().Create(Family::Constructor, n), nullptr) << ToUtf8(n);
}

}  // namespace
}  // namespace mirevale
