#include "effects/central.h"

#include "params/param_io.h"
#include "scene/view_info.h"

namespace mirevale {

// ---- DS_CentralBased ------------------------------------------------------------

DS_CentralBased::DS_CentralBased(const FxDefaults& d)
    : DS_FX_Constructor(d),
      center(Vec3{float(ViewInfo().pictureWidth) * 0.5f, float(ViewInfo().pictureHeight) * 0.5f, 0.0f}) {}

void DS_CentralBased::Visit(Archive& ar, uint32_t) {
  Store(ar, "center", center);
  VisitBase<DS_FX_Constructor>(ar, this);
}

// ---- The four effects -------------------------------------------------------------

DS_ExpandFX::DS_ExpandFX() : DS_CentralBased({.effectId = 102, .speedScale = 0.02f, .speedValue = 50}) {}

void DS_ExpandFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "outAmount", outAmount);
  StoreNotify(ar, "inAmount", inAmount);
  Store(ar, "mode", mode);
  VisitBase<DS_CentralBased>(ar, this);
}

DS_RadialWaveFX::DS_RadialWaveFX() : DS_CentralBased({.effectId = 103, .speedValue = 50}) {}

void DS_RadialWaveFX::Visit(Archive& ar, uint32_t v) {
  if (v >= 2) {
    StoreNotify(ar, "amplitude", amplitude);
    StoreNotify(ar, "frequency", frequency);
    StoreNotify(ar, "backgroundZoom", backgroundZoom);
    Store(ar, "outward", outward);
  }
  VisitBase<DS_CentralBased>(ar, this);
}

DS_RotationFX::DS_RotationFX() : DS_CentralBased({.speedScale = 0.005f}) {}

void DS_RotationFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "stretch", stretch);
  Store(ar, "angle", angle);
  Store(ar, "reverse", reverse);
  VisitBase<DS_CentralBased>(ar, this);
}

DS_BendFX::DS_BendFX() : DS_CentralBased({.speedScale = 0.02f}) {}

void DS_BendFX::Visit(Archive& ar, uint32_t) {
  StoreNotify(ar, "forwardAngle", forwardAngle);
  StoreNotify(ar, "backAngle", backAngle);
  StoreNotify(ar, "bend", bend);
  Store(ar, "mode", mode);
  VisitBase<DS_CentralBased>(ar, this);
}

}  // namespace mirevale
