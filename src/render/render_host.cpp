#include "render/render_host.h"

#include "scene/scene_context.h"

namespace mirevale {

RenderHost::RenderHost(gfx::Device& device) : device_(device) {
  SetSceneDevice(&device_);
  device_.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue;
  device_.AddListener(this);
}

RenderHost::~RenderHost() {
  Destroy();
  device_.RemoveListener(this);
  if (SceneDevice() == &device_) SetSceneDevice(nullptr);
}

void RenderHost::Load(std::span<const uint8_t> document, ModuleLookup modules) {
  Destroy();
  auto doc = std::make_unique<Document>(ReadDocument(document));
  store_ = std::make_unique<ResourceStore>(device_, std::move(modules));
  store_->Load(doc->store);
  SetCurrentStore(store_.get());
  doc_ = std::move(doc);
  doc_->root->Start();
  doc_->root->SetPicturePosition(pictureMode_);
}

void RenderHost::Destroy() {
  doc_.reset();
  if (CurrentStore() == store_.get()) SetCurrentStore(nullptr);
  store_.reset();
}

void RenderHost::FrameMove(double time) {
  if (doc_) doc_->root->FrameMove(float(time));
}

bool RenderHost::Render() {
  if (!doc_) return false;
  // The layer clears the back buffer to the same black when it draws straight
  // into it: one full-screen clear is enough.
  if (!doc_->root->ClearsBackBuffer()) device_.Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF000000, 1.0f);
  doc_->root->Render(0);
  return true;
}

void RenderHost::SetPicturePosition(int mode) {
  pictureMode_ = mode;
  if (doc_) doc_->root->SetPicturePosition(mode);
}

void RenderHost::OnLostDevice() {
  if (store_) store_->OnLostDevice();
  if (doc_) doc_->root->OnLostDevice();
}

void RenderHost::OnResetDevice() {
  device_.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue;
  if (store_) store_->OnResetDevice();
  if (doc_) doc_->root->OnResetDevice();
}

}  // namespace mirevale
