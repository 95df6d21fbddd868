/*
 * Keeps a texture of the desktop icons, as big as the back buffer, and draws it blended over the
 * scene. Upload copies a picture in, finds the rectangle that holds any non-transparent texel and
 * builds a four-vertex quad over it. Draw sets blending states, draws that quad and then restores
 * the device's states. As a device listener it drops the texture when the device is lost and makes
 * a fresh, empty one on reset, which NeedsPicture then reports.
 */
#include "render/icon_overlay.h"

#include <algorithm>

namespace mirevale {

IconOverlay::IconOverlay(gfx::Device& device) : device_(device) {
  device_.AddListener(this);
  CreateTexture();
}

IconOverlay::~IconOverlay() { device_.RemoveListener(this); }

void IconOverlay::CreateTexture() {
  const int w = device_.BackBufferWidth(), h = device_.BackBufferHeight();
  texture_ = device_.CreateTexture({w, h, 1, gfx::Format::A8R8G8B8, gfx::Usage::Dynamic});
  // A new texture holds no picture yet, so drawn_ is cleared and NeedsPicture stays true until the
  // next Upload.
  empty_ = true;
  drawn_ = {};
}

void IconOverlay::Upload(const uint32_t* argb, int width, int height, int pitch) {
  if (!texture_ || texture_->IsLost() || width != texture_->Width() || height != texture_->Height()) return;
  // A failed copy leaves empty_ and drawn_ as they were.
  if (!texture_->Update(0, {0, 0, width, height}, argb, pitch)) return;
  empty_ = false;
  // Only the part with icons is drawn: a full-screen blend costs a software
  // rasteriser milliseconds every frame, and most of a desktop is bare. One
  // texel more on each side keeps what linear filtering spreads.
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(argb) + size_t(y) * pitch);
    // first stops at the first texel with nonzero alpha; a row with none is skipped.
    int first = 0;
    while (first < width && (row[first] >> 24) == 0) ++first;
    if (first == width) continue;
    // The backward scan needs no bound: it stops at first at the latest.
    int last = width - 1;
    while ((row[last] >> 24) == 0) --last;
    left = std::min(left, first), right = std::max(right, last + 1);
    top = std::min(top, y), bottom = y + 1;
  }
  // Suppose icons sit only in columns 10 to 19 of rows 5 to 7: that gives left 10, right 20, top 5
  // and bottom 8, widened to {9, 4, 21, 9} and clamped to the picture. A picture with no alpha
  // anywhere gives an empty rect, which Draw skips.
  drawn_ = left < right ? gfx::Rect{std::max(left - 1, 0), std::max(top - 1, 0), std::min(right + 1, width),
                                    std::min(bottom + 1, height)}
                        : gfx::Rect{};
  // Pre-transformed corners half a pixel up and left, so texels land on pixels
  // one to one.
  const float w = float(width), h = float(height);
  const float l = float(drawn_.left) - 0.5f, t = float(drawn_.top) - 0.5f;
  const float r = float(drawn_.right) - 0.5f, b = float(drawn_.bottom) - 0.5f;
  const float u0 = float(drawn_.left) / w, v0 = float(drawn_.top) / h;
  const float u1 = float(drawn_.right) / w, v1 = float(drawn_.bottom) / h;
  // The order bottom-left, top-left, bottom-right, top-right forms a two-triangle strip.
  quad_[0] = {l, b, 0, 1, 0xFFFFFFFF, u0, v1};
  quad_[1] = {l, t, 0, 1, 0xFFFFFFFF, u0, v0};
  quad_[2] = {r, b, 0, 1, 0xFFFFFFFF, u1, v1};
  quad_[3] = {r, t, 0, 1, 0xFFFFFFFF, u1, v0};
}

void IconOverlay::Draw(int filter) {
  // NeedsPicture is checked first, so texture_ is not null when IsLost is called.
  if (NeedsPicture() || texture_->IsLost() || drawn_.left >= drawn_.right) return;
  const gfx::RenderStates states = device_.States();
  const gfx::StageState stage0 = device_.Stage(0), stage1 = device_.Stage(1);
  const gfx::SamplerState sampler = device_.Sampler(0);

  gfx::RenderStates& s = device_.States();
  s.alphaBlend = true;
  s.srcBlend = gfx::Blend::SrcAlpha;
  s.destBlend = gfx::Blend::InvSrcAlpha;
  s.depthTest = false;
  s.depthWrite = false;
  s.cull = gfx::Cull::None;
  gfx::StageState& st = device_.Stage(0);
  st.colorOp = gfx::TextureOp::SelectArg1;
  st.colorArg1 = gfx::TextureArg::Texture;
  st.alphaOp = gfx::TextureOp::Modulate;
  st.alphaArg1 = gfx::TextureArg::Texture;
  st.alphaArg2 = gfx::TextureArg::Diffuse;
  st.texCoordIndex = 0;
  st.transformCount = 0;
  st.texCoordSource = gfx::TexCoordSource::PassThru;
  device_.Stage(1).colorOp = gfx::TextureOp::Disable;
  device_.Stage(1).alphaOp = gfx::TextureOp::Disable;
  gfx::SamplerState& sm = device_.Sampler(0);
  // Any filter value other than 2 samples by point.
  sm.minFilter = sm.magFilter = filter == 2 ? gfx::Filter::Linear : gfx::Filter::Point;
  sm.mipFilter = gfx::Filter::None;
  sm.addressU = sm.addressV = gfx::Address::Clamp;

  device_.SetTexture(0, texture_.get());
  device_.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::kFvfTex1);
  device_.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad_, sizeof(Vertex));
  device_.SetTexture(0, nullptr);

  device_.States() = states;
  device_.Stage(0) = stage0;
  device_.Stage(1) = stage1;
  device_.Sampler(0) = sampler;
  // The filters end at linear whatever the saved sampler held.
  device_.Sampler(0).minFilter = device_.Sampler(0).magFilter = gfx::Filter::Linear;
}

void IconOverlay::OnLostDevice() { texture_.reset(); }

void IconOverlay::OnResetDevice() { CreateTexture(); }

}  // namespace mirevale
