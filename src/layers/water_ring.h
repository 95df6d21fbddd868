// DS_WaterRingLight: the picture seen through a simulated water surface with
// raindrop rings.
#pragma once

#include <memory>

#include "gfx/math_types.h"
#include "layers/water_surface.h"
#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class DS_WaterRingLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_WaterRingLight, 2)

  // v >= 2: the simulation settings (direct) and the three scaled values
  // (notifying); always `refractScene`; then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void OnResetDevice() override;
  void OnLostDevice() override;
  void Resize(int width, int height) override;
  void FrameMove(float t) override;
  void DrawBackground(int pass) override;
  void DrawMargins() override;
  void DrawFadeQuad(const FadeQuad* quad) override;
  bool NeedsOwnPass() const override { return refractScene.value == 1; }

  // The surface values derived from the parameters (gain, strength, damping, depth).
  void ApplySettings();
  WaterSurface& surface() { return *surface_; }
  static constexpr Vec3 kEye{0, 120, 0};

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

 private:
  void SizeGrid();
  void DrawWater(gfx::Texture* texture);

  std::unique_ptr<WaterSurface> surface_ = std::make_unique<WaterSurface>();
  Matrix camera_, view_, projection_;
  float lastDrop_ = 0;
  int storedWidth_ = 0, storedHeight_ = 0;
};

}  // namespace mirevale
