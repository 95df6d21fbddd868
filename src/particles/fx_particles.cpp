#include "particles/fx_particles.h"

#include "params/param_io.h"

namespace mirevale {

void DS_FXParticleSystemCtrl::Visit(Archive& ar, uint32_t) {
  effectFile.Visit(ar, "effectFile");
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_GlowEffectCtrl::Visit(Archive& ar, uint32_t) {
  Store(ar, "glowColor", glowColor);
  StoreNotify(ar, "glowStrength", glowStrength);
  VisitBase<DS_FXParticleSystemCtrl>(ar, this);
}

DS_DischargeFXConstructor::DS_DischargeFXConstructor() {
  spriteSize.Set(50);
  blendMode.Set(1);
  color.Set(0xFFFFCCu);
  glowColor.Set(0xFF9900u);
  effectFile.Assign(DS_HLSLEffectFile(u"common_res.dll", 97));
}

void DS_DischargeFXConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "pointA", pointA);
  Store(ar, "pointB", pointB);
  StoreNotify(ar, "jaggedness", jaggedness);
  Store(ar, "boltStyle", boltStyle);
  StoreNotify(ar, "flipPeriod", flipPeriod);
  StoreNotify(ar, "morphSpeed", morphSpeed);
  VisitBase<DS_GlowEffectCtrl>(ar, this);
}

}  // namespace mirevale
