/*
 * Sets up and tears down the headless GL scene for render tests, draws frames through the picture
 * layer and saves readbacks as PNG files. Start builds the device, the store and the layer and
 * sets the device and store in the fixture's context. Stop undoes this in reverse, so the context
 * never points at a freed store or device. Render reads the back buffer into pixels_, which At and
 * SavePng use, so both see only the last Render.
 */
#include "support/gl_scene.h"

#include <filesystem>
#include <fstream>

#include "gfx/gl_device.h"
#include "support/png.h"

namespace mirevale::test {

void GlSceneTest::Start(int width, int height, ModuleLookup modules) {
  // Releases any earlier scene first, so calling Start twice leaves one device.
  Stop();
  std::string error;
  device_ = gfx::CreateHeadlessDevice(width, height, &error);
  ASSERT_TRUE(device_) << error;
  context_.SetDevice(device_.get());
  device_->States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue;
  store_ = std::make_unique<ResourceStore>(*device_, std::move(modules));
  context_.SetStore(store_.get());
  layer_ = std::make_unique<PictureLayer>();
  layer_->OnResetDevice();
}

void GlSceneTest::Stop() {
  objects_.clear();
  layer_.reset();
  context_.SetStore(nullptr);
  store_.reset();
  context_.SetDevice(nullptr);
  device_.reset();
}

std::shared_ptr<gfx::Texture> GlSceneTest::Texture(int w, int h, const std::vector<uint32_t>& argb) {
  auto t = device_->CreateTexture({w, h, 1, gfx::Format::A8R8G8B8, gfx::Usage::Static});
  // The row pitch is w * 4 bytes, one 32-bit texel each.
  EXPECT_TRUE(t && t->Update(0, {0, 0, w, h}, argb.data(), w * 4)) << w << "x" << h;
  return t;
}

std::shared_ptr<gfx::Texture> GlSceneTest::Solid(int w, int h, uint32_t argb) {
  return Texture(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

void GlSceneTest::SetPicture(std::shared_ptr<gfx::Texture> picture) {
  layer_->SetPicture(std::move(picture));
  layer_->Resize(device_->BackBufferWidth(), device_->BackBufferHeight());
}

void GlSceneTest::Move(float t) {
  for (auto& o : objects_) o->FrameMove(t);
}

void GlSceneTest::DrawFrame() {
  int passes = 0;
  for (auto& o : objects_) passes += o->BackgroundPasses();
  device_->SetRenderTarget(nullptr);
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1);
  // When any object counts a background pass, the layer draws into its offscreen target first.
  if (passes > 0) layer_->BeginOffscreen();
  layer_->DrawBackground(0);
  layer_->DrawObjects(objects_, passes);
  // An object that counted a pass but drew none leaves the layer's target set.
  if (passes > 0 && device_->GetRenderTarget()) layer_->EndOffscreen(false);
}

void GlSceneTest::Render() {
  DrawFrame();
  device_->ReadPixels(&pixels_);
}

void GlSceneTest::SavePng(const std::string& name) const {
  SaveRenderPng(name, device_->BackBufferWidth(), device_->BackBufferHeight(), pixels_);
}

void SaveRenderPng(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint32_t> rgba(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t c = argb[i];
    // Swaps red and blue and forces opaque alpha, giving the 0xAABBGGRR order EncodePng takes:
    // 0x00112233 becomes 0xFF332211.
    rgba[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  std::vector<uint8_t> png = EncodePng(w, h, rgba);
  std::filesystem::create_directories(MIREVALE_RENDER_OUT);
  std::ofstream(std::filesystem::path(MIREVALE_RENDER_OUT) / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

}  // namespace mirevale::test
