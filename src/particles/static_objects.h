// Pictures placed at a fixed point (static objects, flowers, discharges) and grass.
#pragma once

#include "gfx/math_types.h"
#include "particles/sprite_prop.h"

namespace mirevale {

class DS_StatObjConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_StatObjConstructor, 2)
  MIREVALE_CLONE(DS_StatObjConstructor)

  // Section: rectangle, angle, the flips (v < 2), then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  // Bounding box (left, right, top, bottom); fifth and sixth: the centre.
  MediaRectangle objectRect;
  MediaParamT<unsigned int> objectAngle{0};  // degrees
  Matrix rotation;                           // built from objectAngle at spawn
};

class DS_FlowerConstructor : public DS_StatObjConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_FlowerConstructor, 1)
  MIREVALE_CLONE(DS_FlowerConstructor)

  // Section: the sway amplitude, then the static-object section.
  void Visit(Archive& ar, uint32_t version) override;

  float swayAngle = 1.5f;    // degrees
  float swayReserved = 0;    // copied, never stored nor used
};

class DS_DischargeConstructor : public DS_StatObjConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_DischargeConstructor, 1)
  MIREVALE_CLONE(DS_DischargeConstructor)

  // Section: nothing of its own, then the static-object section.
  void Visit(Archive& ar, uint32_t version) override;
};

class DS_GrassConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_GrassConstructor, 1)
  MIREVALE_CLONE(DS_GrassConstructor)

  // Section: the sway amplitude, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  float grassSway = 3.0f;  // degrees
};

}  // namespace mirevale
