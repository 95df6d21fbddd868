/*
 * Turns the lowest part of the picture into a rippling lake that mirrors the band just above it.
 * CreateResources calls ReloadPicture, which makes a square mip-mapped copy of the picture and
 * computes the lake, tint and haze geometry; FrameMove turns the bump matrix with ripple time.
 * DrawBackground draws the picture, then the mirror, through a bump-environment lookup into the
 * copy, then the tint and the haze. The stage states and sampler 0 are saved before these draws
 * and restored afterwards.
 */
#include "layers/lake.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "layers/texture_copy.h"
#include "params/param_io.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

// Version 1 archives carry only the bump reference and the base section, so the parameters keep
// their defaults.
void FakeLake2D::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    StoreNotify(ar, "bumpExtent", bumpExtent);
    StoreNotify(ar, "rippleSpeed", rippleSpeed);
    StoreNotify(ar, "lakeHeight", lakeHeight);
    StoreNotify(ar, "bumpFade", bumpFade);
    StoreNotify(ar, "tintAlpha", tintAlpha);
    StoreNotify(ar, "tintFalloff", tintFalloff);
    Store(ar, "bumpAmplitude", bumpAmplitude);
    Store(ar, "hazeHeight", hazeHeight);
    Store(ar, "copySize", copySize);
    Store(ar, "tintColor", tintColor);
  }
  bumpRef.Visit(ar, "bumpRef");
  VisitBase<DS_2D_Light>(ar, this);
}

FakeLake2D::Geometry FakeLake2D::LakeGeometry(float wp, float hp) const {
  Geometry g;
  const float h = lakeHeight.output;
  // No lake: the default-initialised geometry is returned.
  if (!(h > 0) || wp <= 0 || hp <= 0) return g;  // no lake: every vertex at the origin
  const float e = bumpExtent.output;
  // Example: h = 0.25 and hp = 400 put the waterline at y = 300. The mirror's v then runs from
  // 0.75 at the waterline to 0.5 at the bottom, showing y = 200 to 300 of the picture upside down.
  const float yw = (1 - h) * hp;
  // Corners: bottom-left, waterline-left, bottom-right, waterline-right; the
  // mirror coordinates show the band above the waterline upside down.
  const LakeVertex bl{0, hp, 0, 0.01f, e, 0, 1 - 2 * h}, wl{0, yw, 0, 0.01f, 0.01f, 0, 1 - h};
  const LakeVertex br{wp, hp, 0, e, e, 1, 1 - 2 * h}, wr{wp, yw, 0, e, 0.01f, 1, 1 - h};
  // Two triangles, (wl, bl, br) and (wl, br, wr).
  g.lake = {wl, bl, br, wl, br, wr};
  // Stored colours keep red lowest; vertex colours are ARGB.
  const uint32_t c = tintColor.value;
  // Example: the default 0x00408000 becomes 0x008040.
  const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  const float A = tintAlpha.output, B = A * (1 - tintFalloff.output);
  // Alpha is clamped before truncating: 0.5 gives 127.
  auto argb = [&](float alpha) { return uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255) << 24 | rgb; };
  g.tint = {TintVertex{0, hp, 0, argb(A)}, {0, yw, 0, argb(B)}, {wp, hp, 0, argb(A)}, {wp, yw, 0, argb(B)}};
  // (hp - yw) / hp is h up to float rounding, so a is about hazeHeight pixels after truncation.
  const float a = std::trunc((hp - yw) / hp * float(hazeHeight.value) / h);
  const float w = std::trunc(wp);
  // The haze fades from transparent up top to B at the waterline, matching the tint's upper edge.
  g.haze = {TintVertex{0, yw - a, 0, argb(0)}, {0, yw, 0, argb(B)}, {w, yw - a, 0, argb(0)}, {w, yw, 0, argb(B)}};
  return g;
}

void FakeLake2D::CreateResources() {
  DS_2D_Light::CreateResources();
  ReloadPicture();
  ResourceStore* store = SceneStore();
  bumpTexture_ = store ? store->GuidTexture(bumpRef.guid) : nullptr;
}

void FakeLake2D::ReloadPicture() {
  pictureCopy_.reset();
  gfx::Device& d = SceneDevice();
  const int n = copySize.value & 31;
  // Larger squares than any device takes are refused: the lake then mirrors nothing.
  const int side = n <= 6 ? 128 << n : 0;
  if (side && pictureQuad_.texture) {
    std::vector<uint32_t> texels = ResampleTexture(d, pictureQuad_.texture.get(), side, side);
    if (!texels.empty()) {
      gfx::TextureDesc desc;
      desc.width = desc.height = side;
      desc.levels = 0;  // a full chain: a mirror shown smaller than the copy must not shimmer
      pictureCopy_ = d.CreateTexture(desc);
      // If the upload fails, the copy is dropped and the mirror samples no texture.
      if (pictureCopy_ && !UploadWithMipChain(*pictureCopy_, std::move(texels))) pictureCopy_.reset();
    }
  }
  Resize(targetWidth, targetHeight);
  // The geometry is computed from the picture's size even when no copy exists.
  geometry_ = LakeGeometry(float(pictureWidth_), float(pictureHeight_));
}

