// DS_FX_Constructor: the stored base of every screen-space effect.
#pragma once

#include "params/file_link.h"
#include "effects/guid_picture_ref.h"
#include "gfx/math_types.h"
#include "params/compound.h"
#include "params/scaled.h"
#include "scene/constructor.h"

namespace mirevale {

// What an effect class changes of the base defaults.
struct FxDefaults {
  uint32_t effectId = 0;  // raw-data resource of "common_res.dll"; 0: no default effect
  float speedScale = 1.0f;
  unsigned int speedValue = 0;
  unsigned int scaleValue = 50;
};

class DS_FX_Constructor : public DS_ABObj_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_FX_Constructor, 3)

  // Section: speed, background copy, mask, effect file; scale (v >= 2);
  // quad and reserved (v >= 3); then the DS_ABObj_Constructor section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaSpeedParam speed;  // its total is the effect time
  MediaParamT<int> backgroundCopy{0};
  DS_HLSLEffectFile effectFile;
  UINTSclaleTo<float> scale{0.02f, 0.0f, 50};
  MediaQuad quad;  // corners of the effect's own grid, in layer pixels
  MediaParamTB<int> reserved{0};
  DS_GuidPictureRef maskRef;

 protected:
  explicit DS_FX_Constructor(const FxDefaults& d);
  DS_FX_Constructor(const DS_FX_Constructor&) = default;
  DS_FX_Constructor& operator=(const DS_FX_Constructor&) = default;
};

// The unit vector (1, 0) turned about z by `degrees` taken as unsigned
// (row vector times the rotation): (cos, sin), in single precision.
Vec2 TurnedAxis(uint32_t degrees);

}  // namespace mirevale
