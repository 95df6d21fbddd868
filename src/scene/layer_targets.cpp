// DS_2D_Light: laying out for another target size, and objects that draw into
// a texture of their own (glows, texts, lightning) pushing it as the target
// with the off-screen layout for its size.
#include "gfx/device.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/view_geometry.h"
#include "scene/view_state.h"

namespace mirevale {

void DS_2D_Light::BeginTargetSize(int width, int height, int mode) {
  DS_ViewState& vs = ViewState();
  pushedSizeMode = vs.mode;
  vs.savedSizes.emplace_back(targetWidth, targetHeight);
  sizePushed = true;
  targetWidth = width;
  targetHeight = height;
  ComputeView(mode);
}

void DS_2D_Light::EndTargetSize() {
  DS_ViewState& vs = ViewState();
  if (vs.savedSizes.empty()) return;
  std::tie(targetWidth, targetHeight) = vs.savedSizes.back();
  vs.savedSizes.pop_back();
  sizePushed = !vs.savedSizes.empty();
  ComputeView(pushedSizeMode);
}

void DS_2D_Light::PushRenderTarget(gfx::Texture* target) {
  gfx::Device& d = SceneDevice();
  // The mode an enclosing BeginTargetSize saved: this push's own Begin replaces it.
  pushedTargets_.push_back({d.GetRenderTarget(), pushedSizeMode, d.States().colorWrite});
  // The back buffer's alpha may be masked off; a texture of its own keeps its alpha.
  d.States().colorWrite |= gfx::kWriteAlpha;
  d.SetRenderTarget(target);
  BeginTargetSize(target ? target->Width() : 0, target ? target->Height() : 0, kOffscreen);
}

void DS_2D_Light::PopRenderTarget() {
  if (pushedTargets_.empty()) return;
  gfx::Device& d = SceneDevice();
  const PushedTarget pushed = pushedTargets_.back();
  pushedTargets_.pop_back();
  // Pushes inside this one have put back what they replaced, so the saved mode
  // is this push's own; then the enclosing one's again.
  EndTargetSize();
  pushedSizeMode = pushed.mode;
  d.SetRenderTarget(pushed.target);
  d.States().colorWrite = pushed.colorWrite;
}

}  // namespace mirevale
