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

  // Centres a never placed object on the layer, then a static sprite array.
  std::shared_ptr<DS_ABObj> CreateObject() const override;
  bool IsStaticFamily() const override { return true; }
  // At the centre, turned by objectAngle; records the bounding box.
  void SpawnParticle(SpriteParticle& p) override;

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

  // Shears the picture about the middle of its bottom edge.
  void UpdateParticle(SpriteParticle& p) override;

  float swayAngle = 1.5f;    // degrees
};

class DS_DischargeConstructor : public DS_StatObjConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_DischargeConstructor, 1)
  MIREVALE_CLONE(DS_DischargeConstructor)

  // Section: nothing of its own, then the static-object section.
  void Visit(Archive& ar, uint32_t version) override;
  // A random strip frame other than the current one.
  int32_t NextStripFrame(int32_t index) const override;
};

class DS_GrassConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_GrassConstructor, 1)
  MIREVALE_CLONE(DS_GrassConstructor)

  // Section: the sway amplitude, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  // A blade on the bottom edge, random phase, half of them mirrored.
  void SpawnParticle(SpriteParticle& p) override;
  // Sway in a wave travelling across the layer, foot fixed.
  void UpdateParticle(SpriteParticle& p) override;

  float grassSway = 3.0f;  // degrees
};

}  // namespace mirevale
