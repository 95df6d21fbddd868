#include "layers/underwater.h"

#include "params/param_io.h"
#include "scene/scene_context.h"
#include "store/resource_store.h"

namespace mirevale {

void FakeUndervater::Visit(Archive& ar, uint32_t v) {
  if (v == 1) {
    // The first layout kept the speed at twice today's scale.
    StoreNotify(ar, "speed", underwater.speed);
    if (ar.Reading()) underwater.speed.Set(underwater.speed.value >> 1);
  } else {
    DS_UnderwaterFX stored = underwater;
    VisitSection(ar, stored);
    if (ar.Reading()) underwater = stored;
  }
  VisitBase<DS_2D_Light>(ar, this);
}

void FakeUndervater::CreateResources() {
  DS_2D_Light::CreateResources();
  underwater.CreateDeviceObjects(nullptr);
  // The layer never has a mask: our wobble without the mask's lookups.
  ResourceStore* store = SceneStore();
  if (store && underwater.effect && underwater.effect == store->Program(kUnderwaterEffect.name))
    underwater.effect = store->Program("underwater_layer");
}

void FakeUndervater::FrameMove(float t) {
  DS_2D_Light::FrameMove(t);
  underwater.FrameMove(t);
}

void FakeUndervater::DrawMargins() {
  background_ = EndOffscreenForReading();
  underwater.RenderEffect(*this);
  background_ = pictureQuad_.texture.get();
  DS_2D_Light::DrawMargins();
}

}  // namespace mirevale
