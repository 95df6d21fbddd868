// Bindings own what they bind: a resource released by everyone else while it
// is still bound is drawn from, never freed under the device; an effect never leaves the
// device a pass that is gone, nor reaches a device that is.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "gfx/effect.h"
#include "gl_fixture.h"

namespace mirevale::gfx::testing {
namespace {

class BindingLife : public GlTest {};

TEST_F(BindingLife, ATextureReleasedWhileBoundToStageOneIsStillDrawnFrom) {
  auto white = MakeTexture(1, 1, {0xFFFFFFFF});
  auto red = MakeTexture(1, 1, {0xFFFF0000});
  std::weak_ptr<Texture> watch = red;
  device_->SetTexture(0, white.get());
  device_->SetTexture(1, red.get());
  StageState& s1 = device_->Stage(1);
  s1.colorOp = TextureOp::Modulate;
  s1.colorArg1 = TextureArg::Texture;
  s1.colorArg2 = TextureArg::Current;
  s1.texCoordIndex = 0;
  device_->States().lighting = false;
  red.reset();
  EXPECT_FALSE(watch.expired()) << "the stage-1 binding keeps the texture";
  DrawScreenQuad(0, 0, 16, 16, 0xFFFFFFFF);
  EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFFFF0000));
  device_->SetTexture(1, nullptr);
  EXPECT_TRUE(watch.expired()) << "unbinding lets it go";
}

TEST_F(BindingLife, ARenderTargetReleasedWhileSetIsStillTheTarget) {
  TextureDesc d;
  d.width = d.height = 8;
  d.usage = Usage::RenderTarget;
  auto target = device_->CreateTexture(d);
  device_->SetRenderTarget(target.get());
  Texture* raw = target.get();
  target.reset();
  EXPECT_EQ(device_->GetRenderTarget(), raw);
  device_->Clear(kClearTarget, 0xFF00FF00, 1);
  device_->ReadPixels(&pixels_);
  ASSERT_EQ(pixels_.size(), 64u);
  EXPECT_TRUE(ColorNear(pixels_[0], 0xFF00FF00));
  device_->SetRenderTarget(nullptr);
}

TEST_F(BindingLife, StreamAndIndicesReleasedWhileSetStillDraw) {
  const ScreenVertex v[4] = {{0, 0, 0, 1, 0xFF0000FF, 0, 0},
                             {16, 0, 0, 1, 0xFF0000FF, 1, 0},
                             {0, 16, 0, 1, 0xFF0000FF, 0, 1},
                             {16, 16, 0, 1, 0xFF0000FF, 1, 1}};
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
  auto vb = device_->CreateVertexBuffer(sizeof v, Usage::Static);
  auto ib = device_->CreateIndexBuffer(sizeof idx, IndexFormat::U16, Usage::Static);
  std::memcpy(vb->Lock(0, sizeof v, true), v, sizeof v);
  vb->Unlock();
  std::memcpy(ib->Lock(0, sizeof idx, true), idx, sizeof idx);
  ib->Unlock();
  device_->SetFvf(kScreenFvf);
  device_->SetTexture(0, nullptr);
  device_->Stage(0).colorOp = TextureOp::SelectArg2;
  device_->Stage(0).colorArg2 = TextureArg::Diffuse;
  device_->Stage(0).alphaOp = TextureOp::SelectArg2;
  device_->Stage(0).alphaArg2 = TextureArg::Diffuse;
  device_->States().lighting = false;
  device_->States().cull = Cull::None;
  device_->SetStreamSource(vb.get(), 0, sizeof(ScreenVertex));
  device_->SetIndices(ib.get());
  vb.reset();
  ib.reset();
  device_->Clear(kClearTarget, 0xFF000000, 1);
  device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 2);
  EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFF0000FF));
}

std::shared_ptr<Effect> BlueEffect(Device& device) {
  constexpr std::string_view kText =
      "technique T\n pass\n  fragment fs\n"
      "glsl fs\nuniform float Gain;\nvoid main() { o_color = vec4(0.0, 0.0, Gain, 1.0); }\nend\n";
  std::string error;
  auto fx = device.CreateEffect({reinterpret_cast<const uint8_t*>(kText.data()), kText.size()}, &error);
  EXPECT_TRUE(fx) << error;
  return fx;
}

// The store can keep an effect after the device has gone (the player tearing down):
// it has nothing to draw on, and using or freeing it touches nothing of the device.
TEST_F(BindingLife, AnEffectThatOutlivesItsDeviceHasNoPassesAndFreesQuietly) {
  auto fx = BlueEffect(*device_);
  ASSERT_TRUE(fx);
  device_.reset();
  EXPECT_TRUE(fx->SetFloat("Gain", 1));  // parameters are the effect's own
  EXPECT_TRUE(fx->SetTechnique("T"));
  EXPECT_EQ(fx->Begin(), 0);
  EXPECT_FALSE(fx->BeginPass(0));
  fx->EndPass();
  fx->End();
  fx.reset();
}

// An effect dropped between BeginPass and EndPass takes its pass with it: the next
// draw is the fixed function's, not a call into freed memory.
TEST_F(BindingLife, AnEffectReleasedInsideItsPassLeavesTheDeviceDrawingWithoutIt) {
  auto fx = BlueEffect(*device_);
  ASSERT_TRUE(fx);
  fx->SetFloat("Gain", 1);
  device_->States().alphaBlend = true;
  ASSERT_EQ(fx->Begin(), 1);
  device_->States().alphaBlend = false;
  ASSERT_TRUE(fx->BeginPass(0));
  DrawScreenQuad(0, 0, 16, 16, 0xFFFF0000);
  EXPECT_EQ(Pixel(8, 8), 0xFF0000FFu);
  fx.reset();
  EXPECT_TRUE(device_->States().alphaBlend) << "the states are given back as End would";
  device_->States().alphaBlend = false;
  device_->Stage(0).colorOp = TextureOp::SelectArg2;
  device_->Stage(0).colorArg2 = TextureArg::Diffuse;
  device_->Stage(0).alphaOp = TextureOp::SelectArg2;
  device_->Stage(0).alphaArg2 = TextureArg::Diffuse;
  DrawScreenQuad(0, 0, 16, 16, 0xFFFF0000);
  EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFFFF0000));
}

}  // namespace
}  // namespace mirevale::gfx::testing
