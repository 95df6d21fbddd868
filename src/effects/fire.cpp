/*
 * Renders animated fire over its own 8 x 8 grid instead of the whole picture. CreateDeviceObjects
 * loads the pattern and noise textures and builds the grid. RebuildGrid fills the grid from the
 * quad's corners, with u stretched to 1 / patternLength. RenderEffect sets matrices, time-driven
 * scroll offsets, colour terms and scalars on the effect. When a heat target is available, it
 * renders the "Heat" pass into that target before the main indexed draw reads it. The heat map's
 * size follows the quad's on-screen extent.
 */
#include "effects/fire.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/target_pass.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_state.h"

namespace mirevale {

DS_FireFX::DS_FireFX() : DS_FX_Constructor({.effect = kFireEffect, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_FireFX::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    if (v == 2) Store(ar, "quad", quad);
    Store(ar, "highColor", highColor);
    Store(ar, "lowColor", lowColor);
    Store(ar, "spareFlag", spareFlag);
    patternPicture.Visit(ar, "patternPicture");
    noisePicture.Visit(ar, "noisePicture");
    if (v == 2) Store(ar, "reserved", reserved);
    StoreNotify(ar, "density", density);
    StoreNotify(ar, "brightness", brightness);
    StoreNotify(ar, "patternLength", patternLength);
  }
  VisitBase<DS_FX_Constructor>(ar, this);
}

void DS_FireFX::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  DS_FX_Constructor::CreateDeviceObjects(std::move(mask));
  patternTexture = FirstTexture(patternPicture);
  noiseTexture = FirstTexture(noisePicture);
  BuildGrid(8, 8);
}

void DS_FireFX::RebuildGrid() {
  // A zero length falls back to 1, so 1 / k stays finite; patternLength 0.5 makes u reach 2 on
  // corners 2 and 3.
  const float k = patternLength.output != 0 ? patternLength.output : 1.0f;
  const float uv[4][2] = {{0, 0}, {0, 1}, {1 / k, 0}, {1 / k, 1}};
  PictureVertex c[4];
  for (int i = 0; i < 4; ++i) {
    const Vec3& p = quad.corners[i].value;
    c[i] = {p.x, p.y, p.z, uv[i][0], uv[i][1]};
  }
  grid.Fill(c);
}

int DS_FireFX::HeatMapSize(float pixels) {
  if (!std::isfinite(pixels)) pixels = 0;
  // At least all of it up to 128, else a third, rounded up to 32. For 90 pixels: 90, ceil(2.81) =
  // 3, 96. For 600: 200, 7 x 32 = 224. For 5000: 1696, clamped to 1024. For 0 or non-finite: 32.
  const float want = std::max(pixels / 3.0f, std::min(pixels, 128.0f));
  return std::clamp(int(std::ceil(want / 32.0f)) * 32, 32, 1024);
}

gfx::Texture* DS_FireFX::HeatTarget(const Matrix& worldViewProj) {
  gfx::Device& d = SceneDevice();
  gfx::Texture* current = d.GetRenderTarget();
  // Sizes are measured against the bound render target, or the back buffer when none is bound.
  const float w = float(current ? current->Width() : d.BackBufferWidth());
  const float h = float(current ? current->Height() : d.BackBufferHeight());
  Vec2 s[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 c = Transform(quad.corners[i].value, worldViewProj);
    // Halving over w maps device coordinates to pixels across the target. A corner with w = 0
    // collapses to the origin instead of dividing by zero.
    const float k = c.w != 0 ? 0.5f / c.w : 0.0f;
    s[i] = {c.x * k * w, c.y * k * h};
  }
  auto dist = [&](int a, int b) { return std::hypot(s[a].x - s[b].x, s[a].y - s[b].y); };
  // Corners 0 and 1 end the base (across), 0 and 2 one side (along).
  const int across = HeatMapSize(std::max(dist(0, 1), dist(2, 3)));
  const int along = HeatMapSize(std::max(dist(0, 2), dist(1, 3)));
  // The target lives in heat_, whose copy starts empty, so a copied fire never shares its heat
  // map.
  return KeepTarget(d, heat_.target, across, along);
}

void DS_FireFX::RenderEffect(DS_2D_Light& layer) {
  if (!effect) return;
  const DS_ViewState& vs = ViewState();
  const bool offscreen = vs.mode == kOffscreen;
  const Matrix wvp = vs.WorldFor(Identity()) * vs.view * vs.projection;
  effect->SetMatrix("WorldViewProj", wvp);
  // Offscreen, the view-projection also carries vs.position. The world-view-projection is built
  // the same way in both modes.
  effect->SetMatrix("ViewProj", offscreen ? vs.position * vs.base * vs.view * vs.projection
                                          : vs.base * vs.view * vs.projection);
  effect->SetTexture("Noise", noiseTexture.get());
  effect->SetTexture("Pattern", patternTexture.get());
  const float t = Time();
  // Three offsets scroll only in the second component, at different rates; at t = 10 they are 13,
  // 21 and 23.
  const float c11[2] = {0, 1.3f * t}, c12[2] = {0, 2.1f * t}, c13[2] = {0, 2.3f * t};
  effect->SetFloatArray("c11", c11);
  effect->SetFloatArray("c12", c12);
  effect->SetFloatArray("c13", c13);
  const float k1[3] = {lowColor.Red(), lowColor.Green(), lowColor.Blue()};
  // ColorK2 is high minus low, so ColorK1 + ColorK2 equals the high colour.
  const float k2[3] = {highColor.Red() - k1[0], highColor.Green() - k1[1], highColor.Blue() - k1[2]};
  effect->SetFloatArray("ColorK1", k1);
  effect->SetFloatArray("ColorK2", k2);
  const float bg[2] = {offscreen ? 1.0f : vs.scaleX, offscreen ? 1.0f : vs.scaleY};
  effect->SetFloatArray("bg_scale_factor", bg);
  BindMaskAndBackground(layer);
  // The mask is a picture of the layer; the grid's positions are in its pixels.
  const float maskSize[2] = {float(layer.PictureWidth()), float(layer.PictureHeight())};
  effect->SetFloatArray("MaskSize", maskSize);
  effect->SetFloat("Brightness", brightness.output);
  effect->SetFloat("Density", density.output);
  // Same u extent and zero fallback as RebuildGrid.
  effect->SetFloat("AlongEnd", patternLength.output != 0 ? 1.0f / patternLength.output : 1.0f);
  // Without a heat map the fire reads no heat and adds nothing.
  gfx::Texture* heat = HeatTarget(wvp);
  if (heat) {
    // The heat pass draws with the heat map pushed as the layer's target and popped afterwards, so
    // the main draw returns to the previous target.
    layer.PushRenderTarget(heat);
    DrawTargetPass(SceneDevice(), *effect, "Heat", heat);
    layer.PopRenderTarget();
  }
  effect->SetTexture("Heat", heat);
  SetTechniqueFor("Main");  // whatever backgroundCopy says
  layer.DrawIndexedWithEffect(grid.Ref(), effect.get());
}

}  // namespace mirevale
