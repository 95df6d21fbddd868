#include "layers/flame.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/math.h"
#include "scene/target_pass.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "scene/view_state.h"
#include "store/resource_store.h"

namespace mirevale {

DS_FlameLight::DS_FlameLight() {
  fire.patternPicture.key = {u"common_res.dll", 7};
  fire.patternPicture.Notify(nullptr);  // the undo snapshot follows the new default
}

void DS_FlameLight::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fireEnabled", fireEnabled);
  Store(ar, "hazeEnabled", hazeEnabled);
  Store(ar, "fireDrop", fireDrop);
  if (v < 2) StoreNotify(ar, "fireSpeed", fire.speed);
  haze.hazeBumpMap.Visit(ar, "hazeBumpMap");
  haze.hazeEffectFile.Visit(ar, "hazeEffectFile");
  StoreNotify(ar, "hazeSpeed", haze.hazeSpeed);
  StoreNotify(ar, "hazeStrength", haze.hazeStrength);
  StoreNotify(ar, "hazeScale", haze.hazeScale);
  if (v >= 2) {
    // The stored fire is read over a copy of ours, then copied back: fields
    // its version does not carry keep this layer's values.
    DS_FireFX stored = fire;
    VisitSection(ar, stored);
    if (ar.Reading()) fire = stored;
  } else {
    DS_ImageFileLink dropped;
    dropped.Visit(ar, "oldPicture1");
    dropped.Visit(ar, "oldPicture2");
  }
  VisitBase<DS_2D_Light>(ar, this);
}

void DS_FlameLight::CreateResources() {
  DS_2D_Light::CreateResources();
  static const float kFireUv[4][2] = {{0, 0}, {1, 0}, {0, 0.95f}, {1, 0.95f}};
  static const float kHazeUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  fireQuad_.SetTexCoords(kFireUv);
  hazeQuad_.SetTexCoords(kHazeUv);
  ResourceStore* store = SceneStore();
  // A haze effect we have no program for gets our own haze (said once in the log).
  hazeEffect_ = store ? store->Effect(haze.hazeEffectFile, kHazeEffect.name) : nullptr;
  if (store) {
    const TextureArray& bump = store->Textures(haze.hazeBumpMap);
    hazeBump_ = bump.textures.empty() ? nullptr : bump.textures[0];
  }
  if (!hazeEffect_) hazeEnabled.Set(0);
  ReloadPicture();
  fire.CreateDeviceObjects(nullptr);
}

void DS_FlameLight::ReloadPicture() {
  Resize(targetWidth, targetHeight);
  const float wp = float(pictureWidth_), hp = float(pictureHeight_);
  hazeQuad_.SetRect(0, 0, wp, hp);
  hazeAspect_ = wp > 0 ? hp / wp : 1.0f;
  const float bottom = hp * (0.005f * float(fireDrop.value) + 1);
  const float top = bottom - 0.65f * hp;
  // Corners in the fire's order: the top edge first, the base along the bottom.
  const float corners[4][2] = {{0, top}, {wp, top}, {0, bottom}, {wp, bottom}};
  for (int i = 0; i < 4; ++i) {
    fireQuad_.vertices[size_t(i)].x = corners[i][0];
    fireQuad_.vertices[size_t(i)].y = corners[i][1];
    fireQuad_.vertices[size_t(i)].z = 0;
  }
}

void DS_FlameLight::SetPicturePosition(int mode) {
  DS_2D_Light::SetPicturePosition(mode);
  ReloadPicture();
}

void DS_FlameLight::OnResetDevice() {
  DS_2D_Light::OnResetDevice();
  gfx::Device& d = SceneDevice();
  d.States().cull = gfx::Cull::None;
  d.States().alphaBlend = true;
  for (int i = 0; i < 4; ++i) d.Sampler(i).minFilter = d.Sampler(i).magFilter = gfx::Filter::Linear;
  d.Sampler(0).addressU = d.Sampler(0).addressV = gfx::Address::Clamp;
  // The haze's offsets change slowly across the slide: a quarter of the screen's size holds them.
  const int w = std::max(1, d.BackBufferWidth() / 4), h = std::max(1, d.BackBufferHeight() / 4);
  KeepTarget(d, hazeField_, w, h);
  // The fire band's tongues span several pixels: half the screen's size each way holds it.
  const int fw = std::max(1, d.BackBufferWidth() / 2), fh = std::max(1, int(std::ceil(d.BackBufferHeight() * 0.65 / 2)));
  KeepTarget(d, fireField_, fw, fh);
}

void DS_FlameLight::OnLostDevice() {
  DS_2D_Light::OnLostDevice();
  hazeField_.reset();
  fireField_.reset();
}

void DS_FlameLight::FrameMove(float t) {
  fire.FrameMove(t);
  DS_2D_Light::FrameMove(t);
  if (!hazeEffect_) return;
  haze.hazeSpeed.Advance(t);
  const float T = haze.hazeSpeed.total, s = haze.hazeScale.output;
  const float offset[2] = {T, -T}, scale[2] = {s, hazeAspect_ * s};
  hazeEffect_->SetFloat("stenght", haze.hazeStrength.output * 0.05f);
  hazeEffect_->SetFloatArray("Offset", offset);
  hazeEffect_->SetFloatArray("bump_scale", scale);
}

