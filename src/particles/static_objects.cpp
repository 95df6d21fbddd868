#include "particles/static_objects.h"

#include "params/param_io.h"

namespace mirevale {

void DS_StatObjConstructor::Visit(Archive& ar, uint32_t v) {
  Store(ar, "objectRect", objectRect);
  Store(ar, "objectAngle", objectAngle);
  // The flips moved into the sprite section (its version 5).
  if (v < 2) {
    Store(ar, "flipVertical", flipVertical);
    Store(ar, "flipHorizontal", flipHorizontal);
  }
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

void DS_FlowerConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("swayAngle", swayAngle);
  VisitBase<DS_StatObjConstructor>(ar, this);
}

void DS_DischargeConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_StatObjConstructor>(ar, this); }

void DS_GrassConstructor::Visit(Archive& ar, uint32_t) {
  ar.F32("grassSway", grassSway);
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

}  // namespace mirevale
