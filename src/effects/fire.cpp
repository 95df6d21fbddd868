#include "effects/fire.h"

#include "params/param_io.h"

namespace mirevale {

DS_FireFX::DS_FireFX() : DS_FX_Constructor({.effectId = 92, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_FireFX::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    if (v == 2) Store(ar, "quad", quad);
    Store(ar, "highColor", highColor);
    Store(ar, "lowColor", lowColor);
    Store(ar, "spareFlag", spareFlag);
    patternPicture.Visit(ar, "patternPicture");
    noisePicture.Visit(ar, "noisePicture");
    if (v == 2) Store(ar, "reserved", reserved);
    StoreNotify(ar, "density", density);
    StoreNotify(ar, "brightness", brightness);
    StoreNotify(ar, "patternLength", patternLength);
  }
  VisitBase<DS_FX_Constructor>(ar, this);
}

}  // namespace mirevale