bool DS_FlameLight::OwesOnlyPicture() const { return fireEnabled.value == 0 || !fire.effect; }

void DS_FlameLight::SetBandParameters(gfx::Effect& e) {
  // The fire's noise, pattern and scroll; its colours and the rest keep the
  // program's own values on this path.
  e.SetTexture("Noise", fire.noiseTexture.get());
  e.SetTexture("Pattern", fire.patternTexture.get());
  const float t = fire.Time();
  const float c11[2] = {0, 1.3f * t}, c12[2] = {0, 2.1f * t}, c13[2] = {0, 2.3f * t};
  e.SetFloatArray("c11", c11);
  e.SetFloatArray("c12", c12);
  e.SetFloatArray("c13", c13);
}

bool DS_FlameLight::DrawBandField(gfx::Effect& e) {
  if (!fireField_ || fireField_->IsLost() || !e.SetTechnique("BandField")) return false;
  gfx::Device& d = SceneDevice();
  gfx::Texture* back = d.GetRenderTarget();
  DrawTargetPass(d, e, "BandField", fireField_.get(), 0.95f);
  d.SetRenderTarget(back);
  return true;
}

void DS_FlameLight::DrawOwedBackground() {
  DrawPicture();
  gfx::Effect* e = fire.effect.get();
  if (fireEnabled.value == 0 || !e) return;
  const DS_ViewState& vs = ViewState();
  const bool offscreen = vs.mode == kOffscreen;
  e->SetMatrix("WorldViewProj", vs.WorldFor(fireQuad_.world) * vs.view * vs.projection);
  e->SetMatrix("ViewProj", offscreen ? vs.position * vs.base * vs.view * vs.projection : vs.base * vs.view * vs.projection);
  SetBandParameters(*e);
  if (DrawBandField(*e)) {
    // Our fire program: the band into its small target, then one lookup a pixel over the quad.
    e->SetTexture("Band", fireField_.get());
    e->SetTechnique("BandFromField");
    DrawQuadWithEffect(fireQuad_, e);
    e->SetTexture("Band", nullptr);  // no sampler may keep a target drawn into next frame
    return;
  }
  e->SetTechnique("AsEffect");
  DrawQuadWithEffect(fireQuad_, e);
}

bool DS_FlameLight::TakePictureWithBand() {
  if (!picturePending_ || !hazeEffect_->SetTechnique("FieldDistortBand")) return false;
  gfx::Effect* e = fire.effect.get();
  const bool band = fireEnabled.value != 0 && e;
  if (band) {
    SetBandParameters(*e);
    if (!DrawBandField(*e)) return false;
  }
  TakeOwedPicture();
  hazeEffect_->SetTexture("Band", band ? fireField_.get() : nullptr);
  hazeEffect_->SetFloat("BandOn", band ? 1.0f : 0.0f);
  // From the haze quad's coordinates (the picture's) to the band target's: across the
  // whole width, down from the band's top edge to its base.
  const float hp = pictureHeight_ ? float(pictureHeight_) : 1.0f;
  const float top = fireQuad_.vertices[0].y, bottom = fireQuad_.vertices[2].y;
  const float rect[4] = {0, top / hp, 1, bottom > top ? hp / (bottom - top) : 0};
  hazeEffect_->SetFloatArray("BandRect", rect);
  return true;
}

void DS_FlameLight::DrawMargins() {
  gfx::Device& d = SceneDevice();
  if (HazeOn()) {
    // Our haze program: the bump lookups into a small target first, then one lookup a pixel.
    const bool field = hazeField_ && !hazeField_->IsLost() && hazeEffect_->SetTechnique("HazeField");
    // Nothing drawn over the picture yet: the haze reads the picture and lays the
    // band in the same pass, one full-screen pass fewer than drawing both first.
    const bool direct = field && TakePictureWithBand();
    EndOffscreen(false);  // otherwise the picture and band are drawn into the target now
    hazeEffect_->SetTexture("SceneTex", direct ? pictureQuad_.texture.get() : pool_.current);
    hazeEffect_->SetTexture("Bumpmap", hazeBump_.get());
    if (field) {
      gfx::Texture* back = d.GetRenderTarget();
      DrawTargetPass(d, *hazeEffect_, "HazeField", hazeField_.get());
      d.SetRenderTarget(back);
      hazeEffect_->SetTexture("HazeField", hazeField_.get());
      hazeEffect_->SetTechnique(direct ? "FieldDistortBand" : "FieldDistort");
    } else {
      hazeEffect_->SetTechnique("BumpmapDistortLow2");
    }
    DrawQuadWithEffect(hazeQuad_, hazeEffect_.get());
    // No sampler may keep a target drawn into next frame.
    hazeEffect_->SetTexture("HazeField", nullptr);
    hazeEffect_->SetTexture("Band", nullptr);
  }
  d.States().cull = gfx::Cull::None;
  DS_2D_Light::DrawMargins();
  d.States().alphaBlend = true;
}

}  // namespace mirevale
