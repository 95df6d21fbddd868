// DS_ClockConstructor: 3D clocks whose hands follow the local time. The inherited
// mesh is the clock, the inherited image its face, and the size its diameter in
// pixels.
#pragma once

#include "objects3d/obj3d_ctrl.h"
#include "params/compound.h"

namespace mirevale {

class DS_ClockConstructor : public DS_3D_Obj_Ctrl {
 public:
  MIREVALE_STORED_CLASS(DS_ClockConstructor, 1)
  MIREVALE_CLONE(DS_ClockConstructor)

  DS_ClockConstructor();
  DS_ClockConstructor(const DS_ClockConstructor&) = default;

  // Rectangle (six long integers), hands image link, then the DS_3D_Obj_Ctrl section.
  void Visit(Archive& ar, uint32_t version) override;

  // The clock's own rectangle, apart from the placement one of DS_ViewObjCtrl:
  // left, right, top, bottom in layer pixels, then the centre x (fifth) and y
  // (sixth). When the clock starts, the edges are recomputed as a square of side
  // `size` around the centre.
  MediaRectangle clockRect;
  DS_ImageFileLink handsImage{u"common_res.dll", 72};
};

}  // namespace mirevale
