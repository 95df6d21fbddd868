// Effect systems that sit at one point of the layer, and the explosion.
#pragma once

#include "params/compound.h"
#include "params/scaled.h"
#include "particles/fx_particles.h"

namespace mirevale {

// Adds only its own (empty) section between the effect base and the
// positioned systems.
class DS_BaseFXCtrl : public DS_FXParticleSystemCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_BaseFXCtrl, 1)

  // Section: nothing of its own, then the effect section.
  void Visit(Archive& ar, uint32_t version) override;
};

class DS_StatBaseFXCtrl : public DS_BaseFXCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_StatBaseFXCtrl, 2)

  // Placed at the middle of the layer as it is now.
  DS_StatBaseFXCtrl();
  DS_StatBaseFXCtrl(const DS_StatBaseFXCtrl&) = default;

  // Section: the position, the text box (v > 1), then the DS_BaseFXCtrl section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<Vec3> fxPosition;  // layer pixels
  // Text box in pixels (static text only); 0 for sections of version 1.
  MediaParamT<unsigned int> boxHeight;
  MediaParamT<unsigned int> boxWidth;
};

class DS_ExplosionConstructor : public DS_StatBaseFXCtrl {
 public:
  MIREVALE_STORED_CLASS(DS_ExplosionConstructor, 1)
  MIREVALE_CLONE(DS_ExplosionConstructor)

  DS_ExplosionConstructor();
  // Copies every stored member; the copy of the direction recomputes its axes
  // from the stored angle.
  DS_ExplosionConstructor(const DS_ExplosionConstructor&) = default;

  // Section: noise parameters, the cycle times, seed and colour, then the
  // positioned-effect section.
  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> noiseA{-0.01f, 1.0f, 21};
  UINTSclaleTo<float> noiseB{0.01f, 0.0f, 15};
  UINTSclaleTo<float> noiseC{0.01f, 0.0f, 42};
  MediaDirection noiseDirection{0};
  MediaSpeedParam noiseSpeed{0.005f, 0.0f, 50};
  // Cycle phases in milliseconds: delay, grow, hold, fade, pause.
  MediaParamT<unsigned int> growTime;
  MediaParamT<unsigned int> holdTime;
  MediaParamT<unsigned int> fadeTime;
  MediaParamT<unsigned int> startDelay;
  MediaParamT<unsigned int> pauseTime;
  MediaParamT<unsigned int> noiseSeed;
  MediaParamT<int> freeNoise;  // nonzero: offsets are not reproducible
  MediaColor explosionColor{0};
};

}  // namespace mirevale
