// DS_LightningGN: lightning bolts between the string generator's two points.
// Widths and lengths are in layer pixels, times in milliseconds.
#pragma once

#include <numbers>

#include "generators/bolt.h"
#include "generators/particle_generator.h"
#include "store/effect_programs.h"

namespace mirevale {

class DS_LightningGN : public DS_StringGenerator {
 public:
  MIREVALE_STORED_CLASS(DS_LightningGN, 1)
  MIREVALE_CLONE(DS_LightningGN)

  // Own fields (the scaled ones through the notifying setter), then the
  // DS_StringGenerator section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<unsigned int> coreWidth;    // core strip width at node width 1
  MediaParamT<unsigned int> generations;  // subdivision passes of the main bolt
  // Largest sideways displacement of a new midpoint, relative to its segment.
  UINTSclaleTo<float> jitter{0.004f, 0.0f, 0};
  MediaParamT<unsigned int> boltSeed;
  // Branch length relative to the distance from its node to the end.
  UINTSclaleTo<float> branchLength{0.01f, 0.0f, 0};
  // Radians off the direction to the end; stored 100 is a right angle.
  UINTSclaleTo<float> branchAngle{std::numbers::pi_v<float> / 200.0f, 0.0f, 0};
  // Node width at the far end of a bolt: stored 0 keeps the full width, 100 gives 0.
  UINTSclaleTo<float> taper{-0.01f, 1.0f, 0};
  MediaParamT<unsigned int> branchesLevel1;
  MediaParamT<unsigned int> branchesLevel2;
  MediaParamT<unsigned int> branchesLevel3;
  MediaParamT<unsigned int> growTime;
  MediaParamT<unsigned int> fadeTime;
  MediaParamT<unsigned int> holdTime;
  MediaParamT<unsigned int> pauseMin, pauseMax;
  MediaParamT<unsigned int> delayMin, delayMax;
  UINTSclaleTo<float> flicker{0.01f, 0.0f, 0};  // flicker amount during the hold
  MediaParamT<unsigned int> glowWidth;          // glow strip and spot width at node width 1
  MediaParamT<int> freeRandom;                  // nonzero: not reseeded for each bolt

  // The cycle starts again; the bolt stays.
  void Restart() override;
  // Builds a bolt, draws this cycle's pause and delay; three meshes: core,
  // glow strip, glow spots.
  void SetUp(DS_ParticlesObj& obj) override;
  // Advances the cycle by the frame step (not clamped), makes a new bolt when
  // the cycle is over, and fills the meshes.
  void Update(float t, DS_ParticlesObj& obj) override;
  // Glow through the target onto the layer by `blendMode`, then the core.
  void Draw(DS_2D_Light& layer, DS_ParticlesObj& obj) override;
  std::string_view DefaultProgram() const override { return kLightningEffect.name; }

  BoltShape Shape() const;
  FlashPhases Phases() const;
  // A new main bolt from pointA to pointB (same shape each time unless freeRandom).
  void BuildNewBolt();
  // Quads per mesh for the current bolt: core (segments and caps), glow strip, spots.
  uint32_t CoreQuads() const { return segments_ + 2 * bolts_; }
  uint32_t GlowQuads() const { return segments_; }
  uint32_t SpotQuads() const { return 2 * bolts_; }
  // Writes the three meshes for the current bolt and brightness.
  void FillMeshes(DS_ParticlesObj& obj);

  Bolt bolt;
  float cycleTime = 0;  // milliseconds
  float lastTime = 0;   // seconds
  uint32_t pause = 0;
  uint32_t delay = 0;

 private:
  void DrawPauseAndDelay();
  uint32_t segments_ = 0, bolts_ = 0;
};

}  // namespace mirevale
