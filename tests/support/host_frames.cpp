/*
 * Builds a render host on a fresh headless device, loads a document into it and drives it one
 * frame at a time, reading back the pixels after each frame.
 */
#include "support/host_frames.h"

#include "gfx/gl_device.h"
#include "support/gl_scene.h"

namespace mirevale::test {

void HostFramesTest::Start(int w, int h, int mode, std::vector<uint8_t> document, ModuleLookup modules) {
  // The host goes before the device it was built on.
  host_.reset();
  device_.reset();
  std::string error;
  device_ = gfx::CreateHeadlessDevice(w, h, &error, gfx::Format::X8R8G8B8);
  ASSERT_TRUE(device_) << error;
  host_ = std::make_unique<RenderHost>(*device_);
  host_->SetPicturePosition(mode);
  document_ = std::move(document);
  host_->Load(document_, std::move(modules));
}

void HostFramesTest::Frame(double t) {
  host_->FrameMove(t);
  host_->Render();
  device_->ReadPixels(&pixels_);
}

void HostFramesTest::Save(const std::string& name) const {
  SaveRenderPng(name + ".png", device_->BackBufferWidth(), device_->BackBufferHeight(), pixels_);
}

}  // namespace mirevale::test
