// FakeLake2D: the lowest part of the picture becomes a lake mirroring the
// band above it.
#pragma once

#include "effects/guid_picture_ref.h"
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
};

}  // namespace mirevale
