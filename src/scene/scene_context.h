// The scene context: what scene code reaches without being handed it (the
// device, the resource store, the problem log, the view of the slide being
// moved or drawn, the random state, the GUID sequence, the link counter, the
// clocks' time and the state objects of one kind share). Everything a scene
// keeps for itself lives here, so several scenes can live in one process
// without seeing each other's state. The render host installs its own context
// around every call into its scene, tests install one with TestScene, and tools
// that read or write documents install one of their own. Scene code reached
// with none installed is a programming error: it stops the program.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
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

// A phase every object of one kind moves together (the glass balls' scroll and
// sway), with the time it was last moved: objects moved at the same time move it once.
struct SharedPhase {
  float value = 0;
  float lastTime = 0;
  bool started = false;
};

class SceneContext {
 public:
  explicit SceneContext(gfx::Device* device = nullptr, ResourceStore* store = nullptr);
  ~SceneContext();
  SceneContext(const SceneContext&) = delete;
  SceneContext& operator=(const SceneContext&) = delete;

  // Null for a context that only reads and writes documents; SceneDevice() stops on it.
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
  // The running number of links made from data-only records (DS_FileLink3::FromResData).
  int64_t linkCounter = 0;
  // Where clocks read the local time of day (false: it cannot be had); empty:
  // the system's. `mirevale render` sets its own, so a picture never depends on
  // when it was rendered.
  std::function<bool(std::tm*)> localTime;
  // Every glass ball of the scene scrolls and sways with this one phase.
  SharedPhase glassBallPhase;
  // Where the scene's sound objects play; null plays them silently (rendering, tests).
  SoundDevice* sound = nullptr;
  // The off-screen targets the slide just left handed over to the slide coming:
  // making two full-screen targets at every slide change costs a visible frame.
  std::shared_ptr<gfx::Texture> spareTargets[2];

 private:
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

// A context of its own, without a device, installed while it lives: for work on
// documents outside any player or renderer (reading, converting, writing), so
// that work starts from the same state every time and touches no other scene.
class StandaloneScene {
 public:
  StandaloneScene() : scope_(context_) {}

 private:
  SceneContext context_;
  ScopedSceneContext scope_;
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

// The installed context. With none installed the program stops with a message:
// scene code must never run outside a scene.
SceneContext& CurrentScene();

// The current context's device; a context without one stops the program.
gfx::Device& SceneDevice();
// Sets the current context's device.
void SetSceneDevice(gfx::Device* device);
// The log of the current context: SceneLog().Problem("water effect: no program \"water\"").
gfx::Log& SceneLog();
// The current context's resource store; null without one (objects then draw without pictures).
ResourceStore* SceneStore();
// The local time of day as the current context's clocks read it.
bool SceneLocalTime(std::tm* out);

}  // namespace mirevale
