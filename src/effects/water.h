// Effects that run one program over the whole picture: water, waves,
// underwater and light.
#pragma once

#include "effects/effect_base.h"
#include "params/media_control.h"

namespace mirevale {

// A water surface: a bump map scrolled along the flow direction.
class DS_WaterFX : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_WaterFX, 1)
  MIREVALE_CLONE(DS_WaterFX)

  DS_WaterFX();
  // Copies every member, recomputes the flow and binds the angle anew.
  DS_WaterFX(const DS_WaterFX& o);
  DS_WaterFX& operator=(const DS_WaterFX&) = delete;

  // Own fields (the angle straight into its value, so the flow is not
  // recomputed on reading), then the DS_FX_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> planeValue{0.0001f, 0.0f, 20};
  UINTSclaleTo<float> bumpRotation{0.001f, 0.0f, 20};
  UINTSclaleTo<float> direction2Factor{0.00025f, 0.0f, 20};
  UINTSclaleTo<float> direction1Divisor{0.0005f, 0.001f, 20};
  MediaParamT<unsigned int> angle{40};  // degrees
  UINTSclaleTo<float> shadows{0.01f, 0.0f, 0};
  UINTSclaleTo<float> lightHeight{0.1f, 0.0f, 0};
  MediaColor color{0x00FFFFFFu};
  DS_ImageFileLink bumpMap{u"common_res.dll", 89};

  // The bump map, then the effect and mask.
  void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) override;
  // The clock, then the bump rotation.
  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;

  Vec2 flow;  // (cos, sin) of the angle
  std::shared_ptr<gfx::Texture> bumpTexture;
  float bumpTrans[4] = {0, 0, 0, 0};  // "BampTrans": the bump map's turn, scaled

 private:
  void UpdateFlow();
  ControlList controls_;
};

// Waves travelling in one direction.
class DS_WavesFX : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_WavesFX, 1)
  MIREVALE_CLONE(DS_WavesFX)

  DS_WavesFX();
  // Copies every member, recomputes both vectors and binds anew.
  DS_WavesFX(const DS_WavesFX& o);
  DS_WavesFX& operator=(const DS_WavesFX&) = delete;

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> amplitude{0.00025f, 0.0f, 50};
  UINTSclaleTo<float> frequency{0.0005f, 0.001f, 50};
  MediaParamT<unsigned int> angle{0};  // degrees
  MediaParamT<int> alongDirection{0};

  void RenderEffect(DS_2D_Light& layer) override;

  Vec2 direction;   // travel direction, turned by 360 - angle
  Vec2 directionN;  // displacement direction: across, or along when alongDirection is set

 private:
  void UpdateDirections();
  ControlList controls_;
};

// The underwater distortion. Not a document class: the underwater layer keeps
// one and stores it as a section of its own.
class DS_UnderwaterFX : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_UnderwaterFX, 1)
  MIREVALE_CLONE(DS_UnderwaterFX)

  DS_UnderwaterFX();

  // Amplitude and frequency (notifying), then the DS_FX_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> amplitude{0.000125f, 0.0f, 50};
  UINTSclaleTo<float> frequency{0.002f, 0.001f, 50};

  void RenderEffect(DS_2D_Light& layer) override;
};

// A brightness multiplier that pulses, blinks or flickers.
class DS_LightFX : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_LightFX, 1)
  MIREVALE_CLONE(DS_LightFX)

  DS_LightFX();

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> intensity{0.01f, 0.0f, 40};
  MediaParamT<int> mode{0};  // 0 pulse, 1 blink, 2 or more flicker

  void RenderEffect(DS_2D_Light& layer) override;
  // The brightness factor sent as "multiplier" at the current effect time.
  float Multiplier() const;
};

// The values the water effect derives from its plane value: e (clamped away
// from 0, where k would divide by zero), k = 2 / e - 1, h = (sqrt(k) + k) / (k - 1).
struct WaterPlane {
  float e, k, h;
};
WaterPlane ComputeWaterPlane(float planeValue);

}  // namespace mirevale
