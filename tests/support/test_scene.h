// A scene context of its own for a test: a null device of the given size, the
// context installed for the test's lifetime, and optionally a resource store.
#pragma once

#include <memory>

#include "gfx/null_device.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale::test {

class TestScene {
 public:
  explicit TestScene(int width = 800, int height = 600)
      : device(width, height), context(&device), scope_(context) {
    device.GetLog().SetSink(nullptr);  // tests read Problems(); the output stays quiet
  }
  ~TestScene() { context.SetStore(nullptr); }

  // A store on the null device, made current for the scene.
  ResourceStore& MakeStore(ModuleLookup modules = {}) {
    store = std::make_unique<ResourceStore>(device, std::move(modules));
    context.SetStore(store.get());
    return *store;
  }

  gfx::NullDevice device;
  SceneContext context;
  std::unique_ptr<ResourceStore> store;

 private:
  ScopedSceneContext scope_;
};

// Keeps the current view summary as it was before a test edits it.
class ViewInfoGuard {
 public:
  ViewInfoGuard() : saved_(ViewInfo()) {}
  ~ViewInfoGuard() { ViewInfo() = saved_; }

 private:
  DS_ViewInfo saved_;
};

}  // namespace mirevale::test
