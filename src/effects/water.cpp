/*
 * Four whole-picture effects, each setting shader constants before drawing through DrawCommon.
 * Water and waves cache direction vectors derived from an angle. Both of their constructors
 * recompute those vectors and bind the angle's control to the new object, so a copy never updates
 * through the original. Water also turns its bump map every frame in FrameMove. Light computes a
 * time-varying multiplier from a sine or from noise.
 */
#include "effects/water.h"

#include <cmath>

#include "scene/smooth_noise.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/layer.h"

namespace mirevale {

// ---- DS_WaterFX ---------------------------------------------------------------

DS_WaterFX::DS_WaterFX() : DS_FX_Constructor({.effect = kWaterEffect, .speedScale = 0.02f, .speedValue = 50, .scaleValue = 30}) {
  // Computed before binding, so the flow is valid even if the angle never changes.
  UpdateFlow();
  controls_.Bind(this, angle, &DS_WaterFX::UpdateFlow);
}

DS_WaterFX::DS_WaterFX(const DS_WaterFX& o)
    : DS_FX_Constructor(o), planeValue(o.planeValue), bumpRotation(o.bumpRotation),
      direction2Factor(o.direction2Factor), direction1Divisor(o.direction1Divisor), angle(o.angle),
      shadows(o.shadows), lightHeight(o.lightHeight), color(o.color), bumpMap(o.bumpMap) {
  UpdateFlow();
  controls_.Bind(this, angle, &DS_WaterFX::UpdateFlow);
}

void DS_WaterFX::UpdateFlow() { flow = TurnedAxis(angle.value); }

void DS_WaterFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "planeValue", planeValue);
  StoreNotify(ar, "bumpRotation", bumpRotation);
  StoreNotify(ar, "direction2Factor", direction2Factor);
  StoreNotify(ar, "direction1Divisor", direction1Divisor);
  Store(ar, "angle", angle);
  StoreNotify(ar, "shadows", shadows);
  StoreNotify(ar, "lightHeight", lightHeight);
  Store(ar, "color", color);
  bumpMap.Visit(ar, "bumpMap");
  VisitBase<DS_FX_Constructor>(ar, this);
}

WaterPlane ComputeWaterPlane(float planeValue) {
  // A plane value of 0 would divide by zero; the smallest step of the slider
  // (one unit, 0.0001) stands in for it.
  float e = planeValue > 0.0001f ? planeValue : 0.0001f;
  // planeValue 0.5 gives e = 0.5, k = 3 and h = (1.732 + 3) / 2 ≈ 2.37. A value of 0 gives e =
  // 0.0001 and k = 19999.
  float k = 2.0f / e - 1.0f;
  return {e, k, (std::sqrt(k) + k) / (k - 1.0f)};
}

void DS_WaterFX::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  bumpTexture = FirstTexture(bumpMap);
  DS_FX_Constructor::CreateDeviceObjects(std::move(mask));
}

void DS_WaterFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  // Each product rounded to single precision, as the turn is defined.
  float half = Time() * 0.5f;
  float b = half * 9.0f;
  float a = bumpRotation.output;
  // A 2 x 2 rotation by 4.5 t, scaled by bumpRotation; at t = 0 it is (a, 0, 0, a).
  bumpTrans[0] = a * std::cos(b);
  bumpTrans[1] = -a * std::sin(b);
  bumpTrans[2] = a * std::sin(b);
  bumpTrans[3] = a * std::cos(b);
}

void DS_WaterFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  WaterPlane p = ComputeWaterPlane(planeValue.output);
  effect->SetTexture("BumpMap", bumpTexture.get());
  effect->SetFloatArray("BampTrans", bumpTrans);
  // With planeValue 0.5, P1 = (-0.5, -1, -0.5) and P2 = (1, 2.37, 1).
  const float p1[3] = {p.e - 1, -1, p.e - 1}, p2[3] = {1, p.h, 1};
  effect->SetFloatArray("P1", p1);
  effect->SetFloatArray("P2", p2);
  effect->SetFloat("Time", 2 * Time());
  const float d1 = 0.5f / direction1Divisor.output, d2 = 0.5f * direction2Factor.output;
  // Both vectors point against the flow. With flow (1, 0) and a divisor output of 0.01, d1 = 50
  // and Direction1 = (-50, 0).
  const float dir1[2] = {-flow.x * d1, -flow.y * d1}, dir2[2] = {-flow.x * d2, -flow.y * d2};
  effect->SetFloatArray("Direction1", dir1);
  effect->SetFloatArray("Direction2", dir2);
  effect->SetFloat("Shadows", shadows.output);
  // Normalised from (1, 2, lightHeight); lightHeight 2 gives (1/3, 2/3, 2/3).
  Vec3 vhalf = Normalize({1, 2, lightHeight.output});
  const float vh[3] = {vhalf.x, vhalf.y, vhalf.z};
  effect->SetFloatArray("Vhalf", vh);
  const float rgb[3] = {color.Red(), color.Green(), color.Blue()};
  effect->SetFloatArray("Color", rgb);
  DrawCommon(layer);
}

