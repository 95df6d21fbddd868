/*
 * One process-wide pointer names the installed context. The scoped classes swap that pointer, or
 * the context's view, and put the earlier value back on destruction, so installations nest in
 * stack order. The free accessors all go through CurrentScene, which aborts when nothing is
 * installed.
 */
#include "scene/scene_context.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/device.h"

namespace mirevale {

namespace {

SceneContext* g_current = nullptr;  // all scene code runs on one thread

// A programming error, in every build: what went wrong goes to stderr, then the
// program stops where a debugger or a core file shows who called.
[[noreturn]] void Fatal(const char* fault) {
  std::fprintf(stderr, "mirevale: internal error: %s\n", fault);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

SceneContext::SceneContext(gfx::Device* device, ResourceStore* store)
    : view(&ownView), device_(device), store_(store) {}

SceneContext::~SceneContext() {
  // A context destroyed while still current clears the pointer, so a later CurrentScene call stops
  // with a message instead of reaching freed memory.
  if (g_current == this) g_current = nullptr;
}

void SceneContext::SetDevice(gfx::Device* device) { device_ = device; }

void SceneContext::SetStore(ResourceStore* store) { store_ = store; }

gfx::Log& SceneContext::log() { return device_ ? device_->GetLog() : ownLog_; }

ScopedSceneContext::ScopedSceneContext(SceneContext& context) : previous_(g_current) { g_current = &context; }

ScopedSceneContext::~ScopedSceneContext() { g_current = previous_; }

// Remembers the view current now, so nested scopes restore their views in reverse order.
ScopedView::ScopedView(SlideView& view) : context_(CurrentScene()), previous_(context_.view) { context_.view = &view; }

ScopedView::~ScopedView() { context_.view = previous_; }

SceneContext& CurrentScene() {
  if (!g_current) Fatal("scene code was reached with no scene context installed (ScopedSceneContext)");
  return *g_current;
}

gfx::Device& SceneDevice() {
  gfx::Device* device = CurrentScene().device();
  if (!device) Fatal("scene code asked for the graphics device of a scene context that has none");
  return *device;
}

void SetSceneDevice(gfx::Device* device) { CurrentScene().SetDevice(device); }

gfx::Log& SceneLog() { return CurrentScene().log(); }

ResourceStore* SceneStore() { return CurrentScene().store(); }

bool SceneLocalTime(std::tm* out) {
  // A set source decides alone, including when it returns false; only an empty function falls back
  // to the system clock.
  if (const auto& source = CurrentScene().localTime) return source(out);
  std::time_t now = std::time(nullptr);
  // Fails when time() fails or localtime_r cannot convert the result.
  return now != std::time_t(-1) && localtime_r(&now, out) != nullptr;
}

}  // namespace mirevale
