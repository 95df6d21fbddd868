// Two GL devices in one process, one after the other and side by side. GL names are
// numbered per context, so both devices hold objects with the same numbers: anything
// freed in the wrong context deletes the other device's objects and it draws black.
#include "gl_fixture.h"

namespace mirevale::gfx::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A device that draws one picture over its whole 16 x 16 back buffer.
struct Screen {
  std::unique_ptr<Device> device;
  std::shared_ptr<Texture> picture;
  std::vector<uint32_t> pixels;

  explicit Screen(uint32_t color) {
    std::string error;
    device = CreateHeadlessDevice(16, 16, &error);
    EXPECT_TRUE(device) << error;
    device->States().lighting = false;
    device->States().depthTest = false;
    device->States().cull = Cull::None;
    Paint(color);
  }
  void Paint(uint32_t color) {
    picture = device->CreateTexture({2, 2, 1, Format::A8R8G8B8, Usage::Static});
    const std::vector<uint32_t> texels(4, color);
    EXPECT_TRUE(picture->Update(0, {0, 0, 2, 2}, texels.data(), 8));
  }
  // Draws without making the device current first: whatever is current is used.
  uint32_t Draw() {
    device->SetRenderTarget(nullptr);
    device->Clear(kClearTarget, 0xFF000000, 1);
    device->SetTexture(0, picture.get());
    device->Stage(0).colorOp = TextureOp::SelectArg1;
    device->Stage(0).colorArg1 = TextureArg::Texture;
    const ScreenVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                               {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                               {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                               {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetFvf(kScreenFvf);
    device->DrawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(ScreenVertex));
    device->ReadPixels(&pixels);
    return pixels.size() == 256 ? pixels[8 * 16 + 8] : 0;
  }
};

TEST(TwoDevices, OneAfterTheOtherEachDrawsItsOwnPicture) {
  {
    Screen first(kRed);
    EXPECT_TRUE(ColorNear(first.Draw(), kRed));
  }
  Screen second(kGreen);
  EXPECT_TRUE(ColorNear(second.Draw(), kGreen));
}

TEST(TwoDevices, TheFirstGoingWhileTheSecondIsCurrentLeavesTheSecondDrawing) {
  auto first = std::make_unique<Screen>(kRed);
  EXPECT_TRUE(ColorNear(first->Draw(), kRed));
  Screen second(kGreen);  // its context is current from here on
  EXPECT_TRUE(ColorNear(second.Draw(), kGreen));
  first.reset();
  // The second draws on without making itself current: the first gave its context back.
  EXPECT_TRUE(ColorNear(second.Draw(), kGreen));
  second.Paint(kBlue);
  EXPECT_TRUE(ColorNear(second.Draw(), kBlue));
}

TEST(TwoDevices, SideBySideAResourceFreedWhileTheOtherIsCurrentLeavesTheOthersAlone) {
  Screen a(kRed), b(kGreen);
  ASSERT_TRUE(b.device->MakeCurrent());
  a.picture.reset();  // a's texture has the same number as b's in b's context
  a.device->SetTexture(0, nullptr);
  EXPECT_TRUE(ColorNear(b.Draw(), kGreen));
  ASSERT_TRUE(a.device->MakeCurrent());
  a.Paint(kBlue);
  EXPECT_TRUE(ColorNear(a.Draw(), kBlue));
  ASSERT_TRUE(b.device->MakeCurrent());
  EXPECT_TRUE(ColorNear(b.Draw(), kGreen));
  // Interleaved frames, each device made current before its own.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(a.device->MakeCurrent());
    EXPECT_TRUE(ColorNear(a.Draw(), kBlue));
    ASSERT_TRUE(b.device->MakeCurrent());
    EXPECT_TRUE(ColorNear(b.Draw(), kGreen));
  }
}

TEST(TwoDevices, APictureOutlivingItsDeviceIsFreedWithoutTouchingTheNext) {
  std::shared_ptr<Texture> kept;
  {
    Screen first(kRed);
    kept = first.picture;  // outlives its device, as a store's picture may
  }
  Screen second(kGreen);
  kept.reset();  // its device is gone: nothing of the second's may be deleted
  EXPECT_TRUE(ColorNear(second.Draw(), kGreen));
}

}  // namespace
}  // namespace mirevale::gfx::testing
