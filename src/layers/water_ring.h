// DS_WaterRingLight: the picture seen through a simulated water surface with
// raindrop rings.
#pragma once

#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class DS_WaterRingLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_WaterRingLight, 2)

  // v >= 2: the simulation settings (direct) and the three scaled values
  // (notifying); always `refractScene`; then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<int> refractScene{0};  // 1: the water shows the finished slide
  MediaParamT<unsigned int> waveGain{0};
  MediaParamT<unsigned int> rowDensity{0};
  MediaParamT<unsigned int> columnDensity{0};
  MediaParamT<unsigned int> dropStrength{50};
  MediaParamT<unsigned int> damping{50};
  MediaParamT<unsigned int> refractionDepth{20};
  UINTSclaleTo<float> dropRate{1.0f / 60.0f, 0.0f, 30};  // drops per second
  UINTSclaleTo<float> specularLevel{0.01f, 0.0f, 90};
  UINTSclaleTo<float> specularPower{0.79999995f, 0.0f, 50};
};

}  // namespace mirevale
