/*
 * Implements the two effects that work along a direction: the base keeps a strength and an angle
 * and turns the angle into a unit direction whenever it changes. Move swings the background back
 * and forth along that direction by a sine or a noise signal; waterfall draws a scrolling noise
 * pass and a set of colour-wave layers over its own 2 x 2 grid. Each FrameMove advances the base
 * clock first and then computes what its RenderEffect sends to the effect. A versioned Visit keeps
 * older documents readable by filling in the fields they lack.
 */
#include "effects/direction.h"

#include <cmath>

#include "scene/smooth_noise.h"
#include "gfx/effect.h"
#include "params/param_io.h"
#include "scene/layer.h"

namespace mirevale {

// ---- DS_DirectionBased ----------------------------------------------------------

DS_DirectionBased::DS_DirectionBased(const FxDefaults& d, float strengthScale, unsigned int strengthValue)
    : DS_FX_Constructor(d), strength(strengthScale, 0.0f, strengthValue) {
  UpdateDirection();
  // The first call covers the initial angle; the binding reruns UpdateDirection whenever the angle
  // changes.
  controls_.Bind(this, angle, &DS_DirectionBased::UpdateDirection);
}

DS_DirectionBased::DS_DirectionBased(const DS_DirectionBased& o)
    : DS_FX_Constructor(o), strength(o.strength), angle(o.angle) {
  // controls_ is default-built here rather than copied, so the copy's angle notifies the copy and
  // not the source.
  UpdateDirection();
  controls_.Bind(this, angle, &DS_DirectionBased::UpdateDirection);
}

// E.g. angle 90 gives 270 degrees and a direction of about (0, -1); angle 0 gives about (1, 0).
void DS_DirectionBased::UpdateDirection() { direction = TurnedAxis(360u - angle.value); }

void DS_DirectionBased::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "strength", strength);
  Store(ar, "angle", angle);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- DS_MoveFX ------------------------------------------------------------------

DS_MoveFX::DS_MoveFX() : DS_DirectionBased({.effect = kMoveEffect, .speedScale = 0.02f, .speedValue = 50}, 0.0002f, 50) {}

void DS_MoveFX::Visit(Archive& ar, uint32_t v) {
  Store(ar, "mode", mode);
  if (v >= 2) StoreNotify(ar, "backStrength", backStrength);
  VisitBase<DS_DirectionBased>(ar, this);
  // After the base section has been read, a version-1 document copies the strength into the back
  // strength, so it swings equally both ways.
  if (ar.Reading() && v < 2) {
    // Integer, scale and offset; its observers see the new value.
    backStrength = strength;
    backStrength.Notify(nullptr);
  }
}

void DS_MoveFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  const float a = strength.output, b = backStrength.output;
  // Mode 1 takes a noise value in place of the sine of the effect time.
  const float c = mode.value == 1 ? float(OctaveNoise(1, 50.0 * Time(), 75, 0.5)) : std::sin(Time());
  // From -a (c = 1) to +b (c = -1).
  const float d = -(c * (a + b) * 0.5f + (a - b) * 0.5f);
  // E.g. direction (1, 0), a = b = 0.1 and c = 0.5 give d = -0.05 and a displacement of (-0.05,
  // 0).
  displacement = {direction.x * d, direction.y * d};
}

void DS_MoveFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float d[2] = {displacement.x, displacement.y};
  effect->SetFloatArray("Direction", d);
  DrawCommon(layer);
}

// ---- DS_WaterfallFX -------------------------------------------------------------

DS_WaterfallFX::DS_WaterfallFX() : DS_DirectionBased({.effect = kWaterfallEffect, .speedScale = 0.02f}, 0.004f, 0) {}

void DS_WaterfallFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "translucency", translucency);
  Store(ar, "layerCount", layerCount);
  StoreNotify(ar, "noiseAmplitude", noiseAmplitude);
  StoreNotify(ar, "spareValue", spareValue);
  StoreNotify(ar, "threshold", threshold);
  noiseMap.Visit(ar, "noiseMap");
  Store(ar, "baseColor", baseColor);
  Store(ar, "hidden", hidden);
  VisitBase<DS_DirectionBased>(ar, this);
}

void DS_WaterfallFX::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  // The layer count is fixed here, before the base loads the effect; FrameMove and RenderEffect
  // only walk the entries.
  layers.resize(layerCount.value);
  // Null when there is no store or the link resolves to nothing.
  noiseTexture = FirstTexture(noiseMap);
  DS_FX_Constructor::CreateDeviceObjects(std::move(mask));
  BuildGrid(2, 2);
}

void DS_WaterfallFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  const float s = strength.output, dx = direction.x, dy = direction.y;
  float p = Time();
  for (WaveLayer& l : layers) {
    // Each layer's phase f is the fractional part of a time staggered by 1 / layer count; the
    // weight runs 0 at f = 0, full at f = 0.5, 0 again at f = 1. With 4 layers at time 0 the
    // weights are 0, 0.5, 1 and 0.5 times the translucency.
    const float f = p - std::trunc(p);
    l = {-dx * f * s, -dy * f * s, translucency.output * (1 - std::fabs(2 * f - 1))};
    p += 1.0f / float(layers.size());
  }
  const float inv = 1.0f / scale.output;
  // The noise scrolls against the direction at a tenth of the effect time, divided by the scale.
  noiseShift = {-(dx * 0.1f) * Time() * inv, -(dy * 0.1f) * Time() * inv};
}

void DS_WaterfallFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  BindMaskAndBackground(layer);
  // Hidden still binds the mask and background but draws nothing.
  if (hidden.value != 0) return;
  const IndexedMeshRef mesh = grid.Ref();
  // The noise pass is drawn first, beneath the colour waves.
  if (noiseAmplitude.value != 0) {
    effect->SetTexture("NoiseMap", noiseTexture.get());
    SetTechniqueFor("Noise");
    const float shift[2] = {noiseShift.x, noiseShift.y};
    effect->SetFloatArray("noise_shift", shift);
    const float s = scale.output;
    const float bump[2] = {PictureAspect(layer) / s, 1.0f / s};
    effect->SetFloatArray("bump_scale", bump);
    effect->SetFloat("noise_amplitude", noiseAmplitude.output);
    layer.DrawIndexedWithEffect(mesh, effect.get());
  }
  if (!layers.empty()) {
    SetTechniqueFor("ColorWaves");
    const float rgb[3] = {baseColor.Red(), baseColor.Green(), baseColor.Blue()};
    effect->SetFloatArray("base_color", rgb);
    effect->SetFloat("treshold", threshold.output);
    // One draw per layer, sharing the base colour and threshold but each with its own shift and
    // weight.
    for (const WaveLayer& l : layers) {
      const float shift[2] = {l.shiftX, l.shiftY};
      effect->SetFloatArray("shift", shift);
      effect->SetFloat("transluency", l.translucency);
      layer.DrawIndexedWithEffect(mesh, effect.get());
    }
  }
}

}  // namespace mirevale