// ---- DS_WavesFX ---------------------------------------------------------------

DS_WavesFX::DS_WavesFX() : DS_FX_Constructor({.effect = kWavesEffect, .speedValue = 25}) {
  UpdateDirections();
  controls_.Bind(this, angle, &DS_WavesFX::UpdateDirections);
  controls_.Bind(this, alongDirection, &DS_WavesFX::UpdateDirections);
}

DS_WavesFX::DS_WavesFX(const DS_WavesFX& o)
    : DS_FX_Constructor(o), amplitude(o.amplitude), frequency(o.frequency), angle(o.angle),
      alongDirection(o.alongDirection) {
  UpdateDirections();
  controls_.Bind(this, angle, &DS_WavesFX::UpdateDirections);
  controls_.Bind(this, alongDirection, &DS_WavesFX::UpdateDirections);
}

void DS_WavesFX::UpdateDirections() {
  // The angle turns clockwise on screen: 360 - angle, on the unsigned value.
  Vec2 r = TurnedAxis(360u - angle.value);
  direction = r;
  // (0, 1) or (-1, 0) through the same rotation.
  directionN = alongDirection.value == 0 ? Vec2{-r.y, r.x} : Vec2{-r.x, -r.y};
}

void DS_WavesFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "amplitude", amplitude);
  StoreNotify(ar, "frequency", frequency);
  Store(ar, "angle", angle);
  Store(ar, "alongDirection", alongDirection);
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_WavesFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float dir[2] = {-direction.x, -direction.y}, n[2] = {directionN.x, directionN.y};
  effect->SetFloatArray("direction", dir);
  effect->SetFloatArray("direction_n", n);
  // Sent as a reciprocal: an output of 0.025 sends 40.
  effect->SetFloat("frequency", 1.0f / frequency.output);
  effect->SetFloat("amplitude", amplitude.output);
  // Waves and underwater both run their clock at 0.08 of effect time.
  effect->SetFloat("time", Time() * 0.08f);
  DrawCommon(layer);
}

// ---- DS_UnderwaterFX ----------------------------------------------------------

DS_UnderwaterFX::DS_UnderwaterFX() : DS_FX_Constructor({.effect = kUnderwaterEffect, .speedValue = 25}) {}

void DS_UnderwaterFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "amplitude", amplitude);
  StoreNotify(ar, "frequency", frequency);
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_UnderwaterFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float d = 1.0f / frequency.output;
  // The x term is multiplied by the picture aspect; aspect 2 with frequency 0.05 gives (40, 20).
  const float f[2] = {d * PictureAspect(layer), d};
  effect->SetFloatArray("frequency", f);
  effect->SetFloat("amplitude", amplitude.output);
  effect->SetFloat("time", Time() * 0.08f);
  DrawCommon(layer);
}

// ---- DS_LightFX ---------------------------------------------------------------

DS_LightFX::DS_LightFX() : DS_FX_Constructor({.effect = kLightEffect, .speedValue = 40}) {}

void DS_LightFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "intensity", intensity);
  Store(ar, "mode", mode);
  VisitBase<DS_FX_Constructor>(ar, this);
}

float DS_LightFX::Multiplier() const {
  const float t = Time();
  float m;
  if (mode.value >= 2) {
    // Modes 2 and up use octave noise at 10 t, shifted by 1 and halved.
    m = float((OctaveNoise(2, 10.0 * t, 75, 0.5) + 1) * 0.5);
  } else {
    // Pulse maps a sine of 0.2 t into 0..1, about 31.4 time units per period. Blink thresholds it
    // at 0.5, so it is lit while the sine is positive. The result is scaled by intensity: 0.4 at
    // the pulse's peak gives 0.4.
    m = (std::sin(0.2f * t) + 1) * 0.5f;
    if (mode.value == 1) m = m > 0.5f ? 1.0f : 0.0f;
  }
  return intensity.output * m;
}

void DS_LightFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  effect->SetFloat("multiplier", Multiplier());
  DrawCommon(layer);
}

}  // namespace mirevale
