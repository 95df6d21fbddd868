/*
 * Implements the shared base of the screen-space effects: the common stored fields, cloning the
 * document's constructor into a run-time DS_BrushObj, and the draw helpers subclasses use.
 * CreateObject clones, hands the clone to the brush object, then has the clone load its effect and
 * mask from the current store; without a store the effect stays null and the draws shown here
 * return early. Each frame FrameMove advances the speed clock and RenderEffect draws, with
 * DrawCommon, BindMaskAndBackground and SetTechniqueFor setting what most effects share. The grid
 * helpers map the stored quad into scene texture coordinates.
 */
#include "effects/effect_base.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/brush_obj.h"
#include "gfx/effect.h"
#include "params/param_io.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_info.h"
#include "store/resource_store.h"

namespace mirevale {

DS_FX_Constructor::DS_FX_Constructor(const FxDefaults& d)
    : speed(d.speedScale, 0.0f, d.speedValue),
      effectFile(d.effect.id != 0 ? DS_HLSLEffectFile(u"common_res.dll", d.effect.id) : DS_HLSLEffectFile()),
      scale(0.02f, 0.0f, d.scaleValue),
      program_(d.effect.name) {}

void DS_FX_Constructor::Visit(Archive& ar, uint32_t v) {
  StoreNotify(ar, "speed", speed);
  Store(ar, "backgroundCopy", backgroundCopy);
  maskRef.Visit(ar, "maskRef");
  effectFile.Visit(ar, "effectFile");
  // Scale exists from version 2 and quad and reserved from version 3; an older document keeps the
  // constructor values.
  if (v >= 2) StoreNotify(ar, "scale", scale);
  if (v >= 3) {
    Store(ar, "quad", quad);
    Store(ar, "reserved", reserved);
  }
  VisitBase<DS_ABObj_Constructor>(ar, this);
}

// [SECTION] Run time

std::shared_ptr<DS_ABObj> DS_FX_Constructor::CreateObject() const {
  std::unique_ptr<DS_ABObj_Constructor> copy = Clone();
  // Clone returns the abstract base, so the cast relies on this class's clone being an effect; the
  // pointer is released and rewrapped so ownership passes straight to the brush object.
  auto* fx = static_cast<DS_FX_Constructor*>(copy.get());
  copy.release();
  auto obj = std::make_shared<DS_BrushObj>(std::unique_ptr<DS_FX_Constructor>(fx));
  ResourceStore* store = SceneStore();
  // Device objects are made through the virtual after the brush object exists, so a subclass's
  // grid and layers are built too; the mask is looked up by guid and is null when absent.
  fx->CreateDeviceObjects(store ? store->GuidTexture(fx->maskRef.guid) : nullptr);
  return obj;
}

void DS_FX_Constructor::CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) {
  ResourceStore* store = SceneStore();
  // Replaces any earlier effect; null when there is no store.
  effect = store ? store->Effect(effectFile, program_) : nullptr;
  SetMaskTexture(std::move(mask));
}

void DS_FX_Constructor::SetMaskTexture(std::shared_ptr<gfx::Texture> texture) { maskTexture = std::move(texture); }

void DS_FX_Constructor::FrameMove(float t) { speed.Advance(t); }

void DS_FX_Constructor::RebuildGrid() {
  const DS_ViewInfo& info = ViewInfo();
  float w = info.pictureWidth > 0 ? float(info.pictureWidth) : 1.0f;
  float h = info.pictureHeight > 0 ? float(info.pictureHeight) : 1.0f;
  PictureVertex c[4];
  for (int i = 0; i < 4; ++i) {
    const Vec3& p = quad.corners[i].value;
    // Each corner keeps its pixel position and gets texture coordinates in scene units, e.g. (800,
    // 0) in an 800 x 600 scene gives (1, 0).
    c[i] = {p.x, p.y, p.z, p.x / w, p.y / h};
  }
  grid.Fill(c);
}

void DS_FX_Constructor::BuildGrid(int columns, int rows) {
  // The grid must exist before it is filled; RebuildGrid can later refill it alone.
  grid.Create(SceneDevice(), columns, rows);
  RebuildGrid();
}

std::shared_ptr<gfx::Texture> FirstTexture(const DS_ImageFileLink& link) {
  ResourceStore* store = SceneStore();
  if (!store) return nullptr;
  const TextureArray& a = store->Textures(link);
  // Null when the array is empty.
  return a.textures.empty() ? nullptr : a.textures[0];
}

float PictureAspect(const DS_2D_Light& layer) {
  // Either dimension at 0 gives 1 rather than 0 or an infinity.
  if (layer.PictureWidth() == 0 || layer.PictureHeight() == 0) return 1.0f;
  return float(layer.PictureWidth()) / float(layer.PictureHeight());
}

void DS_FX_Constructor::BindMaskAndBackground(DS_2D_Light& layer) {
  effect->SetTexture("Mask", maskTexture.get());
  // MaskOn tells the program whether a mask is bound; without a mask picture nothing is bound to
  // "Mask".
  effect->SetFloat("MaskOn", maskTexture ? 1.0f : 0.0f);
  effect->SetTexture("Background", layer.BackgroundTexture());
  // What the mask's shut-out parts show: bound only with a mask. A software
  // rasteriser runs both sides of a branch, and a lookup through an unbound
  // sampler costs next to nothing where a bound one costs a whole pass.
  effect->SetTexture("Beneath", maskTexture ? layer.BackgroundTexture() : nullptr);
}

void DS_FX_Constructor::DrawCommon(DS_2D_Light& layer) {
  if (!effect) return;  // nothing of ours answers the document's effect
  // The technique is chosen before its parameters are set.
  SetMainTechnique(backgroundCopy.value != 0);
  const float s = scale.output;
  // E.g. a 16:9 picture at scale 1 gives about (1.78, 1).
  const float sc[2] = {PictureAspect(layer) / s, 1.0f / s};
  effect->SetFloatArray("Scale", sc);
  BindMaskAndBackground(layer);
  layer.DrawQuadWithEffect(layer.BackgroundMesh(), effect.get());
}

bool DS_FX_Constructor::RedrawsPicture() {
  // Only an effect drawing the whole quad can hide the picture beneath; the technique is set first
  // so Opaque answers for the one RenderEffect will use.
  if (!effect || !DrawsWholePicture()) return false;
  SetMainTechnique(backgroundCopy.value != 0);  // what RenderEffect picks
  return effect->Opaque();
}

void DS_FX_Constructor::SetTechniqueFor(std::string_view name) {
  // Put together in place: this runs every frame.
  static constexpr std::string_view kTwin = "Unmasked";
  char twin[64];
  // The twin, e.g. "MainFXUnmasked", is tried only without a mask and when it fits the 64-byte
  // buffer; if the program has no such technique, SetTechnique returns false and the plain name is
  // set.
  if (!maskTexture && name.size() + kTwin.size() <= sizeof twin) {
    std::copy(name.begin(), name.end(), twin);
    std::copy(kTwin.begin(), kTwin.end(), twin + name.size());
    if (effect->SetTechnique(std::string_view(twin, name.size() + kTwin.size()))) return;
  }
  effect->SetTechnique(name);
}

Vec2 TurnedAxis(uint32_t degrees) {
  // Degrees to radians; e.g. 90 gives about (0, 1).
  float phi = float(degrees) * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(phi), std::sin(phi)};
}

}  // namespace mirevale
