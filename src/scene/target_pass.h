// One pass of an effect over a whole render target, for the layers' small
// off-screen work (the water's simulation and surface, the haze's offsets).
#pragma once

#include <memory>

namespace mirevale {

namespace gfx {
class Device;
class Effect;
class Texture;
}  // namespace gfx

// Keeps `target` a live width x height A8R8G8B8 render target: a new one only
// when it is missing, lost or of another size. Returns it.
gfx::Texture* KeepTarget(gfx::Device& device, std::shared_ptr<gfx::Texture>& target, int width, int height);

// Draws `technique` of `effect` into `target`, covering it exactly, with texture
// coordinates 0 to 1 (v: 0 to `vEnd`) from edge to edge. The target stays set.
void DrawTargetPass(gfx::Device& device, gfx::Effect& effect, const char* technique, gfx::Texture* target,
                    float vEnd = 1);

}  // namespace mirevale
