// DS_2D_Light: the base layer. Owns the slide's background picture and camera;
// the layer variants derive from it.
#pragma once

#include "document/file_link.h"
#include "document/item.h"
#include "scene/camera.h"

namespace mirevale {

class DS_2D_Light : public DS_IOF_Item {
 public:
  MIREVALE_STORED_CLASS(DS_2D_Light, 3)

  DS_2D_Light() = default;
  DS_2D_Light(const DS_2D_Light&) = default;

  // v <= 1: nothing; then the picture link; v >= 3: a camera section, whose
  // values are copied into this layer's camera.
  void Visit(Archive& ar, uint32_t version) override;

  DS_ImageFileLink picture{u"common_res.dll", 5};
  DSM_Camera camera;
  int32_t savedMode = 1;
  int32_t pushedSizeMode = 1;
  int32_t targetWidth = 0, targetHeight = 0;
  bool sizePushed = false;
};

}  // namespace mirevale
