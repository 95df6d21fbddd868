#include "effects/background_copy.h"

#include "params/param_io.h"

namespace mirevale {

DS_BackgroundCopy::DS_BackgroundCopy() : DS_FX_Constructor({.effectId = 75}) {}

void DS_BackgroundCopy::Visit(Archive& ar, uint32_t) {
  Store(ar, "area", area);
  Store(ar, "wrapY", wrapY);
  Store(ar, "wrapX", wrapX);
  VisitBase<DS_FX_Constructor>(ar, this);
}

}  // namespace mirevale
