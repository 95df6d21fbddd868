#include "particles/fish.h"

namespace mirevale {

void DS_FishConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("maxSpeedX", maxSpeedX);
  ar.F32("maxSpeedY", maxSpeedY);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_BirdConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FishConstructor>(ar, this); }

DS_GhostConstructor::DS_GhostConstructor() {
  maxSpeedX = 50.0f;
  maxSpeedY = 50.0f;
  fadeRate = 0.66f;
  transparency.Set(50);
  scaleMin = 1.0f;
  scaleMax = 1.0f;
}

void DS_GhostConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FishConstructor>(ar, this); }

}  // namespace mirevale