void FakeLake2D::FrameMove(float t) {
  DS_2D_Light::FrameMove(t);
  rippleSpeed.Advance(t);
  // One turn of the ripple pattern every 4 pi / 9 units of ripple time.
  const float a = float(rippleSpeed.total * 0.5f) * 9;
  // A rotation by a, scaled to 0.04, turns the ripples without changing their strength.
  const float c = 0.04f * std::cos(a), s = 0.04f * std::sin(a);
  bumpMatrix_ = {c, -s, s, c};
}

void FakeLake2D::BumpStages() {
  gfx::Device& d = SceneDevice();
  d.SetTexture(0, bumpTexture_.get());
  gfx::SamplerState& s0 = d.Sampler(0);
  // Clamp keeps bump lookups from wrapping past the bump picture's edges.
  s0.addressU = s0.addressV = gfx::Address::Clamp;
  gfx::StageState& st0 = d.Stage(0);
  st0.bumpMat[0][0] = bumpMatrix_[0];
  st0.bumpMat[0][1] = bumpMatrix_[1];
  st0.bumpMat[1][0] = bumpMatrix_[2];
  st0.bumpMat[1][1] = bumpMatrix_[3];
  st0.colorOp = gfx::TextureOp::BumpEnvMap;
  st0.colorArg1 = gfx::TextureArg::Texture;
  st0.colorArg2 = gfx::TextureArg::Current;
  d.SetTexture(1, pictureCopy_.get());
  gfx::StageState& st1 = d.Stage(1);
  st1.colorArg1 = gfx::TextureArg::Texture;
  st1.colorOp = gfx::TextureOp::SelectArg1;
}

void FakeLake2D::OnResetDevice() {
  DS_2D_Light::OnResetDevice();
  gfx::Device& d = SceneDevice();
  // Culling is off, so the lake's triangles draw whatever their winding.
  d.States().cull = gfx::Cull::None;
  gfx::SamplerState& s1 = d.Sampler(1);
  s1.minFilter = s1.magFilter = s1.mipFilter = gfx::Filter::Linear;
  // Mirror addressing reflects bumped lookups that run past the copy's edges back into the
  // picture.
  s1.addressU = s1.addressV = gfx::Address::Mirror;
}

void FakeLake2D::DrawBackground(int) {
  gfx::Device& d = SceneDevice();
  // Only depth is cleared; the picture covers the colour.
  d.Clear(gfx::kClearDepth, 0, 1.0f);
  DrawPicture();
  if (!(lakeHeight.output > 0)) return;
  gfx::StageState& st0 = d.Stage(0);
  gfx::StageState& st1 = d.Stage(1);
  // The stage states and sampler 0 are restored at the end, so later drawing sees them unchanged.
  const gfx::StageState saved0 = st0, saved1 = st1;
  const gfx::SamplerState sampler0 = d.Sampler(0);
  // The mirror: the picture copy looked up through the turning bump map.
  BumpStages();
  // The mirror coordinates are the lake vertex's second coordinate set.
  st1.texCoordIndex = 1;
  st1.alphaOp = gfx::TextureOp::Disable;
  d.SetFvf(gfx::kFvfXyz | gfx::kFvfTex2);
  d.DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, geometry_.lake.data(), sizeof(LakeVertex));
  // The tint over the lake and the haze above the waterline.
  d.SetTexture(1, nullptr);
  st1.colorOp = gfx::TextureOp::Disable;
  st0.colorOp = st0.alphaOp = gfx::TextureOp::SelectArg1;
  // Tint and haze take their colour and alpha from the vertex diffuse only.
  st0.colorArg1 = st0.alphaArg1 = gfx::TextureArg::Diffuse;
  gfx::RenderStates& rs = d.States();
  const bool blend = rs.alphaBlend;
  rs.alphaBlend = true;
  d.SetTexture(0, nullptr);
  d.SetFvf(gfx::kFvfXyz | gfx::kFvfDiffuse);
  d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, geometry_.tint.data(), sizeof(TintVertex));
  d.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, geometry_.haze.data(), sizeof(TintVertex));
  rs.alphaBlend = blend;
  st0 = saved0;
  st1 = saved1;
  d.Sampler(0) = sampler0;
}

}  // namespace mirevale
