// DS_GlassBallLight: the whole slide shown inside a glass ball.
#pragma once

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
};

}  // namespace mirevale
