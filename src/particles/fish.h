// Swimming sprites: fish, and the bird and ghost variants.
#pragma once

#include "particles/sprite_prop.h"

namespace mirevale {

class DS_FishConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_FishConstructor, 1)
  MIREVALE_CLONE(DS_FishConstructor)

  // Section: the two speed limits, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  // A random place and speed, facing the way it swims.
  void SpawnParticle(SpriteParticle& p) override;
  // Straight on; turns once fully out at the sides and on touching the top
  // or bottom; may change speed once a second of frame time.
  void UpdateParticle(SpriteParticle& p) override;

  float maxSpeedX = 80.0f;  // pixels per object time unit
  float maxSpeedY = 50.0f;
};

class DS_BirdConstructor : public DS_FishConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_BirdConstructor, 1)
  MIREVALE_CLONE(DS_BirdConstructor)

  // Section: nothing of its own, then the fish section.
  void Visit(Archive& ar, uint32_t version) override;
  // The fish's update with speed floors: birds never hover.
  void UpdateParticle(SpriteParticle& p) override;
};

class DS_GhostConstructor : public DS_FishConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_GhostConstructor, 1)
  MIREVALE_CLONE(DS_GhostConstructor)

  // Slower, half transparent and fading.
  DS_GhostConstructor();
  DS_GhostConstructor(const DS_GhostConstructor&) = default;

  // Section: nothing of its own, then the fish section.
  void Visit(Archive& ar, uint32_t version) override;
  // The fish's spawn with a random fade.
  void SpawnParticle(SpriteParticle& p) override;
  // The fish's update; fades in and out and reappears elsewhere.
  void UpdateParticle(SpriteParticle& p) override;
};

}  // namespace mirevale
