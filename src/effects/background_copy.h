// DS_BackgroundCopy: the background drawn shifted by a fixed offset.
#pragma once

#include "effects/effect_base.h"

namespace mirevale {

class DS_BackgroundCopy : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_BackgroundCopy, 1)
  MIREVALE_CLONE(DS_BackgroundCopy)

  DS_BackgroundCopy();

  void Visit(Archive& ar, uint32_t version) override;

  // Only the fifth and sixth numbers count: the shift in layer pixels, x then y.
  MediaRectangle area;
  MediaParamT<int> wrapY{0};  // adds 1 to the y shift
  MediaParamT<int> wrapX{0};  // adds 1 to the x shift

  void RenderEffect(DS_2D_Light& layer) override;
};

}  // namespace mirevale
