// One pass of an effect over a whole render target, for the layers' small
// off-screen work (the water's simulation and surface, the haze's offsets).
#pragma once

namespace mirevale {

namespace gfx {
class Device;
class Effect;
class Texture;
}  // namespace gfx

// Draws `technique` of `effect` into `target`, covering it exactly, with texture
// coordinates 0 to 1 (v: 0 to `vEnd`) from edge to edge. The target stays set.
void DrawTargetPass(gfx::Device& device, gfx::Effect& effect, const char* technique, gfx::Texture* target,
                    float vEnd = 1);

}  // namespace mirevale
