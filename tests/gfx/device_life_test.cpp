// Device lost and reset: owners drop and re-create their default-pool resources through the
// listener calls, and the next frame is the same picture.
#include <cstring>

#include "gl_fixture.h"

namespace mirevale::gfx::testing {
namespace {

// A small scene owner in the shape of a layer: an off-screen target and a dynamic sprite
// buffer, both default pool, released on lost and made again on reset.
class SpriteScene : public DeviceListener {
 public:
  explicit SpriteScene(Device& d) : device_(d) { OnResetDevice(); }
  void OnLostDevice() override {
    events += "lost ";
    target.reset();
    sprites.reset();
  }
  void OnResetDevice() override {
    events += "reset ";
    target = device_.CreateTexture({16, 16, 1, Format::A8R8G8B8, Usage::RenderTarget});
    sprites = device_.CreateVertexBuffer(8 * sizeof(ScreenVertex), Usage::Dynamic);
    // What the layer sets again after every reset.
    device_.States().lighting = false;
    device_.States().depthTest = false;
    device_.States().cull = Cull::None;
    device_.States().colorWrite = kWriteRed | kWriteGreen | kWriteBlue;
  }
  void Frame(float t) {
    auto* v = static_cast<ScreenVertex*>(sprites->Lock(0, 0, true));
    auto quad = [&](ScreenVertex* q, float x, float y, uint32_t c) {
      q[0] = {x, y, 0, 1, c, 0, 0};
      q[1] = {x + 6, y, 0, 1, c, 0, 0};
      q[2] = {x, y + 6, 0, 1, c, 0, 0};
      q[3] = {x + 6, y + 6, 0, 1, c, 0, 0};
    };
    quad(v, -0.5f + t, -0.5f, 0xFFFF8000);
    quad(v + 4, 7.5f, 7.5f + t, 0x8000FFFF);
    sprites->Unlock();
    device_.SetRenderTarget(target.get());
    device_.Clear(kClearTarget, 0xFF202020, 1);
    device_.Stage(0).colorOp = TextureOp::SelectArg1;
    device_.Stage(0).colorArg1 = TextureArg::Diffuse;
    device_.Stage(0).alphaOp = TextureOp::SelectArg1;
    device_.Stage(0).alphaArg1 = TextureArg::Diffuse;
    device_.States().alphaBlend = true;
    device_.States().srcBlend = Blend::SrcAlpha;
    device_.States().destBlend = Blend::InvSrcAlpha;
    device_.SetFvf(kScreenFvf);
    device_.SetStreamSource(sprites.get(), 0, sizeof(ScreenVertex));
    device_.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    device_.DrawPrimitive(Primitive::TriangleStrip, 4, 2);
    device_.SetRenderTarget(nullptr);
    device_.States().alphaBlend = false;
    device_.Clear(kClearTarget, 0xFF000000, 1);
    device_.SetTexture(0, target.get());
    device_.Stage(0).colorArg1 = TextureArg::Texture;
    const ScreenVertex full[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    device_.DrawPrimitiveUP(Primitive::TriangleStrip, 2, full, sizeof(ScreenVertex));
    device_.SetTexture(0, nullptr);
  }

  std::shared_ptr<Texture> target;
  std::shared_ptr<VertexBuffer> sprites;
  std::string events;

 private:
  Device& device_;
};

class DeviceLife : public GlTest {};

TEST_F(DeviceLife, LostAndResetRecreateTargetsAndBuffersAndTheFrameRepeats) {
  SpriteScene scene(*device_);
  device_->AddListener(&scene);
  scene.Frame(0);
  std::vector<uint32_t> before;
  device_->ReadPixels(&before);
  EXPECT_EQ(before[2 * 16 + 2], 0xFFFF8000u);  // the opaque sprite
  // Half-transparent cyan over grey 0x20: 0x20 x 0.498 = 16; 255 x 0.502 + 16 = 144.
  EXPECT_EQ(before[10 * 16 + 10], 0xFF109090);

  std::weak_ptr<Texture> oldTarget = scene.target;
  std::weak_ptr<VertexBuffer> oldSprites = scene.sprites;
  device_->States().alphaBlend = true;
  ASSERT_TRUE(device_->Reset());
  EXPECT_EQ(scene.events, "reset lost reset ");
  EXPECT_TRUE(oldTarget.expired());  // the owner let go of them ...
  EXPECT_TRUE(oldSprites.expired());
  ASSERT_TRUE(scene.target && scene.sprites);  // ... and made new ones
  EXPECT_FALSE(scene.target->IsLost());
  EXPECT_FALSE(device_->States().alphaBlend);  // a reset brings back the default states

  scene.Frame(0);
  std::vector<uint32_t> after;
  device_->ReadPixels(&after);
  EXPECT_EQ(after, before);
  device_->RemoveListener(&scene);
}

TEST_F(DeviceLife, ResourcesKeptAcrossAResetAreLost) {
  auto target = device_->CreateTexture({4, 4, 1, Format::A8R8G8B8, Usage::RenderTarget});
  auto dynamic = device_->CreateVertexBuffer(64, Usage::Dynamic);
  auto managed = device_->CreateTexture({4, 4, 1, Format::A8R8G8B8, Usage::Static});
  auto staticVb = device_->CreateVertexBuffer(64, Usage::Static);
  ASSERT_TRUE(device_->Reset());
  EXPECT_TRUE(target->IsLost());
  EXPECT_TRUE(dynamic->IsLost());
  EXPECT_EQ(dynamic->Lock(0, 0, true), nullptr);
  // Managed resources survive, as in Direct3D's managed pool.
  EXPECT_FALSE(managed->IsLost());
  EXPECT_FALSE(staticVb->IsLost());
  EXPECT_NE(managed->Lock(0, nullptr).bits, nullptr);
  managed->Unlock();
  // Drawing into a lost target is refused; the back buffer stays current.
  device_->SetRenderTarget(target.get());
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
}

}  // namespace
}  // namespace mirevale::gfx::testing
