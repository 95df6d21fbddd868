/*
 * Owns one device's scene document and resource store, and runs every scene call inside its own
 * scene context. Load and Destroy build and remove them, while FrameMove and Render advance and
 * draw the root slide show. drawn_ records the slide and fade of the last drawn frame for
 * FrameUnchanged. Any change of layout, picture mode or device clears drawn_.
 */
#include "render/render_host.h"

namespace mirevale {

RenderHost::RenderHost(gfx::Device& device) : device_(device), context_(&device) {
  device_.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue;
  device_.AddListener(this);
}

RenderHost::~RenderHost() {
  Destroy();
  device_.RemoveListener(this);
}

void RenderHost::Load(std::span<const uint8_t> document, ModuleLookup modules) {
  // The old scene goes first, so if reading throws, no scene is left.
  Destroy();
  ScopedSceneContext scope(context_);
  auto doc = std::make_unique<Document>(ReadDocument(document));
  store_ = std::make_unique<ResourceStore>(device_, std::move(modules));
  store_->Load(doc->store);
  // The store is installed before the root starts, so the starting scene can find it.
  context_.SetStore(store_.get());
  doc_ = std::move(doc);
  doc_->root->Start();
  doc_->root->SetPicturePosition(pictureMode_);
}

void RenderHost::Destroy() {
  drawn_ = {};
  ScopedSceneContext scope(context_);
  doc_.reset();
  context_.SetStore(nullptr);
  store_.reset();
  ReleaseSpareTargets();
}

void RenderHost::ReleaseSpareTargets() {
  for (auto& t : context_.spareTargets) t.reset();
}

void RenderHost::FrameMove(double time) {
  ScopedSceneContext scope(context_);
  if (doc_) doc_->root->FrameMove(float(time));
}

bool RenderHost::Render() {
  if (!doc_) return false;
  ScopedSceneContext scope(context_);
  // The layer clears the back buffer to the same black when it draws straight
  // into it: one full-screen clear is enough.
  if (!doc_->root->ClearsBackBuffer()) device_.Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF000000, 1.0f);
  doc_->root->Render(0);
  // A moving slide gives an empty look here, so the next FrameUnchanged is false.
  drawn_ = Now();
  return true;
}

RenderHost::Look RenderHost::Now() const {
  if (!doc_ || doc_->root->CurrentSlideMoves()) return {};
  const FadeQuad* fade = doc_->root->fadeQuad();
  // The fade is compared by the colour of the first fade vertex; no fade quad counts as 0.
  return {doc_->root->CurrentSlide(), fade ? fade->vertices[0].argb : 0u};
}

bool RenderHost::FrameUnchanged() const {
  if (!drawn_.slide) return false;
  return Now() == drawn_;
}

void RenderHost::SetPicturePosition(int mode) {
  pictureMode_ = mode;
  drawn_ = {};
  ScopedSceneContext scope(context_);
  if (doc_) doc_->root->SetPicturePosition(mode);
}

void RenderHost::Resize(int width, int height) {
  drawn_ = {};
  ScopedSceneContext scope(context_);
  if (doc_) doc_->root->Resize(width, height);
}

void RenderHost::OnLostDevice() {
  drawn_ = {};
  ReleaseSpareTargets();
  ScopedSceneContext scope(context_);
  if (store_) store_->OnLostDevice();
  if (doc_) doc_->root->OnLostDevice();
}

void RenderHost::OnResetDevice() {
  ScopedSceneContext scope(context_);
  // The colour mask is set again as in the constructor, leaving alpha out.
  device_.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue;
  // Every reset restores the store, also on slides whose layer does not ask
  // for it (the base layer asks again: restoring twice is harmless and rare).
  if (store_) store_->OnResetDevice();
  if (doc_) doc_->root->OnResetDevice();
}

}  // namespace mirevale
