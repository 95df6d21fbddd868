// The scene context: what scene code reaches without being handed it (the
// device, the resource store, the problem log, the view of the slide being
// moved or drawn, the random state, the GUID sequence and the link counter).
// The render host installs its own context around every call into its scene,
// tests install one with TestScene, so a scene never sees the state another
// left behind and several scenes can live in one process.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "gfx/log.h"
#include "scene/view_info.h"
#include "scene/view_state.h"

namespace mirevale {

namespace gfx {
class Device;
class Texture;
}
class ResourceStore;
class SoundDevice;

// What one slide lays itself out with: its transforms, and the summary its
// objects place themselves with.
struct SlideView {
  DS_ViewState state;
  DS_ViewInfo info;
};

class SceneContext {
 public:
  explicit SceneContext(gfx::Device* device = nullptr, ResourceStore* store = nullptr);
  ~SceneContext();
  SceneContext(const SceneContext&) = delete;
  SceneContext& operator=(const SceneContext&) = delete;

  gfx::Device* device() const { return device_; }
  void SetDevice(gfx::Device* device);
  ResourceStore* store() const { return store_; }
  void SetStore(ResourceStore* store);
  // The device's log (shared with its store), or the context's own without a device.
  gfx::Log& log();

  // The view of the slide being moved or drawn; the context's own outside any slide.
  SlideView* view;
  SlideView ownView;
  uint32_t randomState = 1;
  // A fixed seed: GUIDs stay unique within a run, and building the same scene
  // twice gives the same bytes.
  std::mt19937_64 guids{0x4D697265766Cull};
  int64_t linkCounter = 0;
  // Where the scene's sound objects play; null plays them silently (rendering, tests).
  SoundDevice* sound = nullptr;
  // The off-screen targets the slide just left handed over to the slide coming:
  // making two full-screen targets at every slide change costs a visible frame.
  std::shared_ptr<gfx::Texture> spareTargets[2];

 private:
  friend class ScopedSceneContext;
  void PushToLowerLayers();

  gfx::Device* device_;
  ResourceStore* store_;
  gfx::Log ownLog_;
};

// Makes `context` current until destroyed, then the one before it again.
class ScopedSceneContext {
 public:
  explicit ScopedSceneContext(SceneContext& context);
  ~ScopedSceneContext();
  ScopedSceneContext(const ScopedSceneContext&) = delete;
  ScopedSceneContext& operator=(const ScopedSceneContext&) = delete;

 private:
  SceneContext* previous_;
};

// Makes `view` the current context's view until destroyed (a slide entering
// its own work: start, activation, layout, frame, drawing).
class ScopedView {
 public:
  explicit ScopedView(SlideView& view);
  ~ScopedView();
  ScopedView(const ScopedView&) = delete;
  ScopedView& operator=(const ScopedView&) = delete;

 private:
  SceneContext& context_;
  SlideView* previous_;
};

// The installed context; a process default when none is.
SceneContext& CurrentScene();

gfx::Device* SceneDevice();
// Sets the current context's device.
void SetSceneDevice(gfx::Device* device);
// The log of the current context: SceneLog().Problem("water effect: no program \"water\"").
gfx::Log& SceneLog();

}  // namespace mirevale
