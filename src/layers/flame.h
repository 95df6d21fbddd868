// DS_FlameLight: a layer whose picture burns, with a heat haze over the slide.
#pragma once

#include <memory>

#include "effects/fire.h"
#include "scene/layer.h"
#include "store/effect_programs.h"

namespace mirevale {

class DS_FlameLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_FlameLight, 2)

  DS_FlameLight();

  // Switches and drop; the fire's speed (v < 2); the haze; the fire as a
  // nested object (v >= 2; v < 2 carries two pictures that are dropped); then
  // the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void OnResetDevice() override;
  void OnLostDevice() override;
  void FrameMove(float t) override;
  void DrawOwedBackground() override;
  bool OwesOnlyPicture() const override;
  void DrawMargins() override;
  void SetPicturePosition(int mode) override;
  bool NeedsOwnPass() const override { return HazeOn(); }
  // Places the fire over the lower 65 % of the picture (pushed down by
  // `fireDrop`) and the haze over all of it.
  void ReloadPicture();

  const DS_ScreenQuad& FireQuad() const { return fireQuad_; }
  const DS_ScreenQuad& HazeQuad() const { return hazeQuad_; }

  // The heat haze drawn over the finished slide.
  struct Haze {
    DS_ImageFileLink hazeBumpMap{u"common_res.dll", 62};
    DS_HLSLEffectFile hazeEffectFile{u"common_res.dll", kHazeEffect.id};
    MediaSpeedParam hazeSpeed{0.001f, 0.0f, 50};
    UINTSclaleTo<float> hazeStrength{0.002f, 0.0f, 25};
    UINTSclaleTo<float> hazeScale{-0.009f, 1.0f, 88};
  };

  MediaParamT<int> fireEnabled{1};
  MediaParamT<int> hazeEnabled{1};
  MediaParamT<unsigned int> fireDrop{0};  // moves the fire down by 0.005 picture heights each
  DS_FireFX fire;                         // its pattern is picture 7, not the effect's own default
  Haze haze;

 private:
  // Whether the slide is drawn off-screen first and the haze drawn over it: one
  // test for both, so the haze never reads a target nothing was drawn into.
  bool HazeOn() const { return hazeEnabled.value != 0 && hazeEffect_; }
  void SetBandParameters(gfx::Effect& e);
  // The band into fireField_ on our fire program; false without one.
  bool DrawBandField(gfx::Effect& e);
  // Takes the owed picture for the haze to read, with the band drawn into its
  // target for the haze to lay ("FieldDistortBand"); false when the picture was
  // drawn over already or the programs cannot.
  bool TakePictureWithBand();

  DS_ScreenQuad fireQuad_, hazeQuad_;
  std::shared_ptr<gfx::Effect> hazeEffect_;
  std::shared_ptr<gfx::Texture> hazeBump_;
  std::shared_ptr<gfx::Texture> hazeField_;  // the haze's offsets over its quad, at a quarter size
  std::shared_ptr<gfx::Texture> fireField_;  // the fire band over its quad, at half size
  float hazeAspect_ = 1;
};

}  // namespace mirevale
