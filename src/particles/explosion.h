// Effect systems that sit at one point of the layer, and the explosion.
#pragma once

#include "params/compound.h"
#include "params/scaled.h"
#include "particles/fx_particles.h"

namespace mirevale {

// One explosion cycle in milliseconds: delay, grow, hold, fade, pause.
struct ExplosionPhases {
  float delay = 0, grow = 0, hold = 0, fade = 0, pause = 0;
  float Total() const { return grow + hold + fade + delay + pause; }
};

// The sprite at cycle time e: `scale` times half the sprite size is its half
// width and height (0: not visible); during the delay and the growth the
// particle's fade is set to `fade` as well.
struct ExplosionSprite {
  float scale = 0;
  bool setsFade = false;
  float fade = 1;
};
ExplosionSprite ExplosionAt(const ExplosionPhases& p, float e);

// The two phase ramps the effect reads: first-phase value t1 and third-phase
// progress t3.
float ExplosionFirstPhase(const ExplosionPhases& p, float e);
float ExplosionThirdPhase(const ExplosionPhases& p, float e);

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

  // A DS_FXObj holding a clone.
  std::shared_ptr<DS_ABObj> CreateObject() const override;
  // The effect; a position never placed becomes the layer's centre.
  void LoadEffect() override;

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

  ExplosionPhases Phases() const;
  // A new cycle at once, with the noise offsets from their start.
  void Restart() override;
  // The base's load, the gradient and noise pictures, and one noise draw.
  void LoadEffect() override;
  std::string_view DefaultProgram() const override { return kExplosionEffect.name; }
  // The cycle on real milliseconds: position, size and opacity of the sprite.
  void UpdateParticle(SpriteParticle& p) override;
  // The effect's parameters for this frame.
  void PrepareFrame(DS_2D_Light* layer) override;
  // The next noise offset into noiseCur: reproducible from noiseSeed unless freeNoise.
  void NoiseDraw();

  std::shared_ptr<gfx::Texture> gradientTexture;  // first frame of `picture`
  std::shared_ptr<gfx::Texture> noiseTexture;     // first frame of `overlayPicture`
  Vec2 noisePrev, noiseCur;
  float noiseSecond = 0;  // whole object-time second of the last noise change
  uint32_t noiseDraws = 1;
  float elapsed = 0;  // milliseconds into the cycle
};

}  // namespace mirevale
