// DS_MatrixCodeLight: columns of glyphs raining down over the picture.
#pragma once

#include "params/compound.h"
#include "params/scaled.h"
#include "scene/layer.h"

namespace mirevale {

class DS_MatrixCodeLight : public DS_2D_Light {
 public:
  MIREVALE_STORED_CLASS(DS_MatrixCodeLight, 2)

  // Grid and feeder settings, colours, brightness; the glyph picture
  // (v >= 2); then the DS_2D_Light section.
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<unsigned int> cellSize{16};  // picture pixels; 0 is used as 1
  MediaParamT<unsigned int> density{20};   // used clamped to 1..100
  MediaParamT<unsigned int> spinners{50};  // spinner cells plus one
  MediaParamT<int> flicker{0};
  MediaParamT<int> drawMode{0};    // 0 picture then glyphs, 1 glyphs shaded by the picture, other glyphs only
  MediaParamT<int> insertMode{2};  // 0 from the top, 1 part-way down, 2 either
  MediaColor glyphColor{0};
  MediaColor brightColor{0};
  UINTSclaleTo<float> brightness{-0.01f, 1.0f, 0};  // glyph opacity
  DS_ImageFileLink glyphPicture{u"common_res.dll", 40};
};

}  // namespace mirevale
