#include "scene/scene_context.h"

namespace mirevale {

namespace {
gfx::Device* g_device = nullptr;  // all scene code runs on one thread
}

gfx::Device* SceneDevice() { return g_device; }
void SetSceneDevice(gfx::Device* device) { g_device = device; }

}  // namespace mirevale
