// DS_GlassBallLight: the whole slide shown inside a glass ball.
#pragma once

#include <memory>

#include "gfx/math_types.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class DS_GlassBallLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_GlassBallLight, 1)

  // Pictures, scroll speed, ball placement, switches, gradient, then the
  // DS_2D_Light section. `plainMode` is not stored.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void OnResetDevice() override;
  void OnLostDevice() override;
  void Resize(int width, int height) override;
  void SetPicturePosition(int mode) override;
  void FrameMove(float t) override;
  void DrawMargins() override;
  bool NeedsOwnPass() const override { return plainMode.value == 0; }

  // The ball's distance d, refraction scale R, sway offset k and sway factor q.
  struct Geometry {
    float d = -600, R = 1, k = 0, q = 0;
  };
  static Geometry BallGeometry(unsigned size, unsigned magnification, float sx, float sy);
  const Geometry& geometry() const { return geometry_; }
  float sway() const { return sway_; }

  DS_ImageFileLink highlight1{u"common_res.dll", 58};
  DS_ImageFileLink highlight2{u"common_res.dll", 59};
  DS_ImageFileLink standPicture{u"common_res.dll", 60};
  DS_ImageFileLink ballPicture{u"common_res.dll", 5};  // the background when usePicture is 1
  UINTSclaleTo<float> scrollSpeed{0.02f, 1.0f, 0};
  MediaParamTB<Point> ballOffset{Point{0, 0}};  // layer pixels from the default place
  MediaParamT<unsigned int> ballSize{100};      // percent
  MediaParamT<unsigned int> magnification{0};
  MediaParamT<int> plainMode{0};  // nonzero: behave like the base layer
  MediaParamT<int> showHighlight1{1};
  MediaParamT<int> showHighlight2{1};
  MediaParamT<int> showStand{0};
  MediaParamT<int> usePicture{0};
  MediaParamT<int> motion{3};  // 0 none, 1 and 2 scroll, 3 sway
  MediaColor gradientTop{0};
  MediaColor gradientBottom{0};

 private:
  struct Placement {
    Matrix world, view, projection, texture;
  };
  Placement PlaceBall(bool refracted) const;
  void Layout();
  void MakeMaps();
  void DrawScreenQuad(gfx::Texture* texture, float l, float t, float r, float b, float u0 = 0, float u1 = 1);
  void DrawBall(const Placement& p);

  std::shared_ptr<gfx::Texture> bump_, ring_, gradient_, background_pic_;
  std::shared_ptr<gfx::Texture> highlight1_, highlight2_, stand_;
  uint32_t ballPictureWidth_ = 0, ballPictureHeight_ = 0;
  Geometry geometry_;
  float sway_ = 0;
  int pm_ = 1;
  // Background layout: ball scales and offsets, covered fractions, the
  // background's rectangle in back-buffer pixels.
  float sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0, fx_ = 1, fy_ = 1;
  float bgLeft_ = 0, bgTop_ = 0, bgRight_ = 0, bgBottom_ = 0;
  float scrollShift_ = 0;
};

}  // namespace mirevale
