#include "scene/target_pass.h"

#include "gfx/device.h"
#include "gfx/effect.h"

namespace mirevale {

gfx::Texture* KeepTarget(gfx::Device& device, std::shared_ptr<gfx::Texture>& target, int width, int height) {
  if (!target || target->IsLost() || target->Width() != width || target->Height() != height)
    target = device.CreateTexture({width, height, 1, gfx::Format::A8R8G8B8, gfx::Usage::RenderTarget});
  return target.get();
}

void DrawTargetPass(gfx::Device& device, gfx::Effect& effect, const char* technique, gfx::Texture* target,
                    float vEnd) {
  device.SetRenderTarget(target);
  // The back buffer's alpha may be masked off; a target of our own keeps all four channels.
  const uint8_t colorWrite = device.States().colorWrite;
  device.States().colorWrite = gfx::kWriteRed | gfx::kWriteGreen | gfx::kWriteBlue | gfx::kWriteAlpha;
  const float w = float(target->Width()) - 0.5f, h = float(target->Height()) - 0.5f;
  // Pre-transformed corners on the pixel edges (x, y, z, rhw, u, v).
  const float quad[4][6] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {w, -0.5f, 0, 1, 1, 0}, {-0.5f, h, 0, 1, 0, vEnd}, {w, h, 0, 1, 1, vEnd}};
  effect.SetTechnique(technique);
  int passes = effect.Begin();
  for (int i = 0; i < passes; ++i) {
    effect.BeginPass(i);
    device.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfTex1);
    device.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad, sizeof quad[0]);
    effect.EndPass();
  }
  effect.End();
  device.States().colorWrite = colorWrite;
}

}  // namespace mirevale
