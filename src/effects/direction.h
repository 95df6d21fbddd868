// Effects that act along a direction: move and waterfall.
#pragma once

#include <vector>

#include "effects/effect_base.h"
#include "params/media_control.h"

namespace mirevale {

// A strength and a direction angle over the effect base. Not a document class.
class DS_DirectionBased : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_DirectionBased, 1)

  // Section: strength (notifying), angle (straight into its value), then the
  // DS_FX_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> strength;
  MediaParamT<unsigned int> angle{0};  // degrees

  Vec2 direction;  // (1, 0) turned by 360 - angle

 protected:
  DS_DirectionBased(const FxDefaults& d, float strengthScale, unsigned int strengthValue);
  // Copies every member, recomputes the direction and binds the angle anew.
  DS_DirectionBased(const DS_DirectionBased& o);
  DS_DirectionBased& operator=(const DS_DirectionBased&) = delete;

 private:
  void UpdateDirection();
  ControlList controls_;
};

// Shifts the background back and forth along the direction.
class DS_MoveFX : public DS_DirectionBased {
 public:
  MIREVALE_STORED_CLASS(DS_MoveFX, 2)
  MIREVALE_CLONE(DS_MoveFX)

  DS_MoveFX();
  DS_MoveFX(const DS_MoveFX&) = default;

  // Mode; back strength (v >= 2); the DS_DirectionBased section. A version-1
  // document swings symmetrically: the back strength takes over the strength.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<int> mode{0};  // 1 noise movement, otherwise sine
  UINTSclaleTo<float> backStrength{0.0002f, 0.0f, 0};

  // The clock, then the displacement along the direction.
  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;

  Vec2 displacement;  // "Direction", in texture units
};

// Colour waves and a scrolling noise over the effect's own grid.
class DS_WaterfallFX : public DS_DirectionBased {
 public:
  MIREVALE_STORED_CLASS(DS_WaterfallFX, 1)
  MIREVALE_CLONE(DS_WaterfallFX)

  DS_WaterfallFX();
  DS_WaterfallFX(const DS_WaterfallFX&) = default;

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> translucency{-0.01f, 1.0f, 0};
  MediaParamT<unsigned int> layerCount{0};
  UINTSclaleTo<float> noiseAmplitude{0.0001f, 0.0f, 0};  // an integer of 0 switches the noise pass off
  UINTSclaleTo<float> spareValue{1.0f, 0.0f, 0};
  UINTSclaleTo<float> threshold{-0.001f, 1.0f, 0};
  DS_ImageFileLink noiseMap;
  MediaColor baseColor{0};
  MediaParamT<int> hidden{0};

  // Layer entries (sized once, here), the noise picture, the effect, the
  // 2 x 2 grid over `quad`.
  void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) override;
  // The clock, then every layer's shift and weight and the noise scroll.
  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;
  bool DrawsWholePicture() const override { return false; }  // its own grid, blended

  struct WaveLayer {
    float shiftX = 0, shiftY = 0, translucency = 0;
  };
  std::vector<WaveLayer> layers;
  std::shared_ptr<gfx::Texture> noiseTexture;
  Vec2 noiseShift;
};

}  // namespace mirevale
