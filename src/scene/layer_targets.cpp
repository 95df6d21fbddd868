// DS_2D_Light: objects that draw into a texture of their own (glows, texts,
// lightning) push it as the target and get the off-screen layout for its size.
#include "gfx/device.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_geometry.h"
#include "scene/view_state.h"

namespace mirevale {

void DS_2D_Light::PushRenderTarget(gfx::Texture* target) {
  gfx::Device& d = *SceneDevice();
  DS_ViewState& vs = ViewState();
  pushedTargets_.push_back({d.GetRenderTarget(), vs.mode, d.States().colorWrite});
  // The back buffer's alpha may be masked off; a texture of its own keeps its alpha.
  d.States().colorWrite |= gfx::kWriteAlpha;
  vs.savedSizes.emplace_back(targetWidth, targetHeight);
  sizePushed = true;
  targetWidth = target ? target->Width() : 0;
  targetHeight = target ? target->Height() : 0;
  d.SetRenderTarget(target);
  ComputeView(kOffscreen);
}

void DS_2D_Light::PopRenderTarget() {
  if (pushedTargets_.empty()) return;
  gfx::Device& d = *SceneDevice();
  DS_ViewState& vs = ViewState();
  const PushedTarget pushed = pushedTargets_.back();
  pushedTargets_.pop_back();
  std::tie(targetWidth, targetHeight) = vs.savedSizes.back();
  vs.savedSizes.pop_back();
  sizePushed = !vs.savedSizes.empty();
  d.SetRenderTarget(pushed.target);
  d.States().colorWrite = pushed.colorWrite;
  ComputeView(pushed.mode);
}

}  // namespace mirevale
