#include "layers/lake.h"

#include "params/param_io.h"

namespace mirevale {

void FakeLake2D::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    StoreNotify(ar, "bumpExtent", bumpExtent);
    StoreNotify(ar, "rippleSpeed", rippleSpeed);
    StoreNotify(ar, "lakeHeight", lakeHeight);
    StoreNotify(ar, "bumpFade", bumpFade);
    StoreNotify(ar, "tintAlpha", tintAlpha);
    StoreNotify(ar, "tintFalloff", tintFalloff);
    Store(ar, "bumpAmplitude", bumpAmplitude);
    Store(ar, "hazeHeight", hazeHeight);
    Store(ar, "copySize", copySize);
    Store(ar, "tintColor", tintColor);
  }
  bumpRef.Visit(ar, "bumpRef");
  VisitBase<DS_2D_Light>(ar, this);
}

}  // namespace mirevale
