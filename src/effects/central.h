// Effects that act about a centre: expand, radial wave, rotation and bend.
#pragma once

#include "effects/effect_base.h"

namespace mirevale {

// A centre point over the effect base. Not a document class.
class DS_CentralBased : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_CentralBased, 1)

  // Section: the centre (three floats, straight into the value), then the
  // DS_FX_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<Vec3> center;  // layer pixels

  // The centre in texture units of the scene size.
  Vec2 CenterUv() const;

 protected:
  // The centre starts in the middle of the scene size known at construction.
  explicit DS_CentralBased(const FxDefaults& d);
  DS_CentralBased(const DS_CentralBased&) = default;
};

// The picture swells out from and shrinks back to the centre.
class DS_ExpandFX : public DS_CentralBased {
 public:
  MIREVALE_STORED_CLASS(DS_ExpandFX, 1)
  MIREVALE_CLONE(DS_ExpandFX)

  DS_ExpandFX();

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> outAmount{0.005f, 0.0f, 50};
  UINTSclaleTo<float> inAmount{0.005f, 0.0f, 0};
  MediaParamT<int> mode{0};  // 0 triangle wave, otherwise sine

  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;

  float value = 0;  // from -inAmount to outAmount
};

// Rings travelling outwards or inwards from the centre.
class DS_RadialWaveFX : public DS_CentralBased {
 public:
  MIREVALE_STORED_CLASS(DS_RadialWaveFX, 2)
  MIREVALE_CLONE(DS_RadialWaveFX)

  DS_RadialWaveFX();

  // Own fields only from v >= 2 (a version-1 document keeps the defaults).
  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> amplitude{0.00025f, 0.0f, 50};
  UINTSclaleTo<float> frequency{0.0001f, 0.001f, 50};
  UINTSclaleTo<float> backgroundZoom{1.0f, 25.0f, 50};
  MediaParamT<int> outward{0};

  void RenderEffect(DS_2D_Light& layer) override;
};

// The picture turns about the centre, optionally on an elliptical path.
class DS_RotationFX : public DS_CentralBased {
 public:
  MIREVALE_STORED_CLASS(DS_RotationFX, 1)
  MIREVALE_CLONE(DS_RotationFX)

  DS_RotationFX();

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> stretch{0.001f, 0.0f, 0};
  MediaParamT<unsigned int> angle{0};  // degrees
  MediaParamT<int> reverse{0};

  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;
  // The upper-left 2 x 2 of the turn about the ellipse, row by row
  // ("coord_transf"); a stretch of 0 counts as 1.
  void CoordTransform(float out[4]) const;

  float turn = 0;  // radians
};

// The picture bends about the centre by an oscillating angle.
class DS_BendFX : public DS_CentralBased {
 public:
  MIREVALE_STORED_CLASS(DS_BendFX, 1)
  MIREVALE_CLONE(DS_BendFX)

  DS_BendFX();

  void Visit(Archive& ar, uint32_t version) override;

  UINTSclaleTo<float> forwardAngle{0.002f, 0.0f, 0};
  UINTSclaleTo<float> backAngle{0.002f, 0.0f, 0};
  UINTSclaleTo<float> bend{0.02f, 0.0f, 0};
  MediaParamT<int> mode{0};  // 1 adds noise to the angle

  // The centre's base, then the 2 x 2 grid over `quad`.
  void CreateDeviceObjects(std::shared_ptr<gfx::Texture> mask) override;
  void FrameMove(float t) override;
  void RenderEffect(DS_2D_Light& layer) override;
  // Its own grid over its quad, except over a copy of the background.
  bool DrawsWholePicture() const override { return backgroundCopy.value != 0; }

  float bendAngle = 0;
};

}  // namespace mirevale
