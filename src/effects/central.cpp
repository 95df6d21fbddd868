/*
 * Implements the four centred effects on a shared base that keeps a centre point in layer pixels
 * and converts it to texture units of the scene size. Each Visit stores the class's own fields
 * first and then the base's section. FrameMove advances the effect clock through the base and
 * derives the animated value the class needs (swell amount, turn, bend angle); RenderEffect then
 * sends those values and the centre to the effect and draws, mostly through DrawCommon. Bend
 * instead draws its own 2 x 2 grid unless it works over a copy of the background.
 */
#include "effects/central.h"

#include <cmath>
#include <numbers>

#include "scene/smooth_noise.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/view_info.h"

namespace mirevale {

// ---- DS_CentralBased ------------------------------------------------------------

DS_CentralBased::DS_CentralBased(const FxDefaults& d)
    : DS_FX_Constructor(d),
      center(Vec3{float(ViewInfo().pictureWidth) * 0.5f, float(ViewInfo().pictureHeight) * 0.5f, 0.0f}) {}

void DS_CentralBased::Visit(Archive& ar, uint32_t) {
  Store(ar, "center", center);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// Divides by the scene size from ViewInfo, not by the layer's picture, with 1 for a zero size;
// e.g. a centre of (400, 300) in an 800 x 600 scene gives (0.5, 0.5).
Vec2 DS_CentralBased::CenterUv() const {
  const DS_ViewInfo& info = ViewInfo();
  float w = info.pictureWidth > 0 ? float(info.pictureWidth) : 1.0f;
  float h = info.pictureHeight > 0 ? float(info.pictureHeight) : 1.0f;
  return {center.value.x / w, center.value.y / h};
}

// ---- The four effects -------------------------------------------------------------

DS_ExpandFX::DS_ExpandFX() : DS_CentralBased({.effect = kExpandEffect, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_ExpandFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "outAmount", outAmount);
  StoreNotify(ar, "inAmount", inAmount);
  Store(ar, "mode", mode);
  VisitBase<DS_CentralBased>(ar, this);
}

DS_RadialWaveFX::DS_RadialWaveFX() : DS_CentralBased({.effect = kRadialWaveEffect, .speedValue = 50}) {}

void DS_RadialWaveFX::Visit(Archive& ar, uint32_t v) {
  // A version-1 section lacks these fields, so they keep their constructor values and the base
  // section follows directly.
  if (v >= 2) {
    StoreNotify(ar, "amplitude", amplitude);
    StoreNotify(ar, "frequency", frequency);
    StoreNotify(ar, "backgroundZoom", backgroundZoom);
    Store(ar, "outward", outward);
  }
  VisitBase<DS_CentralBased>(ar, this);
}

DS_RotationFX::DS_RotationFX() : DS_CentralBased({.effect = kRotationEffect, .speedScale = 0.005f}) {}

void DS_RotationFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "stretch", stretch);
  Store(ar, "angle", angle);
  Store(ar, "reverse", reverse);
  VisitBase<DS_CentralBased>(ar, this);
}

DS_BendFX::DS_BendFX() : DS_CentralBased({.effect = kBendEffect, .speedScale = 0.02f}) {}

void DS_BendFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "forwardAngle", forwardAngle);
  StoreNotify(ar, "backAngle", backAngle);
  StoreNotify(ar, "bend", bend);
  Store(ar, "mode", mode);
  VisitBase<DS_CentralBased>(ar, this);
}

// ---- Run time -------------------------------------------------------------------

void DS_ExpandFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  const float a = outAmount.output, b = inAmount.output;
  float c;
  if (mode.value != 0) {
    c = std::sin(Time());
  } else {
    // A triangle wave from -1 to 1 with period 2 pi.
    float p = Time() / 6.2831855f;
    // Time 0 gives p = 0 and c = -1; time pi gives p = 0.5 and c = 1.
    p -= std::floor(p);
    if (p > 0.5f) p = 1 - p;
    c = (p - 0.25f) * 4;
  }
  // Maps c in [-1, 1] onto [-b, a]: c = 1 gives a, c = -1 gives -b, and e.g. a = 0.25, b = 0.1 at
  // c = 0 gives 0.075.
  value = c * (a + b) * 0.5f + (a - b) * 0.5f;
}

