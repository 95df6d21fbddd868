// DS_2D_Light: drawing one slide, the off-screen targets and device events.
#include "gfx/device.h"
#include "gfx/math.h"
#include "scene/layer.h"
#include "scene/object.h"
#include "scene/scene_context.h"
#include "scene/view_state.h"
#include "store/resource_store.h"

namespace mirevale {

namespace {

void TextureOnly(gfx::StageState& s) {
  s.colorOp = gfx::TextureOp::SelectArg1;
  s.colorArg1 = gfx::TextureArg::Texture;
  s.colorArg2 = gfx::TextureArg::Diffuse;
  s.alphaOp = gfx::TextureOp::SelectArg1;
  s.alphaArg1 = gfx::TextureArg::Texture;
}

}  // namespace

void DS_2D_Light::SetTransforms(const Matrix& object) {
  gfx::Device& d = SceneDevice();
  const DS_ViewState& vs = ViewState();
  d.SetTransform(gfx::TransformKind::World, vs.WorldFor(object));
  d.SetTransform(gfx::TransformKind::View, vs.view);
  d.SetTransform(gfx::TransformKind::Projection, vs.projection);
}

void DS_2D_Light::DrawBackground(int) { picturePending_ = true; }

void DS_2D_Light::DrawPicture() {
  gfx::Device& d = SceneDevice();
  SetTransforms(pictureQuad_.world);
  d.Clear(gfx::kClearTarget, 0x00000000, 1.0f);
  // The picture's coordinates stay inside 0..1, where clamping reads what mirroring
  // does; a software rasteriser wraps a clamped lookup for less.
  gfx::SamplerState& s0 = d.Sampler(0);
  const gfx::Address u = s0.addressU, v = s0.addressV;
  s0.addressU = s0.addressV = gfx::Address::Clamp;
  pictureQuad_.Draw(d);
  s0.addressU = u, s0.addressV = v;
}

void DS_2D_Light::SettlePicture() {
  if (TakeOwedPicture()) DrawOwedBackground();
}

bool DS_2D_Light::TakeOwedPicture() {
  const bool owed = picturePending_;
  picturePending_ = false;
  return owed;
}

void DS_2D_Light::SkipPicture() {
  TakeOwedPicture();
  SceneDevice().Clear(gfx::kClearTarget, 0x00000000, 1.0f);
}

void DS_2D_Light::DrawObjects(const std::vector<DS_SharedHandle<DS_ABObj>>& objects, int passes) {
  gfx::Texture* picture = pictureQuad_.texture.get();
  background_ = picture;
  for (const auto& obj : objects) {
    if (!obj) continue;
    if (obj->BackgroundPasses() != 0) {
      if (passes < 2) {
        // The last reader draws into the back buffer over what it reads.
        background_ = EndOffscreenForReading();
      } else if (picturePending_ && OwesOnlyPicture()) {
        SkipPicture();  // the first reader reads the picture itself
      } else {
        background_ = NextTarget();
      }
      --passes;
    } else if (picturePending_ && obj->RedrawsPicture()) {
      SkipPicture();
    } else {
      SettlePicture();  // drawn over the picture
    }
    obj->Render(*this);
    background_ = picture;
  }
  // Off screen, what reads the target settles it (the layer's own pass may read the picture instead).
  if (!offscreen_) SettlePicture();
}

void DS_2D_Light::DrawMargins() {
  gfx::Device& d = SceneDevice();
  SetTransforms(Identity());
  for (const DS_ScreenQuad& m : ViewState().margins) m.Draw(d);
}

void DS_2D_Light::DrawFadeQuad(const FadeQuad* quad) {
  // A transparent fade changes no pixel: skip the full-screen pass.
  if (!quad || quad->Transparent()) return;
  gfx::Device& d = SceneDevice();
  d.States().alphaBlend = true;
  gfx::StageState& s = d.Stage(0);
  s.colorOp = gfx::TextureOp::SelectArg1;
  s.colorArg1 = gfx::TextureArg::Diffuse;
  s.alphaOp = gfx::TextureOp::SelectArg1;
  s.alphaArg1 = gfx::TextureArg::Diffuse;
  quad->Draw(d);
  TextureOnly(s);
}

void DS_2D_Light::BeginOffscreen() {
  gfx::Device& d = SceneDevice();
  offscreen_ = true;
  picturePending_ = false;
  savedMode = ViewState().mode;
  pool_.savedTarget = d.GetRenderTarget();
  pool_.current = pool_.targets[pool_.index].get();
  d.SetRenderTarget(pool_.current);
  ComputeView(kOffscreen);
}

gfx::Texture* DS_2D_Light::NextTarget() {
  gfx::Device& d = SceneDevice();
  SettlePicture();
  gfx::Texture* drawn = pool_.current;
  pool_.index = (pool_.index + 1) % 2;
  pool_.current = pool_.targets[pool_.index].get();
  d.SetRenderTarget(pool_.current);
  d.Clear(gfx::kClearTarget, 0xFF000000, 1.0f);
  return drawn;
}

void DS_2D_Light::EndOffscreen(bool clear) {
  gfx::Device& d = SceneDevice();
  SettlePicture();  // the target is read after this
  offscreen_ = false;
  ComputeView(savedMode);
  d.SetRenderTarget(pool_.savedTarget);
  if (clear) d.Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF000000, 1.0f);
}

