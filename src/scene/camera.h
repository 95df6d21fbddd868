// DSM_Camera: the slow pan and zoom over a layer's picture.
#pragma once

#include "params/file_link.h"
#include "archive/item.h"
#include "params/scaled.h"

namespace mirevale {

class DSM_Camera : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DSM_Camera, 2)

  // Motion (long, direct), zoom and speed (notifying), margin picture (w >= 2).
  void Visit(Archive& ar, uint32_t version) override;

  MediaParamT<int> motion{0};
  UINTSclaleTo<float> zoom{0.01f, 0.0f, 120};
  MediaSpeedParam speed{0.02f, 0.0f, 50};
  MediaParamTB<int> active{0};
  DS_ImageFileLink marginPicture{u"common_res.dll", 6};
  // Current camera segment.
  float fromX = 0, toX = 0, fromY = 0, toY = 0, segmentStart = 0, segmentEnd = 0;
};

}  // namespace mirevale
