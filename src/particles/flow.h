// Flowing sprites (ships, leaves, clouds) and the rain preset.
#pragma once

#include "gfx/math_types.h"
#include "params/media_control.h"
#include "particles/sprite_prop.h"
#include "scene/bound_control.h"

namespace mirevale {

class DS_FlowConstructor : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_FlowConstructor, 4)
  MIREVALE_CLONE(DS_FlowConstructor)

  DS_FlowConstructor();
  // Copies every stored member; the copy listens to its own angle and computes
  // its vectors from its own values at once.
  DS_FlowConstructor(const DS_FlowConstructor& o);

  // Section: angle, wander, wander rate, speed, orientation (v >= 2), the four
  // edge sections (v >= 4), then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  // A random place in the rectangle, direction signs (1, 1), a random wander.
  void SpawnParticle(SpriteParticle& p) override;
  // Travel plus wander, the edge controls (top, bottom, left, right: the first
  // that takes the particle wins), orientation, wander changes, colour.
  void UpdateParticle(SpriteParticle& p) override;

  MediaParamT<unsigned int> flowAngle{0};  // degrees: 0 right, 90 up, 180 left, 270 down
  MediaFloat<unsigned int> wander{3.0f, 0.0f, 0};
  MediaFloat<unsigned int> wanderRate{0.25f, 0.0f, 0};
  float flowSpeed = 0;
  // 0 upright, 1 turned with the travel, 2 mirrored moving left, 3 flipped moving up.
  MediaParamT<int> orientation{0};
  DS_BoundControl bounds[4];  // top, bottom, left, right

  // Derived from flowAngle and flowSpeed by the angle listener.
  Vec4 direction;
  Vec4 side;
  Matrix directionMatrix;

 protected:
  // Axes for orientations 0 and 1 (2 and 3 are set by the update).
  void Orient(SpriteParticle& p) const;

 private:
  // One edge control; true when it handles the particle this update.
  bool EdgeStep(int32_t edge, SpriteParticle& p);
  void OnAngle(unsigned int degrees);
  void BindBounds();

  DS_FunLightCtrl<unsigned int, DS_FlowConstructor> angleListener{this, &DS_FlowConstructor::OnAngle};
};

class DS_RainConstructor : public DS_FlowConstructor {
 public:
  MIREVALE_STORED_CLASS(DS_RainConstructor, 1)
  MIREVALE_CLONE(DS_RainConstructor)

  DS_RainConstructor();
  DS_RainConstructor(const DS_RainConstructor&) = default;

  // Section: nothing of its own, then the flow section.
  void Visit(Archive& ar, uint32_t version) override;

  // The flow's spawn, a random fade, and the drop turned a quarter more.
  void SpawnParticle(SpriteParticle& p) override;
  // The flow's update on an opaque drop (its own fade kept aside), then the
  // drop flickers and is placed anew when it fades out.
  void UpdateParticle(SpriteParticle& p) override;

  // Turns the drops' axes a quarter turn more (270 degrees about z).
  Matrix rainMatrix;
};

}  // namespace mirevale
