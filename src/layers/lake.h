// FakeLake2D: the lowest part of the picture becomes a lake mirroring the
// band above it.
#pragma once

#include <array>
#include <memory>

#include "scene/guid_picture_ref.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class FakeLake2D : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(FakeLake2D, 2)

  // v >= 2: the parameters (in an order of their own); always the bump
  // picture reference; then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  void CreateResources() override;
  void OnResetDevice() override;
  void FrameMove(float t) override;
  void DrawBackground(int pass) override;
  // Rebuilds the picture copy and the lake's geometry from the picture.
  void ReloadPicture();

  // Lake mesh vertex: position, bump coordinates, mirror coordinates (28 bytes).
  struct LakeVertex {
    float x, y, z, bu, bv, mu, mv;
  };
  struct TintVertex {
    float x, y, z;
    uint32_t argb;
  };
  // The geometry for a picture of wp x hp pixels with the current parameters.
  struct Geometry {
    std::array<LakeVertex, 6> lake{};
    std::array<TintVertex, 4> tint{}, haze{};
  };
  Geometry LakeGeometry(float wp, float hp) const;
  // The bump-environment matrix (00, 01, 10, 11) for the current ripple time.
  const std::array<float, 4>& BumpMatrix() const { return bumpMatrix_; }
  gfx::Texture* PictureCopy() const { return pictureCopy_.get(); }

  MediaSpeedParam rippleSpeed{0.02f, 0.0f, 50};
  UINTSclaleTo<float> bumpExtent{0.01f, 0.0f, 100};
  UINTSclaleTo<float> lakeHeight{-0.005f, 0.5f, 25};  // fraction of the picture height
  UINTSclaleTo<float> bumpFade{0.01f, 0.0f, 100};     // kept; nothing uses it
  UINTSclaleTo<float> tintAlpha{0.008f, 0.0f, 31};    // tint opacity at the bottom edge
  UINTSclaleTo<float> tintFalloff{0.01f, 0.0f, 58};   // waterline opacity = tintAlpha * (1 - this)
  MediaParamT<unsigned int> bumpAmplitude{25};        // kept; nothing uses it
  MediaParamT<unsigned int> hazeHeight{7};            // picture pixels
  MediaParamT<int> copySize{1};                       // picture copy of 128 * 2^(n mod 32) pixels
  MediaColor tintColor{0x00408000u};
  DS_GuidPictureRef bumpRef;

 private:
  void BumpStages();

  Geometry geometry_;
  std::array<float, 4> bumpMatrix_{0.04f, 0, 0, 0.04f};
  std::shared_ptr<gfx::Texture> pictureCopy_, bumpTexture_;
};

}  // namespace mirevale
