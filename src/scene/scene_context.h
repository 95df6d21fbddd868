// The device the scene draws on, reached by every drawing object.
#pragma once

namespace mirevale {

namespace gfx {
class Device;
}

gfx::Device* SceneDevice();
void SetSceneDevice(gfx::Device* device);

}  // namespace mirevale
