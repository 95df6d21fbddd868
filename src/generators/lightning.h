// DS_LightningGN: lightning bolts between the string generator's two points.
// Widths and lengths are in layer pixels, times in milliseconds.
#pragma once

#include <numbers>

#include "generators/particle_generator.h"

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
};

}  // namespace mirevale
