#include "scene/scene_context.h"

#include "gfx/device.h"
#include "params/file_link.h"
#include "store/resource_store.h"

namespace mirevale {

namespace {

SceneContext* g_current = nullptr;  // all scene code runs on one thread

SceneContext& DefaultContext() {
  static SceneContext context;
  return context;
}

}  // namespace

SceneContext::SceneContext(gfx::Device* device, ResourceStore* store)
    : view(&ownView), device_(device), store_(store) {}

SceneContext::~SceneContext() {
  if (g_current != this) return;
  g_current = nullptr;
  DefaultContext().PushToLowerLayers();
}

void SceneContext::SetDevice(gfx::Device* device) { device_ = device; }

void SceneContext::SetStore(ResourceStore* store) {
  store_ = store;
  if (g_current == this) SetCurrentStore(store);
}

gfx::Log& SceneContext::log() { return device_ ? device_->GetLog() : ownLog_; }

// The store and the parameters sit below the scene and cannot see the context:
// they get the parts they use when it is installed.
void SceneContext::PushToLowerLayers() {
  SetCurrentStore(store_);
  UseLinkCounter(&linkCounter);
}

ScopedSceneContext::ScopedSceneContext(SceneContext& context) : previous_(g_current) {
  g_current = &context;
  context.PushToLowerLayers();
}

ScopedSceneContext::~ScopedSceneContext() {
  g_current = previous_;
  CurrentScene().PushToLowerLayers();
}

ScopedView::ScopedView(SlideView& view) : context_(CurrentScene()), previous_(context_.view) { context_.view = &view; }

ScopedView::~ScopedView() { context_.view = previous_; }

SceneContext& CurrentScene() { return g_current ? *g_current : DefaultContext(); }

gfx::Device* SceneDevice() { return CurrentScene().device(); }

void SetSceneDevice(gfx::Device* device) { CurrentScene().SetDevice(device); }

gfx::Log& SceneLog() { return CurrentScene().log(); }

}  // namespace mirevale