void DS_ExpandFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  // A positive value goes to the first component (swelling out), a negative one as a magnitude to
  // the second (shrinking in); one of the two is always 0.
  const float amp[2] = {value > 0 ? value : 0.0f, value > 0 ? 0.0f : std::fabs(value)};
  effect->SetFloatArray("amplitude", amp);
  Vec2 c = CenterUv();
  const float cv[2] = {c.x, c.y};
  effect->SetFloatArray("center", cv);
  DrawCommon(layer);
}

void DS_RadialWaveFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float r = backgroundZoom.output;
  const float w = layer.PictureWidth() ? float(layer.PictureWidth()) : 1.0f;
  // The y factor is (75 / zoom) * height / width; e.g. a zoom of 75 on an 800 x 600 picture gives
  // 0.75.
  const float bg[2] = {1.0f, (75.0f / r) * float(layer.PictureHeight()) / w};
  effect->SetFloatArray("bg_scale_factor", bg);
  Vec2 c = CenterUv();
  const float cv[2] = {c.x, c.y};
  effect->SetFloatArray("center", cv);
  // The effect receives the reciprocal of the frequency output.
  effect->SetFloat("frequency", 1.0f / frequency.output);
  effect->SetFloat("amplitude", amplitude.output);
  // outward picks the sign of the time, so the rings run one way or the other at 0.08 of the
  // effect time.
  effect->SetFloat("time", Time() * (outward.value != 0 ? 0.08f : -0.08f));
  DrawCommon(layer);
}

void DS_RotationFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  // reverse flips the sign of the turn, so the rotation runs the other way at the same rate.
  turn = reverse.value == 0 ? Time() : -Time();
}

void DS_RotationFX::CoordTransform(float out[4]) const {
  // A stretch of 0 (the default) would divide by zero.
  const float s = stretch.output != 0 ? stretch.output : 1.0f;
  Matrix r1 = RotationZ(turn);
  // Scaling the off-diagonal terms in opposite senses turns the circle into an ellipse; turning by
  // -alpha and back by alpha lines its axes up with `angle`.
  r1.m[0][1] *= s;
  r1.m[1][0] /= s;
  // Degrees to radians, e.g. 90 gives pi / 2.
  const float alpha = float(angle.value) * std::numbers::pi_v<float> / 180.0f;
  Matrix m = RotationZ(-alpha) * r1 * RotationZ(alpha);
  out[0] = m.m[0][0], out[1] = m.m[0][1], out[2] = m.m[1][0], out[3] = m.m[1][1];
}

void DS_RotationFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  float m[4];
  CoordTransform(m);
  effect->SetFloatArray("coord_transf", m);
  Vec2 c = CenterUv();
  const float off[2] = {-c.x, -c.y};
  effect->SetFloatArray("offset", off);
  DrawCommon(layer);
}

void DS_BendFX::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  DS_FX_Constructor::CreateDeviceObjects(std::move(mask));
  // The grid is made after the base has loaded the effect and mask.
  BuildGrid(2, 2);
}

void DS_BendFX::FrameMove(float t) {
  DS_FX_Constructor::FrameMove(t);
  const float a = forwardAngle.output, b = backAngle.output;
  // The same mapping as expand, on a sine: sin = 1 gives a, sin = -1 gives -b.
  float phi = std::sin(Time()) * (a + b) * 0.5f + (a - b) * 0.5f;
  // Mode 1 multiplies phi by 1 plus the sine of an octave noise value, so the angle wobbles about
  // its sine value and a zero phi stays zero.
  if (mode.value == 1) phi += float(std::sin(OctaveNoise(3, 50.0 * Time(), 75, 0.5))) * phi;
  bendAngle = phi;
}

void DS_BendFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const float aspect = PictureAspect(layer), s = scale.output;
  // E.g. aspect 4/3 and scale 0.5 give {8/3, 2, 0.375, 0.5}.
  const float sc[4] = {aspect / s, 1 / s, s / aspect, s};
  effect->SetFloatArray("Scale", sc);
  BindMaskAndBackground(layer);
  Vec2 c = CenterUv();
  const float cv[2] = {c.x, c.y};
  effect->SetFloatArray("Center", cv);
  effect->SetFloat("Angle", bendAngle);
  effect->SetFloat("Bend", bend.output);
  // Over a background copy it draws the whole background quad; otherwise the grid built from
  // `quad`.
  SetMainTechnique(backgroundCopy.value != 0);
  if (backgroundCopy.value != 0)
    layer.DrawQuadWithEffect(layer.BackgroundMesh(), effect.get());
  else
    layer.DrawIndexedWithEffect(grid.Ref(), effect.get());
}

}  // namespace mirevale