gfx::Texture* DS_2D_Light::EndOffscreenForReading(bool clear) {
  gfx::Texture* drawn = OwesOnlyPicture() && TakeOwedPicture() ? pictureQuad_.texture.get() : pool_.current;
  EndOffscreen(clear);  // draws what is still owed into pool_.current
  return drawn;
}

void DS_2D_Light::OnLostDevice() {
  pool_.targets[0].reset();
  pool_.targets[1].reset();
  pool_.current = nullptr;
  background_ = nullptr;
}

void DS_2D_Light::HandOverTargets() {
  SceneContext& scene = CurrentScene();
  if (pool_.targets[0] && pool_.targets[1] && !pool_.targets[0]->IsLost() && !pool_.targets[1]->IsLost()) {
    scene.spareTargets[0] = std::move(pool_.targets[0]);
    scene.spareTargets[1] = std::move(pool_.targets[1]);
  }
  OnLostDevice();
}

void DS_2D_Light::OnResetDevice() {
  gfx::Device& d = SceneDevice();
  gfx::RenderStates& rs = d.States();
  rs.depthTest = false;
  rs.depthWrite = false;
  rs.lighting = false;
  rs.srcBlend = gfx::Blend::SrcAlpha;
  rs.destBlend = gfx::Blend::InvSrcAlpha;
  gfx::SamplerState& s0 = d.Sampler(0);
  s0.minFilter = s0.magFilter = gfx::Filter::Linear;
  s0.addressU = s0.addressV = gfx::Address::Mirror;
  TextureOnly(d.Stage(0));
  d.Stage(0).texCoordIndex = 0;
  d.Stage(1).colorOp = gfx::TextureOp::Disable;
  d.Stage(1).alphaOp = gfx::TextureOp::Disable;
  d.Stage(1).texCoordIndex = 1;
  // Also on slide activation: surfaces drawn into by the last showing start
  // again from their pictures.
  if (ResourceStore* store = SceneStore()) store->OnResetDevice();
  // Two targets of the back-buffer size, reused every frame.
  gfx::TextureDesc desc;
  desc.width = d.BackBufferWidth();
  desc.height = d.BackBufferHeight();
  desc.usage = gfx::Usage::RenderTarget;
  if (!pool_.targets[0] || pool_.width != desc.width || pool_.height != desc.height || pool_.targets[0]->IsLost()) {
    // The pair the slide before left, when it fits; whatever it drew there is cleared before it is read.
    std::shared_ptr<gfx::Texture>* spare = CurrentScene().spareTargets;
    auto fits = [&](const std::shared_ptr<gfx::Texture>& t) {
      return t && !t->IsLost() && t->Width() == desc.width && t->Height() == desc.height;
    };
    if (fits(spare[0]) && fits(spare[1])) {
      pool_.targets[0] = std::move(spare[0]);
      pool_.targets[1] = std::move(spare[1]);
    } else {
      pool_.targets[0] = d.CreateTexture(desc);
      pool_.targets[1] = d.CreateTexture(desc);
    }
    spare[0].reset();
    spare[1].reset();
    pool_.width = desc.width;
    pool_.height = desc.height;
  }
  pool_.current = pool_.targets[pool_.index].get();
}

}  // namespace mirevale
