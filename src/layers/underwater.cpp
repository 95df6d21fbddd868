#include "layers/underwater.h"

#include "params/param_io.h"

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

}  // namespace mirevale
