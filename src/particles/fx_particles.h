// Particle systems drawn through an effect program: the effect base, the glow
// and the electric discharge between two points.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "gfx/math_types.h"
#include "particles/sprite_array.h"
#include "particles/sprite_prop.h"
#include "store/effect_programs.h"

namespace mirevale {

class DS_2D_Light;

namespace gfx {
class Effect;
class Texture;
}  // namespace gfx

// One segment of a discharge (40 bytes as the shapes keep them).
struct DischargeSegment {
  Vec3 center;
  Vec3 direction;  // unit length
  Vec3 normal;     // unit length, across the line from A to B
  float length = 0;
};

// Lays `list` out as a jagged line from a to b whose segments wander off the
// line by up to `jaggedness` times their perpendicular share; the last one
// always ends at b. `count` is the number of segments the line is meant for.
void BuildDischargeShape(std::vector<DischargeSegment>& list, Vec3 a, Vec3 b, uint32_t count, float jaggedness);
// old + s * (next - old), field by field.
DischargeSegment BlendSegments(const DischargeSegment& old, const DischargeSegment& next, float s);
// The glow's "BlendColor": the colour's bytes / 255 (red the lowest) and the strength.
Vec4 GlowBlendColor(uint32_t color, float strength);

class DS_FXParticleSystemCtrl : public DS_ParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_FXParticleSystemCtrl, 1)

  // Section: the effect link, then the sprite section.
  void Visit(Archive& ar, uint32_t version) override;

  // Loads `effect` from `effectFile`, shared through the store; an effect we
  // have no program for falls back to the class's own program.
  virtual void LoadEffect();
  virtual std::string_view DefaultProgram() const { return {}; }
  // Once a frame: the glow family before its particles move (layer null), the
  // positioned family before it is drawn.
  virtual void PrepareFrame(DS_2D_Light* layer) {}

  DS_HLSLEffectFile effectFile;
  std::shared_ptr<gfx::Effect> effect;  // none until loaded, or when it does not load
};

class DS_GlowEffectCtrl : public DS_FXParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_GlowEffectCtrl, 1)
  MIREVALE_CLONE(DS_GlowEffectCtrl)

  // Section: glow colour, glow strength, then the effect section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaColor glowColor{0};                              // red in the lowest byte
  UINTSclaleTo<float> glowStrength{0.01f, 0.0f, 100};  // percent -> 0..1

  // A DS_GlowingObj holding a clone.
  std::shared_ptr<DS_ABObj> CreateObject() const override;
  // The effect, the glow shape (first frame of the overlay picture) and the sprite.
  void LoadEffect() override;
  std::string_view DefaultProgram() const override { return kGlowEffect.name; }

  std::shared_ptr<gfx::Texture> glowTexture;
  std::shared_ptr<gfx::Texture> spriteTexture;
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

  MediaParamT<Vec3> pointA;  // layer pixels
  MediaParamT<Vec3> pointB;
  UINTSclaleTo<float> jaggedness{0.01f, 0.0f, 50};
  MediaParamT<int> boltStyle{1};  // nonzero: built-in picture 95, zero: 98
  // Seconds between texture flips: stored 0 -> 0.1 s, 100 -> every update.
  UINTSclaleTo<float> flipPeriod{-0.001f, 0.1f, 100};
  UINTSclaleTo<float> morphSpeed{0.1f, 0.0f, 50};

  // The bolt picture by style, the glow textures, and the end points when the
  // discharge was never placed: 100 pixels in from the top left and bottom right.
  void LoadEffect() override;
  // Both shapes for `count` segments.
  void SpawnParticle(SpriteParticle& p) override;
  // Particle k is segment k, blended from the old to the new shape.
  void UpdateParticle(SpriteParticle& p) override;
  // Every 0.1 object time the new shape becomes the old one and a new one is made.
  void PrepareFrame(DS_2D_Light* layer) override;

  std::vector<DischargeSegment> boltOld, boltNew;
  uint32_t segmentIndex = 0;  // the segment the next updated particle takes
  float morphStart = 0;       // object time of the last re-shaping

 private:
  void Reshape(std::vector<DischargeSegment>& list);
};

// [SECTION] Render objects
// Glow systems: the glow shapes go into a 512 x 512 target that is laid over
// the layer's picture, then the sprites are drawn on top.
class DS_GlowingObj : public DS_ABObj, public ParticleGeomArray {
 public:
  explicit DS_GlowingObj(std::unique_ptr<DS_GlowEffectCtrl> clone);

  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;

  std::shared_ptr<gfx::Texture> glowTarget;

 private:
  DS_GlowEffectCtrl* glow_;
};

// Positioned effect systems (explosion, text): the sprite quads drawn through
// the clone's effect after the clone has set it up for the frame.
class DS_FXObj : public DS_ABObj, public ParticleGeomArray {
 public:
  explicit DS_FXObj(std::unique_ptr<DS_FXParticleSystemCtrl> clone);

  void Render(DS_2D_Light& layer) override;
  void FrameMove(float t) override;

 private:
  DS_FXParticleSystemCtrl* fx_;
};

}  // namespace mirevale
