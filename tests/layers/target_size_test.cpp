// Laying a layer out for another target size and back, alone and around an
// object's pushed render target.
#include <gtest/gtest.h>

#include "gfx/device.h"
#include "scene/layer.h"
#include "scene/view_geometry.h"
#include "support/test_scene.h"

namespace mirevale {
namespace {

TEST(LayerTargetSize, EndUndoesBeginAndPushesInsideKeepTheirOwnLayout) {
  test::TestScene scene(800, 600);
  test::ViewInfoGuard guard;
  DS_2D_Light layer;
  layer.Resize(800, 600);
  layer.SetPicturePosition(kFit);
  // The published view scale, taken before any target-size change, is compared with its value
  // after Begin below.
  const float publishedScale = ViewInfo().scaleX;

  // Begin switches the layer's layout to 200 x 100 in stretch mode and marks the size as pushed,
  // but leaves the published view info alone.
  layer.BeginTargetSize(200, 100, kStretch);
  EXPECT_EQ(layer.targetWidth, 200);
  EXPECT_EQ(layer.targetHeight, 100);
  EXPECT_TRUE(layer.sizePushed);
  EXPECT_EQ(ViewState().mode, kStretch);
  EXPECT_EQ(ViewInfo().scaleX, publishedScale);  // objects keep placing themselves in the window

  auto texture = scene.device.CreateTexture({64, 32, 1, gfx::Format::A8R8G8B8, gfx::Usage::RenderTarget});
  auto inner = scene.device.CreateTexture({16, 16, 1, gfx::Format::A8R8G8B8, gfx::Usage::RenderTarget});
  // A pushed render target lays the layer out at the texture's own size in offscreen mode. Pushes
  // nest, and each pop restores the size, mode and device target that were current before it.
  layer.PushRenderTarget(texture.get());
  EXPECT_EQ(layer.targetWidth, 64);
  EXPECT_EQ(ViewState().mode, kOffscreen);
  layer.PushRenderTarget(inner.get());
  EXPECT_EQ(layer.targetWidth, 16);
  EXPECT_EQ(scene.device.GetRenderTarget(), inner.get());
  layer.PopRenderTarget();
  EXPECT_EQ(layer.targetWidth, 64);
  EXPECT_EQ(ViewState().mode, kOffscreen);
  EXPECT_EQ(scene.device.GetRenderTarget(), texture.get());
  layer.PopRenderTarget();
  // After the last pop, the Begin layout of 200 x 100 in stretch mode is back, and it is still
  // marked as pushed.
  EXPECT_EQ(layer.targetWidth, 200);
  EXPECT_EQ(ViewState().mode, kStretch);
  EXPECT_TRUE(layer.sizePushed);

  // End returns to the window's 800 x 600 and the kFit picture position set before Begin.
  layer.EndTargetSize();
  EXPECT_EQ(layer.targetWidth, 800);
  EXPECT_EQ(layer.targetHeight, 600);
  EXPECT_FALSE(layer.sizePushed);
  EXPECT_EQ(ViewState().mode, kFit);
  layer.EndTargetSize();  // one too many changes nothing
  EXPECT_EQ(layer.targetWidth, 800);
}

}  // namespace
}  // namespace mirevale
