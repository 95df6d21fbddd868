#include "particles/atmosphere.h"

#include "params/param_io.h"

namespace mirevale {

DS_FogConstructor::DS_FogConstructor() {
  fadeMin = 0.2f;
  fadeMax = 1.0f;
  transparency.Set(50);
}

void DS_FogConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("maxSpeedX", maxSpeedX);
  ar.F32("maxSpeedY", maxSpeedY);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

DS_LightingConstructor::DS_LightingConstructor() { blendMode.Set(1); }

void DS_LightingConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_BaseSpriteProp>(ar, this); }

void DS_GodRayConstructor::Visit(Archive& ar, uint32_t) {
  Store(ar, "rayAngle", rayAngle);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_SparkleConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_BaseSpriteProp>(ar, this); }

}  // namespace mirevale
