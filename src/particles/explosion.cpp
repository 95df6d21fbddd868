#include "particles/explosion.h"

#include "params/param_io.h"
#include "scene/view_info.h"

namespace mirevale {

void DS_BaseFXCtrl::Visit(Archive& ar, uint32_t) { VisitBase<DS_FXParticleSystemCtrl>(ar, this); }

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl()
    : fxPosition(Vec3{float(ViewInfo().pictureWidth) * 0.5f, float(ViewInfo().pictureHeight) * 0.5f, 0.0f}) {}

void DS_StatBaseFXCtrl::Visit(Archive& ar, uint32_t v) {
  Store(ar, "fxPosition", fxPosition);
  if (v > 1) {
    Store(ar, "boxHeight", boxHeight);
    Store(ar, "boxWidth", boxWidth);
  }
  VisitBase<DS_BaseFXCtrl>(ar, this);
}

DS_ExplosionConstructor::DS_ExplosionConstructor() {
  spriteSize.Set(250);
  speed.Set(100);
}

void DS_ExplosionConstructor::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "noiseA", noiseA);
  StoreNotify(ar, "noiseB", noiseB);
  StoreNotify(ar, "noiseC", noiseC);
  // Stored directly: the axes follow when the constructor is cloned.
  Store(ar, "noiseDirection", noiseDirection);
  StoreNotify(ar, "noiseSpeed", noiseSpeed);
  Store(ar, "growTime", growTime);
  Store(ar, "holdTime", holdTime);
  Store(ar, "fadeTime", fadeTime);
  Store(ar, "startDelay", startDelay);
  Store(ar, "pauseTime", pauseTime);
  Store(ar, "noiseSeed", noiseSeed);
  Store(ar, "freeNoise", freeNoise);
  Store(ar, "explosionColor", explosionColor);
  VisitBase<DS_StatBaseFXCtrl>(ar, this);
}

}  // namespace mirevale
