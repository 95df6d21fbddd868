// Atmospheric particle systems: fog, lightning flashes, god rays, sparkles.
#pragma once

#include "particles/sprite_prop.h"

namespace mirevale {

class DS_FogConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_FogConstructor, 1)
  MIREVALE_CLONE(DS_FogConstructor)

  // Translucent patches that fade between 0.2 and 1.
  DS_FogConstructor();
  DS_FogConstructor(const DS_FogConstructor&) = default;

  // Section: the two speed limits, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;
  // Drifts with its centre kept inside, turning slowly and fading.
  void SpawnParticle(SpriteParticle& p) override;
  void UpdateParticle(SpriteParticle& p) override;

  float maxSpeedX = 40.0f;
  float maxSpeedY = 40.0f;
};

class DS_LightingConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_LightingConstructor, 1)
  MIREVALE_CLONE(DS_LightingConstructor)

  // Flashes add light: additive blending by default.
  DS_LightingConstructor();
  DS_LightingConstructor(const DS_LightingConstructor&) = default;

  // Section: the sprite section only.
  void Visit(Archive& ar, uint32_t version) override;
  // Dark until a flash lights it somewhere new; it decays and flickers.
  void SpawnParticle(SpriteParticle& p) override;
  void UpdateParticle(SpriteParticle& p) override;
};

class DS_GodRayConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_GodRayConstructor, 1)
  MIREVALE_CLONE(DS_GodRayConstructor)

  // Section: the slant, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;
  // A layer-tall slanted ray that wanders sideways and fades in and out.
  void SpawnParticle(SpriteParticle& p) override;
  void UpdateParticle(SpriteParticle& p) override;

  MediaParamT<unsigned int> rayAngle{80};  // degrees, 90 upright
};

class DS_SparkleConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_SparkleConstructor, 1)
  MIREVALE_CLONE(DS_SparkleConstructor)

  // Section: the sprite section only.
  void Visit(Archive& ar, uint32_t version) override;
  // Drifts, pulses in size with its fade and reappears when it fades out.
  void SpawnParticle(SpriteParticle& p) override;
  void UpdateParticle(SpriteParticle& p) override;
};

}  // namespace mirevale
