// Particle systems drawn through an effect program: the effect base, the glow
// and the electric discharge between two points.
#pragma once

#include "gfx/math_types.h"
#include "particles/sprite_prop.h"

namespace mirevale {

class DS_FXParticleSystemCtrl : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_FXParticleSystemCtrl, 1)

  // Section: the effect link, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  DS_HLSLEffectFile effectFile;
};

class DS_GlowEffectCtrl : public DS_FXParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_GlowEffectCtrl, 1)
  MIREVALE_CLONE(DS_GlowEffectCtrl)

  // Section: glow colour, glow strength, then the effect section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaColor glowColor{0};                              // red in the lowest byte
  UINTSclaleTo<float> glowStrength{0.01f, 0.0f, 100};  // percent -> 0..1
};

class DS_DischargeFXConstructor : public DS_GlowEffectCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_DischargeFXConstructor, 1)
  MIREVALE_CLONE(DS_DischargeFXConstructor)

  // A yellow-white additive bolt with an orange glow, drawn by the built-in effect.
  DS_DischargeFXConstructor();
  DS_DischargeFXConstructor(const DS_DischargeFXConstructor&) = default;

  // Section: the end points, jaggedness, style, flip period, morph speed,
  // then the glow section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<Vec3> pointA;  // layer pixels; placed on first load when unset
  MediaParamT<Vec3> pointB;
  UINTSclaleTo<float> jaggedness{0.01f, 0.0f, 50};
  MediaParamT<int> boltStyle{1};  // nonzero: built-in picture 95, zero: 98
  // Seconds between texture flips: stored 0 -> 0.1 s, 100 -> every update.
  UINTSclaleTo<float> flipPeriod{-0.001f, 0.1f, 100};
  UINTSclaleTo<float> morphSpeed{0.1f, 0.0f, 50};
};

}  // namespace mirevale
