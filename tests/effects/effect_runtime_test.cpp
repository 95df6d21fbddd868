// What the effects compute and send: the smooth noise against its definition,
// the effect clock, and each class's parameters at chosen times against the
// formulas they follow (through a recording effect, no GPU).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "effects/background_copy.h"
#include "effects/brush_obj.h"
#include "effects/central.h"
#include "effects/direction.h"
#include "effects/fire.h"
#include "effects/pattern_brush.h"
#include "scene/smooth_noise.h"
#include "effects/water.h"
#include "gfx/null_device.h"
#include "effects/every_effect.h"
#include "effects/recording_effect.h"
#include "support/test_scene.h"
#include "scene/view_info.h"

namespace mirevale {
namespace {

using test::AtTime;
using test::Record;
using test::SizedLayer;

constexpr float kPi = std::numbers::pi_v<float>;

// Asserts the sizes match first; a mismatch ends only this helper, and the calling test goes on.
// want is taken by value so callers can pass a braced list.
void ExpectFloats(const std::vector<float>& got, std::vector<float> want, float tol = 1e-5f) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// ---- Smooth noise ------------------------------------------------------------------
// Expected values worked out by hand from the definition (32-bit hash, cosine
// weights, octave sums) in arbitrary precision.

TEST(SmoothNoise, HashMatchesItsDefinition) {
  const struct {
    int32_t n;
    double want;
  } kCases[] = {{0, -0.2817909838631749}, {1, -0.2263730512931943},   {2, 0.29363288078457117},
                {-1, 0.9001262886449695}, {12345, -0.8928926484659314}, {-70000, -0.2881822260096669}};
  // EXPECT_DOUBLE_EQ allows only a few ulps, so the hash has to be computed in double. The
  // negative inputs check that signed arguments hash as defined.
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(NoiseHash(c.n), c.want) << "n = " << c.n;
}

TEST(SmoothNoise, InterpolatesWithCosineWeightsAndTruncatesTowardZero) {
  const struct {
    double x, want;
  } kCases[] = {{0.0, -0.2817909838631749}, {0.25, -0.27367521553797064}, {0.5, -0.2540820175781846},
                {3.7, 0.4120233696405809},  {-2.3, -0.3727367795887984}};
  // At x = 0 the interpolated value equals NoiseHash(0) from the table above, because an integer
  // point carries no weight from its neighbour. -2.3 checks truncation toward zero rather than
  // flooring.
  for (const auto& c : kCases) EXPECT_NEAR(InterpolatedNoise(c.x), c.want, 1e-12) << "x = " << c.x;
}

TEST(SmoothNoise, SumsOctaves) {
  EXPECT_NEAR(OctaveNoise(3, 123.4, 75, 0.5), 0.14993888178935713, 1e-12);
  EXPECT_NEAR(OctaveNoise(2, 73.0, 75, 0.5), -0.08147432609470454, 1e-12);
  // Zero octaves add nothing, so the sum is exactly 0.0 and can be compared without tolerance.
  EXPECT_EQ(OctaveNoise(0, 5, 75, 0.5), 0.0);
}

// ---- The effect clock and the common draw --------------------------------------------

TEST(EffectClock, BackwardsTimeAddsNothingAndGapsAreCappedAtTwoTenths) {
  DS_LightFX fx;  // speed 40
  // Each FrameMove adds the elapsed seconds times the speed to Time().
  fx.FrameMove(1.0f);
  float t = fx.Time();
  fx.FrameMove(0.5f);  // backwards
  EXPECT_FLOAT_EQ(fx.Time(), t);
  // The gap is measured from the last FrameMove call, not from the latest forward one. Either way
  // it exceeds 0.2 s, so only 0.2 × 40 = 8 is added.
  fx.FrameMove(5.5f);  // a gap of 5 s
  EXPECT_FLOAT_EQ(fx.Time(), t + 0.2f * 40.0f);
  // The step of 0.1 s from 5.5 counts in full, giving 4 more. This shows a capped call still
  // records its frame time.
  fx.FrameMove(5.6f);
  EXPECT_NEAR(fx.Time(), t + 8.0f + 4.0f, 1e-4f);
}

// Cases: a zero backgroundCopy picks the plain technique. Any other value, including -3, picks the
// FX one. Having no mask adds the Unmasked suffix.
TEST(CommonDraw, TechniqueFollowsBackgroundCopyAndTheMaskAndScaleCarriesTheAspect) {
  // The recording effect has every technique, so an unmasked draw takes the twin.
  gfx::NullDevice device(64, 64);
  const std::shared_ptr<gfx::Texture> mask = device.CreateTexture({4, 4, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
  const struct {
    int backgroundCopy;
    bool masked;
    const char* technique;
  } kCases[] = {{0, false, "MainUnmasked"}, {1, false, "MainFXUnmasked"}, {-3, false, "MainFXUnmasked"},
                {0, true, "Main"},          {1, true, "MainFX"}};
  for (const auto& c : kCases) {
    DS_BackgroundCopy fx;
    fx.backgroundCopy.value = c.backgroundCopy;
    fx.scale.Set(25);  // S = 0.5
    if (c.masked) fx.SetMaskTexture(mask);
    auto e = Record(fx);
    SizedLayer layer(1920, 1080);
    fx.RenderEffect(layer);
    EXPECT_EQ(e->technique, c.technique);
    // The aspect 1920/1080 = 1.7778 divided by S = 0.5 gives 3.5556, and 1/0.5 gives 2.
    ExpectFloats(e->Get("Scale"), {3.5555556f, 2.0f});
    // Both samplers are bound even when no mask is set.
    EXPECT_TRUE(e->textures.count("Mask") && e->textures.count("Background"));
    // No mask picture: the effect applies everywhere.
    ExpectFloats(e->Get("MaskOn"), {c.masked ? 1.0f : 0.0f});
  }
}

// An effect whose program is missing draws nothing, whatever its class: no
// pass of its own, no heat map, no grid.
TEST(CommonDraw, NoEffectDrawsNothingAndDoesNotCrash) {
  test::TestScene scene(64, 32);
  SizedLayer layer(64, 32);
  for (const test::EffectClass& c : test::EveryEffectClass()) {
    std::unique_ptr<DS_FX_Constructor> fx = c.make();
    // Passing no store leaves effect null. This is the precondition every class is checked under.
    fx->CreateDeviceObjects(nullptr);  // no store: no program
    ASSERT_FALSE(fx->effect) << c.name;
    // Both backgroundCopy values are run, so the single-pass path and the copy path each meet the
    // missing program.
    for (int copy : {0, 1}) {
      fx->backgroundCopy.value = copy;
      AtTime(*fx, 3);
      fx->RenderEffect(layer);
    }
  }
  // Nothing may reach the device on either path: no draw and no clear.
  EXPECT_TRUE(scene.device.Draws().empty());
  EXPECT_TRUE(scene.device.Clears().empty());
}

TEST(BrushObj, AnyBackgroundCopyValueIsOnePassAndTheCloneIsIndependent) {
  DS_MoveFX doc;
  doc.backgroundCopy.value = 2;
  auto obj = doc.CreateObject();
  ASSERT_TRUE(obj);
  // A brush object uses one background pass even when the document's backgroundCopy is 2.
  EXPECT_EQ(obj->BackgroundPasses(), 1);
  // Changing the document after CreateObject must not reach the object. That holds for its pass
  // count and for the clone's angle.
  doc.backgroundCopy.value = 0;
  doc.angle.Set(90);
  auto& clone = static_cast<DS_BrushObj&>(*obj).effect();
  EXPECT_EQ(obj->BackgroundPasses(), 1);
  EXPECT_EQ(static_cast<DS_MoveFX&>(clone).angle.value, 0u);
  obj->FrameMove(0.1f);
  // Advancing the object moves only the clone's clock. The document's clock stays at zero.
  EXPECT_FLOAT_EQ(clone.Time(), 0.1f);
  EXPECT_FLOAT_EQ(doc.Time(), 0.0f);
}

// ---- Water, waves, underwater, light -----------------------------------------------------

TEST(WaterFX, DefaultsGiveThePlaneValues) {
  WaterPlane p = ComputeWaterPlane(DS_WaterFX().planeValue.output);
  EXPECT_NEAR(p.e, 0.002f, 1e-7f);
  EXPECT_NEAR(p.k, 999.0f, 1e-2f);
  EXPECT_NEAR(p.h, 1.0327f, 1e-4f);
  // A plane value of 0 is clamped instead of dividing by zero.
  WaterPlane z = ComputeWaterPlane(0);
  EXPECT_TRUE(std::isfinite(z.k) && std::isfinite(z.h));
}

TEST(WaterFX, SendsItsValuesAtAChosenTime) {
  DS_WaterFX fx;
  fx.angle.Set(90);  // the listener turns the flow to (0, 1)
  fx.lightHeight.Set(20);  // 2.0
  fx.color.Set(0x00336699u);
  auto e = Record(fx);
  SizedLayer layer(800, 600);
  const float t = 1.25f;
  AtTime(fx, t);
  fx.RenderEffect(layer);
  // BampTrans is a rotation by b = 1.25 × 0.5 × 9 = 5.625 rad, scaled by a = 0.02.
  const float a = 0.02f, b = (t * 0.5f) * 9.0f;
  ExpectFloats(e->Get("BampTrans"), {a * std::cos(b), -a * std::sin(b), a * std::sin(b), a * std::cos(b)});
  WaterPlane p = ComputeWaterPlane(0.002f);
  ExpectFloats(e->Get("P1"), {p.e - 1, -1, p.e - 1});
  ExpectFloats(e->Get("P2"), {1, p.h, 1}, 1e-4f);
  // The clock is sent doubled: 2 × 1.25 = 2.5.
  ExpectFloats(e->Get("Time"), {2 * t});
  ExpectFloats(e->Get("Direction1"), {0, -0.5f / 0.011f}, 1e-3f);
  ExpectFloats(e->Get("Direction2"), {0, -0.5f * 0.005f});
  ExpectFloats(e->Get("Shadows"), {0});
  // The half vector (1, 2, 2) has length sqrt(9) = 3, so Vhalf is (1/3, 2/3, 2/3).
  const float n = std::sqrt(1 + 4 + 4.0f);
  ExpectFloats(e->Get("Vhalf"), {1 / n, 2 / n, 2 / n});
  // The lowest byte of the colour, 0x99, becomes the first component.
  ExpectFloats(e->Get("Color"), {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f});
  // The aspect 800/600 = 1.333 and 1 are each divided by 0.6.
  ExpectFloats(e->Get("Scale"), {(800.0f / 600.0f) / 0.6f, 1 / 0.6f});
  // No store ever resolved the bump map, so the slot is bound but empty.
  EXPECT_EQ(e->textures.at("BumpMap"), nullptr);  // nothing resolved it
}

// With along = 0, direction_n is direction turned a quarter turn. With along = 1 it equals
// direction, for example (-0.866, 0.5) at 30 degrees.
TEST(WavesFX, DirectionsFollowAngleAndAlongDirection) {
  const struct {
    unsigned angle;
    int along;
    std::vector<float> direction, directionN;
  } kCases[] = {
      {90, 0, {0, 1}, {1, 0}},
      {0, 0, {-1, 0}, {0, 1}},
      {90, 1, {0, 1}, {0, 1}},   // along: the displacement follows the travel
      {30, 1, {-0.8660254f, 0.5f}, {-0.8660254f, 0.5f}},
  };
  for (const auto& c : kCases) {
    DS_WavesFX doc;
    doc.angle.value = c.angle;  // as read: no listener; the clone recomputes
    doc.alongDirection.value = c.along;
    // The angle was written straight into value, so only the copy constructor's recomputation can
    // produce these directions.
    DS_WavesFX fx(doc);
    auto e = Record(fx);
    SizedLayer layer(64, 64);
    AtTime(fx, 10);
    fx.RenderEffect(layer);
    ExpectFloats(e->Get("direction"), c.direction);
    ExpectFloats(e->Get("direction_n"), c.directionN);
    ExpectFloats(e->Get("frequency"), {1 / 0.026f}, 1e-3f);
    ExpectFloats(e->Get("amplitude"), {0.0125f});
    // At clock 10 the sent time is 0.8.
    ExpectFloats(e->Get("time"), {0.8f});
  }
}

TEST(UnderwaterFX, FrequencyCarriesTheAspect) {
  DS_UnderwaterFX fx;
  auto e = Record(fx);
  SizedLayer layer(200, 100);
  AtTime(fx, 5);
  fx.RenderEffect(layer);
  const float d = 1 / 0.101f;
  // Only the x frequency is multiplied by the aspect 200/100 = 2, with d = 1/0.101 ≈ 9.90.
  ExpectFloats(e->Get("frequency"), {2 * d, d}, 1e-4f);
  ExpectFloats(e->Get("amplitude"), {0.00625f});
  ExpectFloats(e->Get("time"), {0.4f});
}

TEST(LightFX, MultiplierFollowsItsMode) {
  SizedLayer layer(64, 64);
  for (float t : {0.0f, 3.0f, 7.5f, 16.0f, 20.0f, 31.4f}) {
    for (int mode : {0, 1, 2, 5}) {
      DS_LightFX fx;
      fx.mode.value = mode;
      auto e = Record(fx);
      AtTime(fx, t);
      fx.RenderEffect(layer);
      float m;
      // Modes 2 and 5 both take the noise branch. Modes 0 and 1 follow a sine of 0.2 t.
      if (mode >= 2) {
        m = float((OctaveNoise(2, 10.0 * t, 75, 0.5) + 1) * 0.5);
      } else {
        m = (std::sin(0.2f * t) + 1) * 0.5f;
        // At t = 0 the sine gives exactly 0.5, which is not above 0.5, so mode 1 sends 0.
        if (mode == 1) m = m > 0.5f ? 1.0f : 0.0f;
      }
      ASSERT_EQ(e->Get("multiplier").size(), 1u);
      const float got = e->Get("multiplier")[0];
      EXPECT_NEAR(got, 0.4f * m, 1e-6f) << "mode " << mode << " t " << t;
      if (mode == 1) {
        EXPECT_TRUE(got == 0.0f || got == fx.intensity.output) << got;
      }
    }
  }
}

// ---- Move and waterfall ----------------------------------------------------------------

TEST(MoveFX, SwingsFromMinusStrengthToBackStrength) {
  // The swing has midpoint (b - a)/2 = 0.01 and half-range (a + b)/2 = 0.02. The value is 0.01 -
  // 0.02 sin t: -0.01 at π/2, 0.03 at 3π/2 and 0.01 at 0.
  DS_MoveFX doc;
  doc.strength.Set(50);       // a = 0.01
  doc.backStrength.Set(150);  // b = 0.03
  doc.angle.value = 90;       // direction (0, -1)
  DS_MoveFX fx(doc);
  auto e = Record(fx);
  SizedLayer layer(64, 64);
  const struct {
    float t, d;
  } kCases[] = {{kPi / 2, -0.01f}, {3 * kPi / 2, 0.03f}, {0, 0.01f}};
  for (const auto& c : kCases) {
    AtTime(fx, c.t);
    fx.RenderEffect(layer);
    // With direction (0, -1), the sent vector is (0, -d).
    ExpectFloats(e->Get("Direction"), {0, -c.d});
  }
  // Noise mode: c is the one-octave noise of 50 t.
  fx.mode.value = 1;
  AtTime(fx, 2.0f);
  const float c = float(OctaveNoise(1, 100.0, 75, 0.5));
  // In noise mode the noise c replaces the sine: y = 0.02 c - 0.01.
  EXPECT_NEAR(fx.displacement.y, (c * 0.04f * 0.5f + (0.01f - 0.03f) * 0.5f), 1e-6f);
}

TEST(WaterfallFX, LayersAreSpreadInPhaseAndFadeWithATriangle) {
  DS_WaterfallFX doc;
  doc.layerCount.value = 4;
  doc.strength.Set(100);      // s = 0.4
  doc.translucency.Set(50);   // peak 0.5
  doc.angle.value = 270;      // direction (0, 1)
  DS_WaterfallFX fx(doc);
  // CreateDeviceObjects is not run here, so the layers are sized by hand before FrameMove fills
  // them.
  fx.layers.resize(4);  // as CreateDeviceObjects does
  AtTime(fx, 0.9f);
  // Layer i sits at the fractional part of 0.9 + i/4. For example, 0.9 + 0.25 = 1.15 gives 0.15.
  const float fractions[4] = {0.9f, 0.15f, 0.4f, 0.65f};
  for (int i = 0; i < 4; ++i) {
    const float f = fractions[i];
    EXPECT_NEAR(fx.layers[i].shiftX, 0.0f, 1e-6f);
    EXPECT_NEAR(fx.layers[i].shiftY, -f * 0.4f, 1e-5f) << i;
    // The triangle peaks at f = 0.5. For f = 0.9 it gives 0.5 × (1 - 0.8) = 0.1, and for f = 0.4
    // it gives 0.4.
    EXPECT_NEAR(fx.layers[i].translucency, 0.5f * (1 - std::fabs(2 * f - 1)), 1e-5f) << i;
  }
  EXPECT_NEAR(fx.noiseShift.x, 0.0f, 1e-6f);
  EXPECT_NEAR(fx.noiseShift.y, -0.1f * 0.9f / 1.0f, 1e-6f);
}

// ---- Centre-based effects ---------------------------------------------------------------

TEST(ExpandFX, TriangleAndSineWaves) {
  // With a = 0.25 and b = 0.1, the value runs between -0.1 and 0.25 around the midpoint 0.075. The
  // two modes are a quarter period apart: mode 0 is at its minimum at t = 0, while mode 1 is at
  // its midpoint there.
  const struct {
    int mode;
    float t, v;
  } kCases[] = {
      {0, 0, -0.1f}, {0, kPi / 2, 0.075f}, {0, kPi, 0.25f}, {0, 3 * kPi / 2, 0.075f},
      {1, 0, 0.075f}, {1, kPi / 2, 0.25f}, {1, 3 * kPi / 2, -0.1f},
  };
  for (const auto& c : kCases) {
    DS_ExpandFX fx;
    fx.inAmount.Set(20);  // b = 0.1; a = 0.25
    fx.mode.value = c.mode;
    auto e = Record(fx);
    SizedLayer layer(64, 64);
    AtTime(fx, c.t);
    fx.RenderEffect(layer);
    EXPECT_NEAR(fx.value, c.v, 1e-5f) << "mode " << c.mode << " t " << c.t;
    const std::vector<float> amp = e->Get("amplitude");
    ASSERT_EQ(amp.size(), 2u);
    // The sign decides the slot: a positive value goes to the first component, and the magnitude
    // of a negative value goes to the second.
    EXPECT_NEAR(amp[0], c.v > 0 ? c.v : 0, 1e-5f);
    EXPECT_NEAR(amp[1], c.v > 0 ? 0 : -c.v, 1e-5f);
  }
}

TEST(ExpandFX, ZeroValueSendsZeroAmplitude) {
  DS_ExpandFX fx;
  fx.outAmount.Set(0);
  auto e = Record(fx);
  SizedLayer layer(64, 64);
  AtTime(fx, 1);
  fx.RenderEffect(layer);
  // A value of zero is neither positive nor negative, so both components are 0.
  ExpectFloats(e->Get("amplitude"), {0, 0});
}

TEST(RadialWaveFX, DefaultsAndTimeDirection) {
  // The centre is divided by these picture dimensions: (100/400, 50/200) = (0.25, 0.25).
  ViewInfo().pictureWidth = 400;
  ViewInfo().pictureHeight = 200;
  DS_RadialWaveFX fx;
  fx.center.value = {100, 50, 0};
  auto e = Record(fx);
  SizedLayer layer(400, 200);
  AtTime(fx, 2);
  fx.RenderEffect(layer);
  ExpectFloats(e->Get("frequency"), {1 / 0.006f}, 1e-2f);
  ExpectFloats(e->Get("amplitude"), {0.0125f});
  // The second factor is 200/400 = 0.5.
  ExpectFloats(e->Get("bg_scale_factor"), {1, 0.5f});
  ExpectFloats(e->Get("center"), {0.25f, 0.25f});
  // Inward travel sends negative time. Setting outward flips only the sign.
  ExpectFloats(e->Get("time"), {-0.16f});
  fx.outward.value = 1;
  fx.RenderEffect(layer);
  ExpectFloats(e->Get("time"), {0.16f});
  fx.backgroundZoom.Set(125);  // r = 150
  fx.RenderEffect(layer);
  ExpectFloats(e->Get("bg_scale_factor"), {1, 0.25f});
}

TEST(RotationFX, PlainTurnEllipseAndZeroStretch) {
  const float th = 0.7f;
  const struct {
    const char* name;
    // A stretch of 1000 means 1.0.
    unsigned stretch;  // x 0.001
    unsigned angle;
    int reverse;
    std::vector<float> want;
  } kCases[] = {
      {"plain", 1000, 0, 0, {std::cos(th), std::sin(th), -std::sin(th), std::cos(th)}},
      {"zero stretch is 1", 0, 0, 0, {std::cos(th), std::sin(th), -std::sin(th), std::cos(th)}},
      {"reverse", 1000, 0, 1, {std::cos(th), -std::sin(th), std::sin(th), std::cos(th)}},
      {"ellipse", 2000, 0, 0, {std::cos(th), 2 * std::sin(th), -std::sin(th) / 2, std::cos(th)}},
      // Ellipse turned by 90 degrees: R(-90) x R1 x R(90) swaps the axes.
      {"turned ellipse", 2000, 90, 0, {std::cos(th), std::sin(th) / 2, -2 * std::sin(th), std::cos(th)}},
  };
  for (const auto& c : kCases) {
    DS_RotationFX fx;
    fx.stretch.Set(c.stretch);
    fx.angle.value = c.angle;
    fx.reverse.value = c.reverse;
    auto e = Record(fx);
    SizedLayer layer(64, 64);
    // The clock is set to th, so the rotation angle equals 0.7.
    AtTime(fx, th);
    fx.RenderEffect(layer);
    SCOPED_TRACE(c.name);
    ExpectFloats(e->Get("coord_transf"), c.want, 1e-5f);
  }
}

TEST(BendFX, AngleSwingsAndNoiseModeAddsToIt) {
  DS_BendFX fx;
  fx.forwardAngle.Set(100);  // a = 0.2
  fx.backAngle.Set(50);      // b = 0.1
  fx.bend.Set(25);
  fx.backgroundCopy.value = 1;
  auto e = Record(fx);
  SizedLayer layer(300, 100);
  AtTime(fx, 1.0f);
  // The swing has half-range (a + b)/2 = 0.15 and midpoint (a - b)/2 = 0.05.
  const float phi = std::sin(1.0f) * 0.15f + 0.05f;
  EXPECT_NEAR(fx.bendAngle, phi, 1e-6f);
  fx.RenderEffect(layer);
  EXPECT_EQ(e->technique, "MainFXUnmasked");
  ExpectFloats(e->Get("Angle"), {phi});
  ExpectFloats(e->Get("Bend"), {0.5f});
  // The aspect 300/100 = 3 is sent together with its inverse.
  ExpectFloats(e->Get("Scale"), {3, 1, 1.0f / 3, 1});
  fx.mode.value = 1;
  AtTime(fx, 1.0f);
  // Noise mode adds sin(noise of 50 t) × phi on top of the swing. It leaves the swing itself in
  // place.
  EXPECT_NEAR(fx.bendAngle, phi + float(std::sin(OctaveNoise(3, 50.0, 75, 0.5))) * phi, 1e-6f);
  fx.backgroundCopy.value = 0;
  fx.RenderEffect(layer);
  EXPECT_EQ(e->technique, "MainUnmasked");
}

// ---- Fire, pattern brush, background copy -------------------------------------------------

TEST(FireFX, ScrollsColoursAndNeverTakesMainFX) {
  DS_FireFX fx;
  fx.backgroundCopy.value = 1;
  auto e = Record(fx);
  SizedLayer layer(64, 64);
  AtTime(fx, 2.0f);
  fx.RenderEffect(layer);
  EXPECT_EQ(e->technique, "MainUnmasked");  // no mask picture
  // At t = 2 the three scroll rates come out as 1.3 t, 2.1 t and 2.3 t.
  ExpectFloats(e->Get("c11"), {0, 2.6f});
  ExpectFloats(e->Get("c12"), {0, 4.2f});
  ExpectFloats(e->Get("c13"), {0, 4.6f});
  ExpectFloats(e->Get("ColorK1"), {1, 0, 0});
  ExpectFloats(e->Get("ColorK2"), {0, 1, 0});
  ExpectFloats(e->Get("Brightness"), {0.3f});
  ExpectFloats(e->Get("Density"), {0.0f});
  EXPECT_EQ(e->Get("WorldViewProj").size(), 16u);
}

TEST(FireFX, HeatMapIsAThirdOfALargeFireAllOfASmallOneInStepsOf32) {
  const struct {
    float pixels;
    int want;
  } kCases[] = {{0, 32},     {40, 64},     {96, 96},     {97, 128},    {300, 128},
                {960, 320},  {1080, 384},  {5000, 1024}, {-20, 32},    {NAN, 32}};
  // Traces: 40 rounds up to 64, and 97 goes to 128. 1080/3 = 360 rounds up to 384, and 5000 gives
  // 1024 rather than 1696. Zero, negative and NaN sizes all give 32.
  for (const auto& c : kCases) EXPECT_EQ(DS_FireFX::HeatMapSize(c.pixels), c.want) << c.pixels << " pixels";
}

TEST(FireFX, GridTextureCoordinatesRunToOneOverPatternLength) {
  // The corners' texture coordinates as the fire assigns them, k = 0.5.
  const PictureVertex c[4] = {{0, 0, 0, 0, 0}, {80, 0, 0, 0, 1}, {0, 40, 0, 2, 0}, {80, 40, 0, 2, 1}};
  // Column 4 of 8 gives x = 40 and v = 0.5 × 1. Row 2 of 8 gives y = 10 and u = 0.25 × 2, so the
  // fourth value runs down the rows.
  PictureVertex mid = GridPoint(c, 8, 8, 4, 2);  // column 4, row 2
  EXPECT_FLOAT_EQ(mid.x, 40);
  EXPECT_FLOAT_EQ(mid.y, 10);
  EXPECT_FLOAT_EQ(mid.u, 0.5f);  // u from the first row to the last
  EXPECT_FLOAT_EQ(mid.v, 0.5f);  // v along the row
}

TEST(PatternBrush, FramesAdvanceOnlyWithDurations) {
  DS_PatternBrush fx;
  fx.frames.resize(3);
  fx.frameTimes = {0.5f, 0.5f, 0.5f};
  fx.FrameMove(0.1f);  // t = 0.1
  // The first frame is held until more than 0.5 s has passed since the last change.
  EXPECT_EQ(fx.frame, 0u);
  fx.FrameMove(0.3f);  // 0.3 - 0 < 0.5
  // Exactly 0.5 s has passed at this point, which is not more than the duration, so the frame
  // stays.
  fx.FrameMove(0.5f);
  EXPECT_EQ(fx.frame, 0u);
  fx.FrameMove(0.6f);  // 0.6 > 0.5
  EXPECT_EQ(fx.frame, 1u);
  for (float t = 0.7f; t < 2.0f; t += 0.1f) fx.FrameMove(t);
  // After the third frame the index wraps back to 0.
  EXPECT_EQ(fx.frame, 0u);  // wrapped after the third frame

  DS_PatternBrush still;
  still.frames.resize(1);
  // With one frame and no durations, the index never moves.
  for (float t = 0.1f; t < 5.0f; t += 0.1f) still.FrameMove(t);
  EXPECT_EQ(still.frame, 0u);
}

TEST(PatternBrush, TransformScalesFlipsAndTurns) {
  const struct {
    const char* name;
    int flipH, flipV;
    int angle;
    std::vector<float> want;  // for sx = 4, sy = 2
  } kCases[] = {
      {"plain", 0, 0, 0, {4, 0, 0, 2}},
      {"mirrored", 1, 1, 0, {-4, 0, 0, -2}},
      {"quarter turn", 0, 0, 90, {0, 4, -2, 0}},
      {"negative angle", 0, 0, -90, {0, -4, 2, 0}},
  };
  for (const auto& c : kCases) {
    DS_PatternBrush fx;
    fx.pictureWidth = 16;
    fx.pictureHeight = 8;
    // sx = 128/(16 × 2) = 4 and sy = 32/(8 × 2) = 2.
    fx.zoom.Set(200);  // z = 2: sx = 128 / 32, sy = 32 / 16
    fx.flipHorizontal.value = c.flipH;
    fx.flipVertical.value = c.flipV;
    // The angle -90 is stored as an unsigned value. It must still turn the pattern the other way
    // from 90.
    fx.angle.value = unsigned(c.angle);
    fx.offsetX.Set(100);
    auto e = Record(fx);
    SizedLayer layer(128, 32);
    fx.RenderEffect(layer);
    SCOPED_TRACE(c.name);
    ExpectFloats(e->Get("coord_transf"), c.want, 1e-5f);
    ExpectFloats(e->Get("scale"), {2, 1});
    ExpectFloats(e->Get("offset"), {-1, 0});
  }
}

TEST(PatternBrush, NoPictureDrawsNothing) {
  DS_PatternBrush fx;
  auto e = Record(fx);
  SizedLayer layer(64, 64);
  fx.RenderEffect(layer);
  // With no frames, no parameter is set and no technique is chosen.
  EXPECT_TRUE(e->floats.empty());
  EXPECT_TRUE(e->technique.empty());
}

TEST(BackgroundCopy, OffsetInTextureUnitsAndWrapFlags) {
  const struct {
    int x, y, wrapX, wrapY;
    std::vector<float> want;
  } kCases[] = {{0, 0, 1, 1, {1, 1}}, {16, -8, 0, 0, {0.25f, -0.25f}}, {16, 8, 1, 0, {1.25f, 0.25f}}};
  for (const auto& c : kCases) {
    DS_BackgroundCopy fx;
    fx.area.fifth.value = c.x;
    fx.area.sixth.value = c.y;
    fx.wrapX.value = c.wrapX;
    fx.wrapY.value = c.wrapY;
    auto e = Record(fx);
    SizedLayer layer(64, 32);
    fx.RenderEffect(layer);
    ExpectFloats(e->Get("offset"), c.want);
  }
}

}  // namespace
}  // namespace mirevale
