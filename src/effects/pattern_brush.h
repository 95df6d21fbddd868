// DS_PatternBrush and DS_PatternBrushC: a picture laid over the layer,
// scaled, turned, mirrored and shifted.
#pragma once

#include "effects/effect_base.h"

namespace mirevale {

class DS_PatternBrush : public DS_FX_Constructor {
 public:
  MIREVALE_STORED_CLASS(DS_PatternBrush, 1)
  MIREVALE_CLONE(DS_PatternBrush)

  DS_PatternBrush();

  void Visit(Archive& ar, uint32_t version) override;

  DS_ImageFileLink pattern;  // may have several frames
  MediaParamT<int> flipVertical{0};
  MediaParamT<int> flipHorizontal{0};
  MediaParamT<unsigned int> angle{0};  // degrees
  UINTSclaleTo<float> zoom{0.01f, 0.0f, 100};
  UINTSclaleTo<float> offsetX{-0.01f, 0.0f, 0};
  UINTSclaleTo<float> offsetY{0.01f, 0.0f, 0};
};

// The same effect under a second class name; its document form wraps the
// DS_PatternBrush fields in a section of their own.
class DS_PatternBrushC : public DS_PatternBrush {
 public:
  MIREVALE_STORED_CLASS(DS_PatternBrushC, 1)
  MIREVALE_CLONE(DS_PatternBrushC)

  void Visit(Archive& ar, uint32_t version) override;
};

}  // namespace mirevale
